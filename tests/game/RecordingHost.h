// The main window as the controller sees it, counting the boxes and about boxes asked for.
#pragma once

#include "game/uGame.h"

#include <string>
#include <vector>

class TRecordingHost : public TGameHost {
 public:
  void SetFrameLoopEnabled(bool) override {}
  void ShowMessage(const std::string& caption, const std::string&) override {
    Captions.push_back(caption);
  }
  void ShowAbout() override { ++Abouts; }
  void SetAltText(const std::string&) override {}
  void CloseMainWindow() override {}
  std::vector<std::string> Captions;
  int Abouts = 0;
};
