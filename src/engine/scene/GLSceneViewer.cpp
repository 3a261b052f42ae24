#include "engine/scene/GLSceneViewer.h"

double TGLSceneViewer::FramesPerSecond(double nowSeconds) const {
  const double elapsed = nowSeconds - FResetTime;
  return elapsed > 0.0 ? FFrames / elapsed : 0.0;
}

void TGLSceneViewer::ResetPerformanceMonitor(double nowSeconds) {
  FFrames = 0;
  FResetTime = nowSeconds;
}
