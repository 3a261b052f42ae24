// Camera maths: the orbit and zoom about the target in world positions (with the poles
// the orbit stops short of), the frustum of the 916 x 625 view and the matrices.
#include "engine/scene/GLScene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// The window's arrangement: the target at (7, 0, 4), the camera its child at (4, 2, 0).
class CameraRig : public ::testing::Test {
 protected:
  CameraRig() {
    target = scene.Objects().AddNewChild<TGLDummyCube>();
    target->Position = {7, 0, 4};
    camera = target->AddNewChild<TGLCamera>();
    camera->Position = {4, 2, 0};
    camera->TargetObject = target;
  }
  glm::vec3 Offset() const { return camera->AbsolutePosition() - target->AbsolutePosition(); }

  TGLScene scene;
  TGLDummyCube* target;
  TGLCamera* camera;
};

struct TOrbitCase {
  const char* Name;
  float Pitch, Turn;
  glm::vec3 Offset;  // expected target-to-camera offset in world units
};

// Start: offset (4, 2, 0), distance sqrt(20), 63.435 degrees from up.
const TOrbitCase kOrbitCases[] = {
    {"NoMove", 0, 0, {4, 2, 0}},
    // Drag 10 px to the right: turn -10, the direction moves from +X toward +Z.
    {"TurnMinus10", 0, -10, {3.939231f, 2, 0.694593f}},
    {"Turn90CarriesXToMinusZ", 0, 90, {0, 2, -4}},
    {"FullTurn", 0, 360, {4, 2, 0}},
    // Drag 10 px upward: pitch +10 lowers the camera, the distance stays.
    {"Pitch10", 10, 0, {4.286527f, 1.275023f, 0}},
    {"PitchMinus10", -10, 0, {3.591935f, 2.664208f, 0}},
    // Long drags stop 0.025 rad short of the verticals.
    {"LongDragUpStopsBelow", 1000, 0, {0.111792f, -4.470738f, 0}},
    {"LongDragDownStopsAbove", -1000, 0, {0.111792f, 4.470738f, 0}},
    {"PitchAndTurnTogether", 10, 90, {0, 1.275023f, -4.286527f}},
};

void PrintTo(const TOrbitCase& c, std::ostream* os) { *os << c.Name; }

class Orbit : public CameraRig, public ::testing::WithParamInterface<TOrbitCase> {};

TEST_P(Orbit, MovesTheCameraOnItsSphereAroundTheTarget) {
  const TOrbitCase& c = GetParam();
  camera->MoveAroundTarget(c.Pitch, c.Turn);
  ExpectNear(Offset(), c.Offset);
  EXPECT_NEAR(glm::length(Offset()), std::sqrt(20.0f), kEps);
}

