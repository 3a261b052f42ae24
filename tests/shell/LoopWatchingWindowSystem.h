// A recording window system that also notes, for each message box, whether the main
// window's frame loop was running while the box was open.
#pragma once

#include "platform/WindowSystem.h"
#include "shell/uMain.h"

#include <string>
#include <vector>

class TLoopWatchingWindowSystem : public TRecordingWindowSystem {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    LoopEnabledDuringBox.push_back(fmMain && fmMain->GLCadencer.Enabled());
    TRecordingWindowSystem::ShowMessage(caption, text);
  }
  std::vector<bool> LoopEnabledDuringBox;
};
