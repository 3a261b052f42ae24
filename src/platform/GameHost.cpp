/*
 * Shows the game's message boxes with the frame loop switched off around them. The two problem
 * variants log first and then go through Say or Ask, so they hold the loop in the same way.
 */
#include "platform/GameHost.h"

#include "platform/WarningLog.h"

void TGameHost::Say(const std::string& caption, const std::string& text) {
  SetFrameLoopEnabled(false);
  ShowMessage(caption, text);
  SetFrameLoopEnabled(true);
}

int TGameHost::Ask(const std::string& caption, const std::string& text,
                   const std::vector<std::string>& buttons, int ReturnButton) {
  SetFrameLoopEnabled(false);
  const int choice = ShowChoice(caption, text, buttons, ReturnButton);
  SetFrameLoopEnabled(true);
  return choice;
}

void TGameHost::SayProblem(const std::string& what, const std::string& text) {
  WarningLog::Warn(what, text);
  Say(ErrorCaption, text);
}

int TGameHost::AskAboutProblem(const std::string& what, const std::string& problem,
                               const std::string& text,
                               const std::vector<std::string>& buttons) {
  // The log gets problem while the box shows text, so the two wordings can differ.
  WarningLog::Warn(what, problem);
  return Ask(ErrorCaption, text, buttons);
}
