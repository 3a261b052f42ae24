// The small face of the window system that the game sees: message boxes (with one OK
// button, or a choice of buttons), closing the main window, polling held keys (the
// application also reports key presses) and turning typed text on and off. The SDL
// application implements it; tests use TRecordingWindowSystem. One instance is current at
// a time.
#pragma once

#include <string>
#include <vector>

// The keys the game knows: F1 and F2 are polled while held; the others act when pressed.
// Undo is Ctrl+Z; Redo is Ctrl+Shift+Z or Ctrl+Y; Faster is "+" ("=" or the keypad's "+"),
// Slower "-" (either "-"). These four are told as they are pressed only, never held.
// Backspace and Return (either Enter) serve a typing line; Backspace is told again as it
// repeats while held, so that holding it rubs out a word.
enum class TKey {
  F1, F2, Space, S, Right, Home, Escape, Undo, Redo, Faster, Slower, Backspace, Return
};

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;
  // A modal box with one OK button and no icon; returns when it is dismissed.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A modal box with a button for each of buttons (at least one), in that order, and no
  // icon; returns the index of the button pressed. Return presses the one numbered
  // returnButton, Escape the last; a box that can't be shown answers with the last.
  virtual int ShowChoice(const std::string& caption, const std::string& text,
                         const std::vector<std::string>& buttons, int returnButton) = 0;
  // Asks the main window to close; the application loop ends after the close handler.
  virtual void CloseWindow() = 0;
  virtual bool IsKeyDown(TKey key) const = 0;
  // Shows or hides the system mouse pointer while it is over the main window's view.
  virtual void SetSystemPointerVisible(bool visible) = 0;
  // Typed text (the characters the keyboard's layout makes, as UTF-8) is reported while
  // on; it starts off, so that no input method works for a game that takes no text.
  virtual void SetTextInput(bool on) = 0;
};

// The current window system (not owned); nullptr when none is set.
TWindowSystem* CurrentWindowSystem();
void SetCurrentWindowSystem(TWindowSystem* ws);
// Whether a key is held now; false without a window system.
bool IsKeyDown(TKey key);

// Records what the game asked of the window system, for headless runs and tests. A choice
// is answered from Answers, first to last; with none left it gets the last button, as
// Escape would give it.
class TRecordingWindowSystem : public TWindowSystem {
 public:
  struct TMessage {
    std::string Caption;
    std::string Text;
    std::vector<std::string> Buttons;  // empty for a box with one OK button
    int ReturnButton = 0;               // the button Return presses
  };
  void ShowMessage(const std::string& caption, const std::string& text) override {
    Messages.push_back({caption, text, {}});
  }
  int ShowChoice(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int returnButton) override {
    Messages.push_back({caption, text, buttons, returnButton});
    if (Answers.empty()) return static_cast<int>(buttons.size()) - 1;
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  void CloseWindow() override { ++CloseRequests; }
  bool IsKeyDown(TKey key) const override {
    return (key == TKey::F1 && F1Down) || (key == TKey::F2 && F2Down);
  }
  void SetSystemPointerVisible(bool visible) override { SystemPointerVisible = visible; }
  void SetTextInput(bool on) override { TextInput = on; }

  std::vector<TMessage> Messages;
  std::vector<int> Answers;
  int CloseRequests = 0;
  bool F1Down = false;
  bool F2Down = false;
  bool SystemPointerVisible = true;
  bool TextInput = false;
};
