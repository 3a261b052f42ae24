/*
 * Turns a view pixel into a board cell by testing a ray against one box per cell. RayThrough
 * builds the ray from the inverted camera matrices, Entry measures where it meets a box, and
 * CellAtPixel keeps the nearest hit. Nothing is stored between calls.
 */
#include "editor/CellPicking.h"

#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A block is half a unit high; a cell is the unit square round its whole-number centre.
constexpr float kBlockHeight = 0.5f;

struct TRay {
  glm::vec3 From;
  // Not normalised: it spans near plane to far plane, so entry fractions compare only within one
  // ray.
  glm::vec3 Way;
};

TRay RayThrough(const TGLCamera& camera, int x, int y) {
  const glm::mat4 toWorld =
      glm::inverse(camera.ProjectionMatrix(kViewWidth, kViewHeight) * camera.ViewMatrix());
  // The half aims at the pixel's centre; ny is flipped because pixel rows count downwards.
  const float nx = (x + 0.5f) / kViewWidth * 2.0f - 1.0f;
  const float ny = 1.0f - (y + 0.5f) / kViewHeight * 2.0f;
  const glm::vec4 nearPoint = toWorld * glm::vec4(nx, ny, -1.0f, 1.0f);
  const glm::vec4 farPoint = toWorld * glm::vec4(nx, ny, 1.0f, 1.0f);
  const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
  return {from, glm::vec3(farPoint) / farPoint.w - from};
}

// Where the ray enters the box (the slab method), as a fraction of its way; nothing when
// it misses it.
std::optional<float> Entry(const TRay& ray, const glm::vec3& low, const glm::vec3& high) {
  // Starting at 0 rules out boxes behind the near plane and gives 0 when the ray starts inside
  // one.
  float enter = 0.0f, leave = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    if (ray.Way[axis] == 0.0f) {
      if (ray.From[axis] < low[axis] || ray.From[axis] > high[axis]) return std::nullopt;
      continue;
    }
    float a = (low[axis] - ray.From[axis]) / ray.Way[axis];
    float b = (high[axis] - ray.From[axis]) / ray.Way[axis];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

}  // namespace

std::optional<TBoardCell> CellAtPixel(const TGLCamera& Camera, const TLevel& Board, int X, int Y) {
  const TRay ray = RayThrough(Camera, X, Y);
  std::optional<TBoardCell> nearest;
  float nearestEntry = std::numeric_limits<float>::max();
  for (int x = 1; x <= TLevel::kBoardSize; ++x)
    for (int y = 1; y <= TLevel::kBoardSize; ++y) {
      // A height of 2 gives top 1.0; height 0 gives a flat box, still hit because enter may equal
      // leave.
      const float top = static_cast<float>(Board.GetHeight(x, y)) * kBlockHeight;
      const glm::vec3 low(x - 0.5f, 0.0f, y - 0.5f), high(x + 0.5f, top, y + 0.5f);
      const std::optional<float> entry = Entry(ray, low, high);
      if (entry && *entry < nearestEntry) {
        nearestEntry = *entry;
        nearest = TBoardCell{x, y};
      }
    }
  return nearest;
}
