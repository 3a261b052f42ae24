// What the game needs of the main window: message boxes with the frame loop held, the
// level text, typed text, and closing. The main window implements it; tests record what is
// asked.
#pragma once

#include <string>
#include <vector>

class TGameHost {
 public:
  virtual ~TGameHost() = default;
  virtual void SetFrameLoopEnabled(bool enabled) = 0;
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A box with a choice of buttons; the index of the one pressed (Return gives the one
  // numbered returnButton, Escape the last).
  virtual int ShowChoice(const std::string& caption, const std::string& text,
                         const std::vector<std::string>& buttons, int returnButton) = 0;
  virtual void ShowAbout() = 0;
  virtual void SetAltText(const std::string& text) = 0;
  virtual void CloseMainWindow() = 0;
  // Typed text is wanted (a typing line is open) or no longer; a host without a keyboard
  // (a test's, a tool's) has none to give.
  virtual void SetTextInput(bool /*On*/) {}

  // Every box of the game holds the frame loop while it is open, so that no game time
  // passes behind it.
  void Say(const std::string& caption, const std::string& text);
  // Return gives the first button unless ReturnButton says another (a box whose first
  // button loses something, where Enter must not).
  int Ask(const std::string& caption, const std::string& text,
          const std::vector<std::string>& buttons, int ReturnButton = 0);
  // A problem is said in a box captioned "Ошибка" and kept in the warning log (under
  // what), where it outlasts the box.
  void SayProblem(const std::string& what, const std::string& text);
  int AskAboutProblem(const std::string& what, const std::string& problem,
                      const std::string& text, const std::vector<std::string>& buttons);

  static constexpr const char* ErrorCaption = "Ошибка";
};
