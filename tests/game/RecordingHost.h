// The main window as the controller sees it, counting the boxes and about boxes asked for.
// A choice is answered from Answers, first to last, and with none left by its last button
// (as Escape answers it).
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
  int ShowChoice(const std::string& caption, const std::string&,
                 const std::vector<std::string>& buttons, int) override {
    Captions.push_back(caption);
    Choices.push_back(buttons);
    if (Answers.empty()) return static_cast<int>(buttons.size()) - 1;
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  void ShowAbout() override { ++Abouts; }
  void SetAltText(const std::string&) override {}
  void CloseMainWindow() override {}
  std::vector<std::string> Captions;
  std::vector<std::vector<std::string>> Choices;  // the buttons of each choice asked
  std::vector<int> Answers;
  int Abouts = 0;
};
