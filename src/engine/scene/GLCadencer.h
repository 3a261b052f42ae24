// The frame loop's bookkeeping: each step measures the time since the previous step,
// leaving out time spent switched off, advances the scene's animations and raises the
// progress event. The platform's loop sleeps SleepLength ms and calls Progress with the
// current clock while the loop is enabled.
#pragma once

#include <functional>

class TGLScene;

class TGLCadencer {
 public:
  TGLScene* Scene = nullptr;  // not owned; advanced before OnProgress
  int SleepLength = 20;       // ms the loop sleeps before each step
  // deltaTime: seconds since the previous step; newTime: seconds since the origin,
  // time spent disabled left out.
  std::function<void(double deltaTime, double newTime)> OnProgress;

  // Off at start. Switching off is remembered, so that the first step after switching on
  // again leaves the pause out however the pause was spent (a modal box blocks the loop
  // between the two switchings).
  void SetEnabled(bool on) {
    if (!on) FPaused = true;
    FEnabled = on;
  }
  bool Enabled() const { return FEnabled; }

  // One step at the clock reading nowSeconds; nothing while disabled. The first step
  // after enabling has a zero delta: the time before it was spent disabled.
  void Progress(double nowSeconds);
  // NewTime of the latest step.
  double CurrentTime() const { return FTime; }

 private:
  bool FEnabled = false;
  bool FPaused = true;      // the next step starts a new stretch of time
  double FLastClock = 0.0;  // clock reading of the previous step
  double FTime = 0.0;
};
