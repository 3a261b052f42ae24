/*
 * Maps between window, drawable and view pixels, projects world points into the view, and works
 * out the frame rate. The view has a fixed size of kViewWidth x kViewHeight and is scaled evenly
 * to fit.
 */
#include "engine/scene/GLSceneViewer.h"

#include <algorithm>
#include <cmath>

// The smaller ratio wins, so the whole view fits. Spare width is split evenly, but spare height
// all goes above: at twice the view's height and equal width, scale is 1 and OffsetY is
// kViewHeight.
TViewFit TViewFit::ForWindow(int width, int height) {
  const double w = std::max(width, 1), h = std::max(height, 1);
  const double scale = std::min(w / kViewWidth, h / kViewHeight);
  return {static_cast<float>(scale), static_cast<float>((w - kViewWidth * scale) / 2),
          static_cast<float>(h - kViewHeight * scale)};
}

// Floor, not truncation: -0.5 becomes -1, so a point just outside the view does not count as pixel
// 0.
glm::ivec2 TViewFit::ViewPixelAt(double x, double y) const {
  return {static_cast<int>(std::floor((x - OffsetX) / Scale)),
          static_cast<int>(std::floor((y - OffsetY) / Scale))};
}

std::optional<glm::vec2> ViewPixelOf(const glm::mat4& viewProjection, const glm::vec3& point) {
  const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
  // Rejects points at or behind the eye, and NaN as well.
  if (!(clip.w > 0.0f)) return std::nullopt;
  return glm::vec2((clip.x / clip.w + 1.0f) * 0.5f * kViewWidth,
                   (1.0f - clip.y / clip.w) * 0.5f * kViewHeight);
}

void TGLSceneViewer::SetWindowSize(int width, int height, int drawableWidth,
                                   int drawableHeight) {
  // ToView divides by the window size, so zero is raised to 1.
  FWindowWidth = std::max(width, 1);
  FWindowHeight = std::max(height, 1);
  FDrawableWidth = std::max(drawableWidth, 1);
  FDrawableHeight = std::max(drawableHeight, 1);
}

// A mouse position stands for the centre of its unit of the window, which a scaling
// display draws with more than one pixel.
glm::ivec2 TGLSceneViewer::ToView(int x, int y) const {
  const double perUnitX = static_cast<double>(FDrawableWidth) / FWindowWidth;
  const double perUnitY = static_cast<double>(FDrawableHeight) / FWindowHeight;
  return Fit().ViewPixelAt((x + 0.5) * perUnitX, (y + 0.5) * perUnitY);
}

// Gives 0 until the clock has passed the reset time; 120 frames over 2 seconds give 60.
double TGLSceneViewer::FramesPerSecond(double nowSeconds) const {
  const double elapsed = nowSeconds - FResetTime;
  return elapsed > 0.0 ? FFrames / elapsed : 0.0;
}

void TGLSceneViewer::ResetPerformanceMonitor(double nowSeconds) {
  FFrames = 0;
  FResetTime = nowSeconds;
}
