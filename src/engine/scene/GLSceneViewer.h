// The 3D view as plain data: its size in pixels, the window it is shown in, the camera it
// shows the scene through, and the frame counter behind the frame-rate display. The
// platform draws into it.
#pragma once

#include <glm/glm.hpp>

#include <optional>

class TGLCamera;

// The 3D view's size in pixels: the screen (HUD) coordinates of the overlay, the mouse and
// the layout files are pixels of this view.
constexpr int kViewWidth = 916;
constexpr int kViewHeight = 625;

// Where the view's pixels lie in a window of any size: scaled alike in both directions by
// the largest factor that keeps the whole view inside, centred across, and against the
// bottom edge where the window is taller (the panel stays at the bottom). The overlay is
// drawn through it, the mouse is mapped back through it, and the 3D view shows the view's
// own field there and extends it to the window's edges. At kViewWidth x kViewHeight it is
// the identity.
struct TViewFit {
  float Scale = 1.0f;
  float OffsetX = 0.0f;
  float OffsetY = 0.0f;

  static TViewFit ForWindow(int width, int height);
  bool IsIdentity() const { return Scale == 1.0f && OffsetX == 0.0f && OffsetY == 0.0f; }
  glm::vec2 ToWindow(glm::vec2 view) const { return {OffsetX + Scale * view.x, OffsetY + Scale * view.y}; }
  // The view pixel that holds the point (x, y) of the window's pixels.
  glm::ivec2 ViewPixelAt(double x, double y) const;
};

// Where a point of the world falls in the view's pixels (Y down) through viewProjection, a
// camera's projection for the view times its view matrix; nothing when it lies behind the
// camera.
std::optional<glm::vec2> ViewPixelOf(const glm::mat4& viewProjection, const glm::vec3& point);

class TGLSceneViewer {
 public:
  TGLCamera* Camera = nullptr;  // not owned
  int Width = kViewWidth;
  int Height = kViewHeight;

  // The window's size in its own units (in which mouse positions come) and in pixels
  // drawn, more of them on a display that scales its desktop.
  void SetWindowSize(int width, int height, int drawableWidth, int drawableHeight);
  // How the view lies in the pixels drawn.
  TViewFit Fit() const { return TViewFit::ForWindow(FDrawableWidth, FDrawableHeight); }
  // The view pixel under a mouse position given in the window's units.
  glm::ivec2 ToView(int x, int y) const;

  // Counts one drawn frame.
  void FrameRendered() { ++FFrames; }
  int FrameCount() const { return FFrames; }
  // Frames drawn since the last reset divided by the seconds since then (0 before any
  // time has passed).
  double FramesPerSecond(double nowSeconds) const;
  // Starts counting again from nowSeconds.
  void ResetPerformanceMonitor(double nowSeconds);

 private:
  int FWindowWidth = kViewWidth;
  int FWindowHeight = kViewHeight;
  int FDrawableWidth = kViewWidth;
  int FDrawableHeight = kViewHeight;
  int FFrames = 0;
  double FResetTime = 0.0;
};
