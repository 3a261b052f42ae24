// The SDL application without a display (SDL's dummy video driver): what a message box
// leaves of the events that came while it was open.
#include "platform/App.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class AppEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No box can be drawn here, so ShowMessage returns at once, as after a dismissed box.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  void SetUp() override {
    ASSERT_TRUE(app.Initialised()) << app.LastError();
    app.MouseDown = [this](TMouseButton, TShiftState, int, int) { ++presses; };
    app.MouseMove = [this](TShiftState, int, int) { ++moves; };
    app.CloseRequest = [this] { ++closes; };
  }
  // What the player did on the main window while the box was open, and a quit request.
  static void QueueClickAndQuit() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e = {};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  TApplication app;
  int presses = 0;
  int moves = 0;
  int closes = 0;
};

// Input given while a box is open is dropped when it closes; other events are kept.
TEST_F(AppEvents, InputQueuedDuringABoxIsDropped) {
  QueueClickAndQuit();
  app.ShowMessage("Об игре", "text");
  app.ProcessMessages();
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(app.Terminated());
}

// Without a box the same events are carried out: the queue above really held them.
TEST_F(AppEvents, InputWithoutABoxIsCarriedOut) {
  QueueClickAndQuit();
  app.ProcessMessages();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(closes, 1);
}

// Each game key pressed is reported once by what it is; a key held down (its repeats) and
// a key the game does not know report nothing. Backspace alone is reported as it repeats,
// and both Enter keys are Return.
TEST_F(AppEvents, KeyPressesReportTheGameKeysOnce) {
  std::vector<TKey> pressed;
  app.KeyDown = [&pressed](TKey key) { pressed.push_back(key); };
  const struct {
    SDL_Scancode Code;
    Uint8 Repeat;
  } events[] = {
      {SDL_SCANCODE_SPACE, 0},     {SDL_SCANCODE_SPACE, 1},     {SDL_SCANCODE_S, 0},
      {SDL_SCANCODE_RIGHT, 0},     {SDL_SCANCODE_RIGHT, 1},     {SDL_SCANCODE_HOME, 0},
      {SDL_SCANCODE_LEFT, 0},      {SDL_SCANCODE_TAB, 0},       {SDL_SCANCODE_F2, 0},
      {SDL_SCANCODE_ESCAPE, 0},    {SDL_SCANCODE_RETURN, 0},    {SDL_SCANCODE_RETURN, 1},
      {SDL_SCANCODE_KP_ENTER, 0},  {SDL_SCANCODE_BACKSPACE, 0}, {SDL_SCANCODE_BACKSPACE, 1},
      {SDL_SCANCODE_BACKSPACE, 1},
  };
  for (const auto& k : events) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = k.Code;
    e.key.repeat = k.Repeat;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  app.ProcessMessages();
  EXPECT_EQ(pressed, (std::vector<TKey>{TKey::Space, TKey::S, TKey::Right, TKey::Home, TKey::F2,
                                        TKey::Escape, TKey::Return, TKey::Return,
                                        TKey::Backspace, TKey::Backspace, TKey::Backspace}));
}

// Typed text is reported, as SDL gives it (UTF-8), only while the game has asked for it;
// the application starts with text input off.
TEST_F(AppEvents, TypedTextIsReportedOnlyWhileTextInputIsOn) {
  std::vector<std::string> typed;
  app.TextInput = [&typed](const std::string& text) { typed.push_back(text); };
  const auto type = [](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);  // refused by SDL while text input is off, or reported to nobody
  };
  EXPECT_FALSE(SDL_IsTextInputActive());
  type("a");
  app.ProcessMessages();
  app.SetTextInput(true);
  type("Ёж");
  type("s");
  app.ProcessMessages();
  app.SetTextInput(false);
  type("b");
  app.ProcessMessages();
  EXPECT_EQ(typed, (std::vector<std::string>{"Ёж", "s"}));
}

// A logout, a shutdown or Ctrl+C ends the session through EndSignal, then the close; the
// process is not ended by the signal itself (this test would not be here to tell).
class EndSignals : public AppEvents, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignals, AreHandedToTheGameThenTheWindowCloses) {
  std::vector<std::string> calls;
  app.EndSignal = [&calls] { calls.push_back("end"); };
  app.CloseRequest = [&calls] { calls.push_back("close"); };
  ASSERT_EQ(std::raise(GetParam()), 0);
  app.Run();  // returns once the signal has been handled
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "close"}));
  EXPECT_TRUE(app.Terminated());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "Term"
                                  : info.param == SIGHUP ? "Hup"
                                                         : "Int";
                         });

// A choice that can't be shown (no display here) answers with its last button, as Escape.
TEST_F(AppEvents, AChoiceThatCannotBeShownAnswersWithTheLastButton) {
  EXPECT_EQ(app.ShowChoice("Ошибка", "text", {"Повторить", "Выйти без сохранения", "Отмена"}, 0), 2);
}

}  // namespace
