// Camera maths: orbit and zoom about the target object in world positions, and the view
// and projection matrices the renderer draws with.
#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const glm::dvec3 kWorldUp{0.0, 1.0, 0.0};
// The orbit stops this far (radians) from the vertical above and below the target.
constexpr double kPoleMargin = 0.025;
constexpr double kDotsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

// A unit vector in the horizontal plane, along the horizontal part of v
// (+X when v is vertical and has none).
glm::dvec3 HorizontalDirection(const glm::dvec3& v) {
  const glm::dvec3 h = v - glm::dot(v, kWorldUp) * kWorldUp;
  const double len = glm::length(h);
  return len > 1e-12 ? h / len : glm::dvec3(1.0, 0.0, 0.0);
}

// Angle (radians) between world up and a unit vector.
double AngleFromUp(const glm::dvec3& unit) {
  return std::acos(std::clamp(glm::dot(unit, kWorldUp), -1.0, 1.0));
}

// Right-handed rotation about world up: a positive angle carries +X toward -Z.
glm::dvec3 TurnedAboutUp(const glm::dvec3& v, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

}  // namespace

void TGLCamera::MoveAroundTarget(float pitchDegrees, float turnDegrees) {
  if (!TargetObject) return;
  const glm::dvec3 target(TargetObject->AbsolutePosition());
  const glm::dvec3 offset = glm::dvec3(AbsolutePosition()) - target;
  const double distance = glm::length(offset);
  if (distance <= 0.0) return;  // on the target: no direction to orbit

  const glm::dvec3 direction = offset / distance;
  const double angle =
      std::clamp(AngleFromUp(direction) + glm::radians(double(pitchDegrees)), kPoleMargin,
                 std::numbers::pi - kPoleMargin);
  const glm::dvec3 pitched =
      std::sin(angle) * HorizontalDirection(direction) + std::cos(angle) * kWorldUp;
  const glm::dvec3 turned = TurnedAboutUp(pitched, glm::radians(double(turnDegrees)));
  SetAbsolutePosition(glm::vec3(target + distance * turned));
}

void TGLCamera::AdjustDistanceToTarget(float ratio) {
  if (!TargetObject) return;
  const glm::dvec3 target(TargetObject->AbsolutePosition());
  const glm::dvec3 camera(AbsolutePosition());
  SetAbsolutePosition(glm::vec3(target + double(ratio) * (camera - target)));
}

TGLCamera::TFrustum TGLCamera::Frustum(int windowWidth, int windowHeight) const {
  const double width = kViewWidth;
  const double height = kViewHeight;
  const double nearPlane =
      double(FocalLength) * 2.0 * kDotsPerInch / (kMillimetresPerInch * width);
  const double halfHeight = 0.5 * height / width;
  // The view is 1 wide at the near plane: width pixels of the view, scaled in the window.
  const TViewFit fit = TViewFit::ForWindow(windowWidth, windowHeight);
  const double pixelsPerUnit = width * fit.Scale;
  const double windowWidthUnits = std::max(windowWidth, 1) / pixelsPerUnit;
  const double windowHeightUnits = std::max(windowHeight, 1) / pixelsPerUnit;
  const double left = -0.5 - fit.OffsetX / pixelsPerUnit;
  const double top = halfHeight + fit.OffsetY / pixelsPerUnit;
  return {float(nearPlane),
          float(nearPlane + DepthOfView),
          0.5f,
          float(halfHeight),
          float(left),
          float(left + windowWidthUnits),
          float(top - windowHeightUnits),
          float(top)};
}

glm::mat4 TGLCamera::ViewMatrix() const {
  const glm::vec3 eye = AbsolutePosition();
  const glm::vec3 worldUp(kWorldUp);
  // Direction and Up are given in the parent's axes.
  const glm::mat4 parentAxes = Parent() ? Parent()->AbsoluteMatrix() : glm::mat4(1.0f);
  glm::vec3 forward = glm::vec3(parentAxes * glm::vec4(Direction(), 0.0f));
  if (TargetObject) {
    const glm::vec3 toTarget = TargetObject->AbsolutePosition() - eye;
    if (glm::length(toTarget) > 1e-6f) forward = toTarget;
  }
  // Looking straight up or down: world up cannot steer, the camera's own up does.
  const glm::vec3 up = glm::length(glm::cross(glm::normalize(forward), worldUp)) > 1e-6f
                           ? worldUp
                           : glm::vec3(parentAxes * glm::vec4(Up(), 0.0f));
  return glm::lookAt(eye, eye + forward, up);
}

glm::mat4 TGLCamera::ProjectionMatrix(int windowWidth, int windowHeight) const {
  const TFrustum f = Frustum(windowWidth, windowHeight);
  return glm::frustum(f.Left, f.Right, f.Bottom, f.Top, f.Near, f.Far);
}