INSTANTIATE_TEST_SUITE_P(Cases, Orbit, ::testing::ValuesIn(kOrbitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CameraRig, OrbitAtThePoleMarginCanStillComeBack) {
  camera->MoveAroundTarget(1000, 0);
  camera->MoveAroundTarget(1000, 0);  // already at the margin: stays
  ExpectNear(Offset(), {0.111792f, -4.470738f, 0});
  camera->MoveAroundTarget(-180, 0);
  EXPECT_GT(Offset().y, 4.4f);
}

TEST_F(CameraRig, OrbitWorksInWorldPositionsUnderATurnedParent) {
  // The camera's parent turned a quarter: local and world axes differ.
  target->Turn(90.0f);
  const glm::vec3 before = Offset();
  camera->MoveAroundTarget(0, 90);
  const glm::vec3 after = Offset();
  // World rule: +X goes to -Z, so (x, y, z) turns to (z, y, -x).
  ExpectNear(after, {before.z, before.y, -before.x});
}

TEST_F(CameraRig, OrbitWithoutTargetOrAtTheTargetLeavesTheCamera) {
  camera->TargetObject = nullptr;
  camera->MoveAroundTarget(10, 10);
  ExpectNear(camera->Position, {4, 2, 0});

  camera->TargetObject = target;
  camera->Position = {0, 0, 0};
  camera->MoveAroundTarget(10, 10);
  ExpectNear(camera->Position, {0, 0, 0});
}

struct TZoomCase {
  float Ratio;
  float Distance;
};

void PrintTo(const TZoomCase& c, std::ostream* os) { *os << "ratio " << c.Ratio; }

class Zoom : public CameraRig, public ::testing::WithParamInterface<TZoomCase> {};

TEST_P(Zoom, ScalesTheDistanceAlongTheSameLine) {
  camera->AdjustDistanceToTarget(GetParam().Ratio);
  EXPECT_NEAR(glm::length(Offset()), GetParam().Distance, kEps);
  const glm::vec3 dir = glm::normalize(Offset());
  ExpectNear(dir, glm::normalize(glm::vec3(4, 2, 0)));
}

INSTANTIATE_TEST_SUITE_P(Ratios, Zoom,
                         ::testing::Values(TZoomCase{1.1f, 4.919350f},   // notch away
                                           TZoomCase{1 / 1.1f, 4.065578f},  // notch toward
                                           TZoomCase{1.0488088f, 4.690416f},  // half notch
                                           TZoomCase{1.0f, 4.472136f}));

TEST_F(CameraRig, RepeatedZoomInComesCloserWithoutReachingTheTarget) {
  float last = glm::length(Offset());
  for (int i = 0; i < 200; ++i) {
    camera->AdjustDistanceToTarget(1 / 1.1f);
    const float d = glm::length(Offset());
    ASSERT_GT(d, 0.0f);
    ASSERT_LT(d, last);
    last = d;
  }
}

TEST(CameraFrustum, MatchesTheViewOfTheWindow) {
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(916, 625);
  EXPECT_NEAR(f.Near, 0.412612f, 1e-5f);
  EXPECT_NEAR(f.Far, 100.412612f, 1e-4f);
  EXPECT_FLOAT_EQ(f.HalfWidth, 0.5f);
  EXPECT_NEAR(f.HalfHeight, 0.341157f, 1e-5f);
  const double h = 2 * std::atan(f.HalfWidth / f.Near) * 180 / std::numbers::pi;
  const double v = 2 * std::atan(f.HalfHeight / f.Near) * 180 / std::numbers::pi;
  EXPECT_NEAR(h, 100.9, 0.05);
  EXPECT_NEAR(v, 79.2, 0.05);
}

TEST(CameraFrustum, ZeroSizedViewGivesFiniteValues) {
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(0, 0);
  EXPECT_TRUE(std::isfinite(f.Near) && f.Near > 0);
  EXPECT_TRUE(std::isfinite(f.HalfHeight));
}

TEST(CameraFrustum, ProjectionMapsTheNearCornersToTheClipCorners) {
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(916, 625);
  const glm::mat4 p = camera.ProjectionMatrix(916, 625);
  const glm::vec4 corner = p * glm::vec4(f.HalfWidth, f.HalfHeight, -f.Near, 1);
  ExpectNear(glm::vec3(corner) / corner.w, {1, 1, -1});
  const glm::vec4 far = p * glm::vec4(0, 0, -f.Far, 1);
  EXPECT_NEAR(far.z / far.w, 1.0f, 1e-4f);
}

TEST_F(CameraRig, ViewLooksAtTheTargetWithWorldUpAbove) {
  const glm::mat4 view = camera->ViewMatrix();
  const glm::vec3 t = glm::vec3(view * glm::vec4(7, 0, 4, 1));
  ExpectNear(t, {0, 0, -std::sqrt(20.0f)});
  const glm::vec3 above = glm::vec3(view * glm::vec4(7, 1, 4, 1));
  EXPECT_GT(above.y, 0.5f);
  EXPECT_NEAR(above.x, 0.0f, kEps);  // no roll
}

TEST_F(CameraRig, ViewWithoutTargetLooksAlongTheDirection) {
  camera->TargetObject = nullptr;
  camera->SetDirection({-1, 0, 0});
  const glm::mat4 view = camera->ViewMatrix();
  const glm::vec3 ahead = glm::vec3(view * glm::vec4(camera->AbsolutePosition() +
                                                         glm::vec3(-5, 0, 0), 1));
  ExpectNear(ahead, {0, 0, -5});
}

}  // namespace
