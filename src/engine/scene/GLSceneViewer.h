// The 3D view as plain data: its size in pixels, the camera it shows the scene through,
// and the frame counter behind the frame-rate display. The platform draws into it.
#pragma once

class TGLCamera;

// The 3D view's size in pixels: the screen (HUD) coordinates of the overlay, the mouse and
// the layout files are pixels of this view.
constexpr int kViewWidth = 916;
constexpr int kViewHeight = 625;

class TGLSceneViewer {
 public:
  TGLCamera* Camera = nullptr;  // not owned
  int Width = 916;
  int Height = 625;

  // Counts one drawn frame.
  void FrameRendered() { ++FFrames; }
  int FrameCount() const { return FFrames; }
  // Frames drawn since the last reset divided by the seconds since then (0 before any
  // time has passed).
  double FramesPerSecond(double nowSeconds) const;
  // Starts counting again from nowSeconds.
  void ResetPerformanceMonitor(double nowSeconds);

 private:
  int FFrames = 0;
  double FResetTime = 0.0;
};
