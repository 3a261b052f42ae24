#include "engine/scene/GLCadencer.h"

#include "engine/scene/GLScene.h"

#include <algorithm>

void TGLCadencer::Progress(double nowSeconds) {
  if (!FEnabled) return;
  if (FPaused) {
    FPaused = false;
    FLastClock = nowSeconds;
  }
  // A clock that steps back gives no time rather than negative time.
  const double delta = std::max(0.0, nowSeconds - FLastClock);
  FLastClock = nowSeconds;
  FTime += delta;
  if (Scene) Scene->Progress(delta);
  if (OnProgress) OnProgress(delta, FTime);
}
