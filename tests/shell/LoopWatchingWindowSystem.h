// A recording window system that also notes, for each message box, whether the main
// window's frame loop was running while the box was open, and lets a test act while a
// choice is open (as a player who mends a file before pressing "Повторить").
#pragma once

#include "platform/WindowSystem.h"
#include "shell/uMain.h"

#include <functional>
#include <string>
#include <vector>

class TLoopWatchingWindowSystem : public TRecordingWindowSystem {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    LoopEnabledDuringBox.push_back(fmMain && fmMain->GLCadencer.Enabled());
    TRecordingWindowSystem::ShowMessage(caption, text);
  }
  int ShowChoice(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int returnButton) override {
    LoopEnabledDuringBox.push_back(fmMain && fmMain->GLCadencer.Enabled());
    if (WhileChoiceIsOpen) WhileChoiceIsOpen();
    return TRecordingWindowSystem::ShowChoice(caption, text, buttons, returnButton);
  }
  std::vector<bool> LoopEnabledDuringBox;
  std::function<void()> WhileChoiceIsOpen;
};
