// The whole game, headless: the real main window with a recording window system and the
// real data folder, driven only as a player drives it (mouse events at the centres of the
// menu items, palette icons, slots and buttons, and 20 ms frames through the frame loop).
// Sections: the program folder and the player, playing levels, refused and stopped runs,
// the menu during play, the end of the game, the progress file, how runs end.
#include "shell/uMain.h"
#include "level/LevelFiles.h"

#include "LoopWatchingWindowSystem.h"

#include "bot/uBot.h"
#include "editor/EditorView.h"
#include "editor/LevelPicker.h"
#include "editor/UserLevels.h"
#include "engine/GlyphHeight.h"
#include "engine/actor/GLActor.h"
#include "engine/fonts/GLBitmapFont.h"
#include "engine/scene/GLSceneViewer.h"
#include "game/BoardMarks.h"
#include "game/LampsLine.h"
#include "game/LevelAids.h"
#include "game/RunFaults.h"
#include "interface/HintDisplay.h"
#include "interface/FaultLine.h"
#include "interface/HudLines.h"
#include "interface/SuccessBanner.h"
#include "interface/TypingLine.h"
#include "interface/uGameInterface.h"
#include "level/uLevel.h"
#include "menu/LevelSelect.h"
#include "menu/uGameMenu.h"
#include "platform/IniFile.h"
#include "platform/Locks.h"
#include "platform/Paths.h"
#include "platform/SafeNames.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Frames of 20 ms; no run of these tests needs more than a minute of game time.
constexpr double kFrameSeconds = 0.02;
constexpr int kMaxFrames = 3000;

const char* const kRunTexts[] = {"Всего команд: 0", "Всего команд: 4", "Всего команд: 10"};

// --- The program folder and the player -------------------------------------------------------

// Remembers, with each box, whether the frame loop was running while it was open.
TArrCommands Commands(const std::string& words) {
  static const std::pair<const char*, TCommandType> kWords[] = {
      {"move", ctMove}, {"left", ctRotateCCW}, {"right", ctRotateCW}, {"jump", ctJump},
      {"light", ctLight}, {"f1", ctF1},       {"f2", ctF2}};
  TArrCommands list;
  std::istringstream in(words);
  for (std::string word; in >> word;) {
    const auto* found = std::find_if(std::begin(kWords), std::end(kWords),
                                     [&](const auto& w) { return word == w.first; });
    EXPECT_NE(found, std::end(kWords)) << word;
    if (found != std::end(kWords)) list.push_back(found->second);
  }
  return list;
}

// A row of one-block stacks along +X on Y = 1, the robot on (1, 1) facing +X, with lamps
// on the row's cells LampXs: (length - 1) moves and a light reach a lamp at the end.
std::string RowLevel(int length, const std::vector<int>& lampXs) {
  std::string text = "[GENERAL]\nBlockMaterialName=Grass\nSkyMaterialName=Sky3\n"
                     "StartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=" +
                     std::to_string(length) + "\nCountLights=" + std::to_string(lampXs.size()) +
                     "\n";
  for (int x = 1; x <= length; ++x)
    text += "[BLOCK" + std::to_string(x) + "]\nCount=1\nX=" + std::to_string(x) + "\nY=1\n";
  for (size_t i = 0; i < lampXs.size(); ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(lampXs[i]) + "\nY=1\n";
  return text;
}

std::string RowLevel(int length) { return RowLevel(length, {length}); }

class WholeGame : public ::testing::Test {
 protected:
  // A fresh program folder holding a copy of the real data, so that a test can change
  // levels and write game.ini freely.
  void SetUp() override {
    const char* data = std::getenv("KORVALIN_DATA");
    ASSERT_NE(data, nullptr) << "KORVALIN_DATA names the build folder with the data";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names
    // The process id keeps runs from other checkouts at the same time out of this folder.
    folder = fs::temp_directory_path() /
             ("korvalin-wholegame-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* dir : {"levels", "gui", "models", "textures"})
      fs::copy(fs::path(data) / dir, folder / dir, fs::copy_options::recursive);
    SetProgramFolder(folder.string() + "/");
  }
  void TearDown() override {
    window.reset();
    if (!folder.empty()) fs::remove_all(folder);
  }

  // --- Files.
  void WriteFile(const fs::path& relative, const std::string& text) {
    std::ofstream(folder / relative, std::ios::binary) << text;
  }
  // Only the given levels, as Level01, Level02, ...
  void UseLevels(const std::vector<std::string>& levels) {
    fs::remove_all(folder / "levels");
    fs::create_directories(folder / "levels");
    for (size_t i = 0; i < levels.size(); ++i)
      WriteFile(fs::path("levels") / ("Level0" + std::to_string(i + 1) + ".level"), levels[i]);
  }
  int Stored(const char* key) const {
    return TIniFile((folder / "game.ini").string()).ReadInteger("GAME", key, -12345);
  }
  std::string FileText(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The lines of the warning log that start with prefix.
  static long WarningsStartingWith(const std::string& prefix) {
    const std::vector<std::string> log = WarningLog::Lines();
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  // --- The window, its first timer tick starting the frame loop.
  TfmMain& Open() {
    window = std::make_unique<TfmMain>(ws);
    window->Clock = [this] { return now; };
    window->TimerFPSTimer();
    return *window;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += kFrameSeconds;
      window->GLCadencer.Progress(now);
    }
  }
  // Steps until done() holds; false when it never did within the cap.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // --- The mouse.
  static std::pair<int, int> Centre(const TGLHUDSprite& s) {
    return {static_cast<int>(std::lround(s.Position.x)),
            static_cast<int>(std::lround(s.Position.y))};
  }
  static TShiftState Held(TMouseButton b) {
    return b == TMouseButton::mbLeft ? ssLeft : b == TMouseButton::mbRight ? ssRight : ssMiddle;
  }
  void Click(const TGLHUDSprite& target, TMouseButton b = TMouseButton::mbLeft) {
    const auto [x, y] = Centre(target);
    MouseMove(0, x, y);
    MouseDown(b, Held(b), x, y);
    MouseUp(b, 0, x, y);
  }
  void Drag(const TGLHUDSprite& from, const TGLHUDSprite& to) {
    const auto [tx, ty] = Centre(to);
    Drag(from, tx, ty);
  }
  void Drag(const TGLHUDSprite& from, int tx, int ty) {
    const auto [fx, fy] = Centre(from);
    MouseMove(0, fx, fy);
    MouseDown(TMouseButton::mbLeft, ssLeft, fx, fy);
    MouseMove(ssLeft, (fx + tx) / 2, (fy + ty) / 2);
    MouseMove(ssLeft, tx, ty);
    MouseUp(TMouseButton::mbLeft, 0, tx, ty);
  }
  // The mouse at a view pixel: given to the view's handlers, or, once the window has been
  // resized (Resize), at the window pixel where that view pixel is drawn, to the window's.
  std::pair<int, int> WindowPixel(int x, int y) const {
    const glm::vec2 w = window->GLSceneViewer.Fit().ToWindow({x + 0.5f, y + 0.5f});
    return {static_cast<int>(w.x), static_cast<int>(w.y)};
  }
  void MouseMove(TShiftState s, int x, int y) {
    if (!inWindowPixels) return window->GLSceneViewerMouseMove(s, x, y);
    const auto [wx, wy] = WindowPixel(x, y);
    window->WindowMouseMove(s, wx, wy);
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (!inWindowPixels) return window->GLSceneViewerMouseDown(b, s, x, y);
    const auto [wx, wy] = WindowPixel(x, y);
    window->WindowMouseDown(b, s, wx, wy);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (!inWindowPixels) return window->GLSceneViewerMouseUp(b, s, x, y);
    const auto [wx, wy] = WindowPixel(x, y);
    window->WindowMouseUp(b, s, wx, wy);
  }
  void Resize(int width, int height) {
    window->FormResize(width, height, width, height, false);
    inWindowPixels = true;
  }
  // The item of an action number (its Tag), wherever the layout puts it in the column.
  void ClickMenu(int item, TMouseButton b = TMouseButton::mbLeft) {
    const TGameMenuItem* found = nullptr;
    for (int i = 0; i < Game->Menu().Count() && !found; ++i)
      if (Game->Menu().GetItem(i)->Tag == item) found = Game->Menu().GetItem(i);
    ASSERT_NE(found, nullptr) << item;
    Click(*found, b);
  }
  // Новая игра over stored progress past level 1: its question answered Начать сначала, then
  // left out of the boxes seen, so that a test goes on to count the boxes of its own steps.
  void StartOver() {
    const size_t boxes = ws.Messages.size();
    ws.Answers = {1};
    ClickMenu(miNewGame);
    ASSERT_GT(ws.Messages.size(), boxes) << "Новая игра did not ask";
    ASSERT_EQ(ws.Messages[boxes].Caption, "Новая игра");
    ws.Messages.erase(ws.Messages.begin() + static_cast<long>(boxes));
    ws.LoopEnabledDuringBox.erase(ws.LoopEnabledDuringBox.begin() + static_cast<long>(boxes));
  }

  // --- The panel.
  static TInterfaceButton* Icon(TCommandType command) {
    TInterfaceArea* icons = Game->Panel().IconsArea();
    for (int i = 0; i < icons->ButtonCount(); ++i)
      if (icons->Buttons(i)->FCommand == command) return icons->Buttons(i);
    ADD_FAILURE() << "no palette icon for command " << int(command);
    return nullptr;
  }
  static TInterfaceButton* ActionButton(int action) {
    TGLDummyCube* root = Game->Panel().Root();
    for (int i = 0; i < root->Count(); ++i)
      if (auto* b = dynamic_cast<TInterfaceButton*>(root->Children(i)); b && b->FAction == action)
        return b;
    ADD_FAILURE() << "no interface button for action " << action;
    return nullptr;
  }
  void Write(TInterfaceArea* area, const std::string& words) {
    const TArrCommands list = Commands(words);
    for (size_t i = 0; i < list.size(); ++i) {
      TInterfaceButton* icon = Icon(list[i]);
      TInterfaceButton* slot = area->Buttons(static_cast<int>(i));
      ASSERT_TRUE(icon && slot) << words;
      Drag(*icon, *slot);
    }
  }
  void Program(const std::string& main, const std::string& f1 = "", const std::string& f2 = "") {
    Write(Game->Panel().MainArea(), main);
    Write(Game->Panel().Function1Area(), f1);
    Write(Game->Panel().Function2Area(), f2);
    TArrCommands got;
    Game->Panel().GetMainCommands(got);
    ASSERT_EQ(got, Commands(main)) << "the drags did not fill the main program";
  }
  void PressRun() { Click(*ActionButton(gaRunOrStop)); }
  void PressReset() { Click(*ActionButton(gaReset)); }
  void PressMenu() { Click(*ActionButton(gaShowMenu)); }

  // Runs the program and steps until the next level is loaded.
  void PlayLevel(const std::string& main, const std::string& f1 = "",
                 const std::string& f2 = "") {
    const int level = Game->CurrentLevel();
    Program(main, f1, f2);
    PressRun();
    ASSERT_TRUE(StepUntil([&] { return Game->CurrentLevel() != level; }))
        << "level " << level << " was not completed by " << main;
  }

  // --- What the player sees.
  std::string AltText() const { return window->textAlt->Text; }
  static std::string CountText() { return Game->Panel().CountText()->Text; }
  static TBoardCell BotCell() {
    TBoardCell c;
    Game->Robot().GetCell(c.X, c.Y);
    return c;
  }
  static int LitLamps() {
    int lit = 0;
    const TGLBaseSceneObject* lights = fmMain->dcLights;
    for (int i = 0; i < lights->Count(); ++i) lit += lights->Children(i)->MaterialName == "LightOn";
    return lit;
  }

  fs::path folder;
  TLoopWatchingWindowSystem ws;
  double now = 100.0;
  std::unique_ptr<TfmMain> window;
  bool inWindowPixels = false;
};

// --- Playing levels -------------------------------------------------------------------------

TEST_F(WholeGame, NewGamePlaysTheFirstLevelsWithTheMouse) {
  TfmMain& w = Open();
  ClickMenu(2);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_FALSE(Game->Menu().Visible());
  EXPECT_TRUE(Game->Panel().Root()->Visible);
  EXPECT_EQ(w.GLCamera->Position, glm::vec3(3, 3, 0));
  EXPECT_EQ(w.dcBlocks->Count(), 4);
  EXPECT_EQ(CountText(), kRunTexts[0]);
  Step(10);
  EXPECT_EQ(AltText(), "Уровень: 1\r");
  EXPECT_EQ(w.GLCamera->Position, glm::vec3(3, 3, 0));  // no circling in play

  Program("move move move light");
  PressRun();
  EXPECT_TRUE(Game->Running());
  EXPECT_TRUE(Game->Panel().RunButton()->FState);
  Step();
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctMove - ctLight");
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));

  // Level 2: the total of level 1, a fresh panel, the robot on the new start.
  EXPECT_EQ(CountText(), kRunTexts[1]);
  EXPECT_FALSE(Game->Running());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  TArrCommands main;
  Game->Panel().GetMainCommands(main);
  EXPECT_TRUE(main.empty());
  EXPECT_EQ(BotCell(), (TBoardCell{6, 1}));
  EXPECT_EQ(w.dcBlocks->Count(), 5);
  Step();
  EXPECT_EQ(AltText(), "Уровень: 2\r");

  PlayLevel("move move right move move light");
  EXPECT_EQ(CountText(), kRunTexts[2]);
  EXPECT_TRUE(ws.Messages.empty());
  EXPECT_EQ(Game->Mode(), gmPlay);
}

// The number added to the total is the length of the expanded program.
struct TCountCase {
  const char* Name;
  std::string Level;
  const char* Main;
  const char* Function1;
  const char* Function2;
  const char* CountOnNextLevel;
};

const TCountCase kCountCases[] = {
    {"PlainProgram", RowLevel(5), "move move move move light", "", "", "Всего команд: 5"},
    {"CallsExpanded", RowLevel(6, {2, 3, 4, 5}), "f1 f1 move", "move light move light", "",
     "Всего команд: 9"},
    {"FunctionTwoCallsFunctionOne", RowLevel(6, {2, 3, 4, 5}), "f2", "move light move light",
     "f1 f1 move", "Всего команд: 9"},
};

void PrintTo(const TCountCase& c, std::ostream* out) { *out << c.Name; }

class CompletedLevel : public WholeGame, public ::testing::WithParamInterface<TCountCase> {};

TEST_P(CompletedLevel, AddsTheExpandedProgramLength) {
  UseLevels({GetParam().Level, RowLevel(2)});
  Open();
  ClickMenu(2);
  PlayLevel(GetParam().Main, GetParam().Function1, GetParam().Function2);
  EXPECT_EQ(CountText(), GetParam().CountOnNextLevel);
}

INSTANTIATE_TEST_SUITE_P(Programs, CompletedLevel, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeGame, TotalsAddUpAndComeBackAfterAnExit) {
  UseLevels({RowLevel(5), RowLevel(7), RowLevel(2)});
  Open();
  ClickMenu(2);
  PlayLevel("move move move move light");
  EXPECT_EQ(CountText(), "Всего команд: 5");
  PlayLevel("move move move move move move light");
  EXPECT_EQ(CountText(), "Всего команд: 12");

  PressMenu();
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(Stored("CurrentLevel"), 3);
  EXPECT_EQ(Stored("CountCommands"), 12);

  // The next start of the program.
  window.reset();
  Open();
  ClickMenu(1);
  EXPECT_EQ(Game->CurrentLevel(), 3);
  EXPECT_EQ(CountText(), "Всего команд: 12");
  Step();
  EXPECT_EQ(AltText(), "Уровень: 3\r");
}

// --- Refused, stopped and reset runs --------------------------------------------------------

TEST_F(WholeGame, EndlessCallsAreRefusedWithTheFrameLoopHeld) {
  TfmMain& w = Open();
  ClickMenu(2);
  // A stopped run leaves its rest in the queue; the refusal must not touch it.
  Program("move move move light");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().size() == 3; }));
  PressRun();
  const glm::vec3 start = Game->Robot().Carrier()->Position;
  Drag(*Icon(ctF1), *Game->Panel().MainArea()->Buttons(4));
  Write(Game->Panel().Function1Area(), "f2");
  Write(Game->Panel().Function2Area(), "f1");

  PressRun();
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Критическая ошибка");
  EXPECT_EQ(ws.Messages[0].Text, "Бля ! Я же зависну ! Ты че ! Падумай, чел !");
  EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>{false});
  EXPECT_TRUE(w.GLCadencer.Enabled());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  EXPECT_FALSE(Game->Running());
  EXPECT_EQ(Game->Queue(), Commands("move move light"));
  Step(50);
  EXPECT_EQ(Game->Robot().Carrier()->Position, start);
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctLight");

  // Refused again, then started once function 2 no longer calls back.
  PressRun();
  EXPECT_EQ(ws.Messages.size(), 2u);
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  Drag(*Game->Panel().Function2Area()->Buttons(0), 450, 200);  // out onto the 3D view
  PressRun();
  EXPECT_EQ(ws.Messages.size(), 2u);
  EXPECT_TRUE(Game->Running());
  EXPECT_TRUE(Game->Panel().RunButton()->FState);
  Step();
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctMove - ctLight");
}

TEST_F(WholeGame, StopPutsTheRobotBackAndKeepsTheRestOfTheQueueShown) {
  Open();
  ClickMenu(2);
  Program("move move move light");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().size() == 3; }));
  Step(5);  // the second move is under way
  EXPECT_NE(BotCell(), (TBoardCell{5, 2}));

  PressRun();
  EXPECT_FALSE(Game->Running());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  EXPECT_EQ(BotCell(), (TBoardCell{5, 2}));
  Step(100);
  EXPECT_EQ(BotCell(), (TBoardCell{5, 2}));
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctLight");
  EXPECT_EQ(Game->CurrentLevel(), 1);

  // The program is still in the areas: the next press runs it whole.
  PressRun();
  Step();
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctMove - ctLight");
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));
  EXPECT_EQ(CountText(), kRunTexts[1]);
}

TEST_F(WholeGame, ResetEmptiesTheProgramSwitchesTheLampsOffAndStopsTheRun) {
  Open();
  ClickMenu(2);
  Program("move move move light right");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().size() == 1; }));  // turning, lamp lit
  EXPECT_EQ(LitLamps(), 1);

  PressReset();
  EXPECT_FALSE(Game->Running());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  EXPECT_EQ(LitLamps(), 0);
  EXPECT_EQ(BotCell(), (TBoardCell{5, 2}));
  for (TInterfaceArea* area : {Game->Panel().MainArea(), Game->Panel().Function1Area(),
                               Game->Panel().Function2Area()}) {
    TArrCommands list;
    area->GetCommands(list);
    EXPECT_TRUE(list.empty());
  }
  Step(100);
  EXPECT_EQ(BotCell(), (TBoardCell{5, 2}));
  EXPECT_EQ(Game->CurrentLevel(), 1);
}

// --- The menu during play -------------------------------------------------------------------

TEST_F(WholeGame, RunCompletesInTheBackgroundWhileTheMenuIsShown) {
  TfmMain& w = Open();
  WriteFile("game.ini", "[GAME]\nCurrentLevel=5\nCountCommands=30\n");
  StartOver();
  Program("move move move light");
  PressRun();
  Step(10);
  PressMenu();
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  EXPECT_FALSE(Game->Panel().Root()->Visible);
  EXPECT_TRUE(Game->Running());

  const glm::vec3 camera = w.GLCamera->Position;
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  EXPECT_NE(w.GLCamera->Position, camera);  // still circling
  Step();
  EXPECT_EQ(AltText(), "Уровень: 2\r");

  // Continue shows the game as it went on; the progress file is not read again.
  ClickMenu(1);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(Game->CurrentLevel(), 2);
  EXPECT_EQ(CountText(), kRunTexts[1]);
  EXPECT_EQ(w.dcBlocks->Count(), 5);
  EXPECT_TRUE(ws.Messages.empty());
}

TEST_F(WholeGame, InTheMenuBeforeAnyGameTheLevelTextIsBlank) {
  TfmMain& w = Open();
  Step(10);
  EXPECT_EQ(AltText().find_first_not_of('\r'), std::string::npos) << AltText();
  EXPECT_EQ(w.dcBlocks->Count(), 0);
  EXPECT_FALSE(Game->GameStarted());
}

// --- The editor ---------------------------------------------------------------------------

// The editor takes the game's board for its level: a game continued afterwards gets its
// own level back, and Escape leaves the editor for the menu, which circles again.
TEST_F(WholeGame, TheEditorShowsItsLevelOnTheBoardAndGivesTheGameItsOwnBack) {
  TfmMain& w = Open();
  ClickMenu(miNewGame);
  ASSERT_EQ(w.dcBlocks->Count(), 4);
  PressMenu();
  ClickMenu(miEditor);
  EXPECT_EQ(Game->Mode(), gmEditor);
  EXPECT_FALSE(Game->Menu().Visible());
  EXPECT_FALSE(Game->Panel().Root()->Visible);
  EXPECT_EQ(w.dcBlocks->Count(), 0);  // a new level is an empty board
  EXPECT_EQ(Game->Board().StartPos, (TBoardCell{2, 4}));
  EXPECT_EQ(w.GLCamera->Position, glm::vec3(3, 3, 0));
  Step(10);
  EXPECT_EQ(w.GLCamera->Position, glm::vec3(3, 3, 0));  // no circling in the editor

  w.FormKeyDown(TKey::Escape);
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  ClickMenu(miContinue);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(w.dcBlocks->Count(), 4);
}

// The editor with the mouse only: its buttons, clicks on cells seen through the camera,
// a right click that lowers and a right drag that only orbits, undo and redo by keys, the
// live proof under the board, and the player's files.
class EditorWithTheMouse : public WholeGame {
 protected:
  TEditorView& View() { return Game->Editor(); }
  void PressButton(const char* caption) {
    int x = 0, y = 0;
    ASSERT_TRUE(View().ButtonCentre(caption, x, y)) << caption;
    MouseMove(0, x, y);
    MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    MouseUp(TMouseButton::mbLeft, 0, x, y);
  }
  // Where the ground of a cell (its top, for a stack) shows in the view now.
  std::pair<int, int> CellPixel(int x, int y) {
    const TGLCamera& camera = *window->GLCamera;
    const glm::vec4 clip = camera.ProjectionMatrix(kViewWidth, kViewHeight) * camera.ViewMatrix() *
                           glm::vec4(static_cast<float>(x), 0.5f * Game->Board().GetHeight(x, y),
                                     static_cast<float>(y), 1.0f);
    return {static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kViewWidth),
            static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kViewHeight)};
  }
  void ClickCell(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
    const auto [px, py] = CellPixel(x, y);
    MouseMove(0, px, py);
    MouseDown(b, Held(b), px, py);
    MouseUp(b, 0, px, py);
  }
  // The typing line's Return: the name or title offered is taken as it stands.
  void PressReturn() { window->FormKeyDown(TKey::Return); }
};

TEST_F(EditorWithTheMouse, BuildsProvesSavesAndOpensALevel) {
  TfmMain& w = Open();
  ClickMenu(miEditor);
  EXPECT_EQ(View().StatusLine().rfind("Новый уровень (не сохранён) · Гл ", 0), 0u) << View().StatusLine();
  EXPECT_EQ(View().ProofLine(), "Нет ламп");

  PressButton("Лампа");
  ClickCell(6, 4);
  EXPECT_EQ(Game->Board().LampCount(), 1);
  PressButton("Блоки+");
  ClickCell(5, 4);
  ClickCell(5, 4);
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 2);
  EXPECT_EQ(w.dcBlocks->Count(), 2);

  ClickCell(5, 4, TMouseButton::mbRight);  // released where pressed: one block off
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 1);
  const glm::vec3 camera = w.GLCamera->Position;
  const auto [px, py] = CellPixel(5, 4);
  MouseDown(TMouseButton::mbRight, ssRight, px, py);
  MouseMove(ssRight, px + 30, py);
  MouseUp(TMouseButton::mbRight, 0, px + 30, py);
  EXPECT_NE(w.GLCamera->Position, camera);  // orbited
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 1);  // and nothing lowered

  w.FormKeyDown(TKey::Undo);
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 2);
  w.FormKeyDown(TKey::Redo);
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 1);

  View().Editor().WaitForProof();
  Step();
  EXPECT_EQ(View().ProofLine().rfind("Проходится: не меньше ", 0), 0u) << View().ProofLine();

  PressButton("Сохранить");
  PressReturn();
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 · ", 0), 0u) << View().StatusLine();
  const std::string file = View().Levels().Folder() + "Мой уровень 1.level";
  ASSERT_TRUE(fs::exists(file));
  PressButton("Новый");
  EXPECT_EQ(w.dcBlocks->Count(), 0);
  PressButton("Открыть");
  PressButton("Мой уровень 1");
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 · ", 0), 0u) << View().StatusLine();
  EXPECT_EQ(Game->Board().GetHeight(5, 4), 1);
  EXPECT_EQ(Game->Board().LampCount(), 1);
  EXPECT_TRUE(ws.Messages.empty());

  PressButton("Меню");
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_FALSE(View().Shown());
}

// The player's levels outlive the game: after a restart "Открыть" finds the saved level;
// "Копия" goes on under the copy's name, "Удалить" takes its file away and leaves the board.
TEST_F(EditorWithTheMouse, SavedLevelsAreFoundAfterARestartCopiedAndDeleted) {
  Open();
  ClickMenu(miEditor);
  PressButton("Лампа");
  ClickCell(4, 4);
  PressButton("Сохранить");
  PressReturn();
  const std::string folder = View().Levels().Folder();
  window.reset();

  Open();
  ClickMenu(miEditor);
  EXPECT_EQ(Game->Board().LampCount(), 0);
  PressButton("Открыть");
  PressButton("Мой уровень 1");
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 · ", 0), 0u) << View().StatusLine();
  EXPECT_EQ(Game->Board().LampCount(), 1);

  PressButton("Копия");
  PressReturn();
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 (копия) · ", 0), 0u) << View().StatusLine();
  EXPECT_TRUE(fs::exists(folder + "Мой уровень 1 (копия).level"));
  ws.Answers = {0};
  PressButton("Удалить");
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Text, "Удалить уровень «Мой уровень 1 (копия)»?\nЕго файл пропадёт.");
  EXPECT_EQ(ws.Messages[0].Buttons, (std::vector<std::string>{"Удалить", "Отмена"}));
  EXPECT_EQ(ws.Messages[0].ReturnButton, 1);  // Enter does not delete
  EXPECT_FALSE(fs::exists(folder + "Мой уровень 1 (копия).level"));
  EXPECT_TRUE(fs::exists(folder + "Мой уровень 1.level"));
  EXPECT_EQ(View().StatusLine().rfind("Новый уровень (не сохранён) · ", 0), 0u) << View().StatusLine();
  EXPECT_EQ(Game->Board().LampCount(), 1);
  PressButton("Сохранить");  // the board keeps its title, which is offered again
  PressReturn();
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 (копия) · ", 0), 0u) << View().StatusLine();
  EXPECT_TRUE(fs::exists(folder + "Мой уровень 1 (копия).level"));
  EXPECT_EQ(ws.Messages.size(), 1u);
}

// "Открыть" lists the saved levels eight to a page over the board, which takes no clicks
// while the list is open; a level with changes not saved is given up to "Новый" or to an
// opened level only when the player says so, "Отмена" keeping it as it was.
TEST_F(EditorWithTheMouse, TheOpenListPagesAndUnsavedChangesAreKeptUnlessGivenUp) {
  TfmMain& w = Open();
  ClickMenu(miEditor);
  PressButton("Открыть");
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Открыть уровень");
  EXPECT_FALSE(View().ListOpen());

  const std::string folder = View().Levels().Folder();
  fs::create_directories(folder);
  for (int n = 1; n <= 10; ++n)
    std::ofstream(folder + "Урок " + std::to_string(n) + ".level")
        << "[GENERAL]\nCountBlocks=0\nCountLights=1\n[LIGHT1]\nX=" << (n % 8) + 1 << "\nY=1\n";
  std::string widest;
  for (int i = 0; i < 40; ++i) widest += "Ш";
  std::ofstream(folder + widest + ".level")
      << "[GENERAL]\nCountBlocks=0\nCountLights=1\n[LIGHT1]\nX=1\nY=1\n";
  PressButton("Лампа");
  ClickCell(6, 6);
  ASSERT_EQ(Game->Board().LampCount(), 1);

  PressButton("Открыть");
  ASSERT_TRUE(View().ListOpen());
  EXPECT_EQ(View().List()->Heading(), "Открыть уровень · страница 1 из 2");
  int x = 0, y = 0;
  EXPECT_TRUE(View().ButtonCentre("Урок 1", x, y));  // numbers by their value
  EXPECT_TRUE(View().ButtonCentre("Урок 8", x, y));
  EXPECT_FALSE(View().ButtonCentre("Урок 9", x, y));
  EXPECT_FALSE(View().ButtonCentre("Лампа", x, y));  // the band's buttons wait
  int freeX = 0, freeY = 0;  // a cell the list does not cover
  for (int cx = 1; cx <= 8 && freeX == 0; ++cx)
    for (int cy = 1; cy <= 8 && freeX == 0; ++cy)
      if (const auto [px, py] = CellPixel(cx, cy); px < 200 || px > 716 || py > 470) {
        freeX = cx;
        freeY = cy;
      }
  ASSERT_NE(freeX, 0);
  ClickCell(freeX, freeY);
  EXPECT_EQ(Game->Board().LampCount(), 1);  // and so does the board
  PressButton("Ещё");
  EXPECT_EQ(View().List()->Heading(), "Открыть уровень · страница 2 из 2");
  EXPECT_TRUE(View().ButtonCentre("Урок 10", x, y));
  ASSERT_TRUE(View().ButtonCentre(widest, x, y));  // after the Cyrillic "У"
  for (const TPlateButton& b : View().List()->Buttons()) {
    const THudBox text = THudLines::TextBox(*b.Text);
    EXPECT_LE(text.Right, b.Right - 4) << b.Caption;  // the widest name is cut to fit
    EXPECT_GE(text.Left, b.Left) << b.Caption;
  }
  PressButton("Ещё");
  EXPECT_TRUE(View().ButtonCentre("Урок 1", x, y));  // round to the first page
  PressButton("Отмена");
  EXPECT_FALSE(View().ListOpen());

  PressButton("Открыть");
  PressButton("Урок 3");  // the question's last button, "Отмена", answers
  ASSERT_EQ(ws.Messages.size(), 2u);
  EXPECT_EQ(ws.Messages[1].Text,
            "Новый уровень не сохранён.\nОткрыть «Урок 3»? Изменения пропадут.");
  EXPECT_EQ(ws.Messages[1].Buttons, (std::vector<std::string>{"Открыть", "Отмена"}));
  EXPECT_EQ(Game->Board().LampCells(), (std::vector<TBoardCell>{{6, 6}}));
  PressButton("Новый");
  ASSERT_EQ(ws.Messages.size(), 3u);
  EXPECT_EQ(ws.Messages[2].Buttons, (std::vector<std::string>{"Начать новый", "Отмена"}));
  EXPECT_EQ(Game->Board().LampCells(), (std::vector<TBoardCell>{{6, 6}}));

  ws.Answers = {0};
  PressButton("Открыть");
  PressButton("Урок 3");
  EXPECT_EQ(View().StatusLine(), "Урок 3 · Гл 12 · Ф1 8 · Ф2 8 · без материала · без неба");
  EXPECT_EQ(Game->Board().LampCells(), (std::vector<TBoardCell>{{4, 1}}));
  PressButton("Открыть");  // opens on the page of the level being edited
  w.FormKeyDown(TKey::Escape);  // closes the list, not the editor
  EXPECT_FALSE(View().ListOpen());
  EXPECT_EQ(Game->Mode(), gmEditor);
  PressButton("Новый");  // nothing changed since it was opened: no question
  EXPECT_EQ(ws.Messages.size(), 4u);
  EXPECT_EQ(Game->Board().LampCount(), 0);
}

// "Мои уровни" in the level select: a level saved in the editor and one copied into the
// folder by hand, each a tile after the course; a pick plays it, and its completion goes
// back to the tiles with the game's progress untouched.
TEST_F(EditorWithTheMouse, ThePlayersLevelsArePlayedFromTheLevelSelect) {
  Open();
  ClickMenu(miEditor);
  PressButton("Лампа");
  ClickCell(4, 4);
  PressButton("Сохранить");
  PressReturn();
  std::ofstream(View().Levels().Folder() + "Урок.level")
      << "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountLights=1\n"
         "[LIGHT1]\nX=2\nY=2\n";
  PressButton("Меню");
  ClickMenu(miLevels);
  const int course = LastConsecutiveLevel(ExistingLevels());
  ASSERT_NE(Game->LevelSelect().Tile(course + 2), nullptr);
  EXPECT_EQ(Game->LevelSelect().Tile(course + 3), nullptr);
  const TGLHUDSprite& lesson = *Game->LevelSelect().Tile(course + 2);
  ASSERT_EQ(lesson.Count(), 1);
  EXPECT_EQ(static_cast<const TGLHUDText*>(lesson.Children(0))->Text, "Урок\rНе пройден");

  Click(lesson);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_TRUE(Game->PlayingPlayersLevel());
  EXPECT_EQ(Game->Board().LampCount(), 1);
  Program("light");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->LevelSelect().Visible(); }));
  EXPECT_FALSE(Game->PlayingPlayersLevel());
  EXPECT_FALSE(Game->GameStarted());

  // Completed behind the menu, it is no level of the game's.
  Click(*Game->LevelSelect().Tile(course + 2));
  ASSERT_EQ(Game->Mode(), gmPlay);
  ASSERT_TRUE(Game->PlayingPlayersLevel());
  Program("move left left move light");  // walks, so the run lasts past the menu press
  PressRun();
  PressMenu();
  ASSERT_TRUE(Game->Running());
  ASSERT_TRUE(StepUntil([] { return !Game->Running(); }));
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  EXPECT_EQ(Game->CurrentLevel(), 1);
  EXPECT_EQ(Game->TotalCommands(), 0);
  EXPECT_TRUE(ws.Messages.empty());
}

// More of the player's levels than a row holds: five on the first page, the sixth tile
// turns to the next page and from the last back to the first; later pages hold three, with
// tiles back to the first page and to the page before; a level on a later page is played.
TEST_F(EditorWithTheMouse, ThePlayersLevelsPastARowAreFoundByTurningThePage) {
  Open();
  const std::string levels = View().Levels().Folder();
  fs::create_directories(levels);
  for (int i = 1; i <= 8; ++i)
    std::ofstream(levels + "Урок " + std::to_string(i) + ".level")
        << "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountLights=" << (i == 7 ? 2 : 1)
        << "\n[LIGHT1]\nX=2\nY=2\n[LIGHT2]\nX=3\nY=2\n";
  ClickMenu(miLevels);
  const int course = LastConsecutiveLevel(ExistingLevels());
  const auto row = [&] {
    std::vector<std::string> texts;
    for (int n = course + 1; const TGLHUDSprite* tile = Game->LevelSelect().Tile(n); ++n)
      texts.push_back(tile->Count() == 1 ? static_cast<const TGLHUDText*>(tile->Children(0))->Text
                                         : "(no text)");
    return texts;
  };
  const std::vector<std::string> first = {"Урок 1\rНе пройден", "Урок 2\rНе пройден",
                                          "Урок 3\rНе пройден", "Урок 4\rНе пройден",
                                          "Урок 5\rНе пройден", "Ещё уровни\rстр. 1 из 2"};
  EXPECT_EQ(row(), first);
  Click(*Game->LevelSelect().Tile(course + 6));
  const std::vector<std::string> second = {"Урок 6\rНе пройден", "Урок 7\rНе пройден",
                                           "Урок 8\rНе пройден", "В начало\rк стр. 1",
                                           "Назад\rк стр. 1", "Ещё уровни\rстр. 2 из 2"};
  EXPECT_EQ(row(), second);
  EXPECT_FALSE(Game->PlayingPlayersLevel());

  Click(*Game->LevelSelect().Tile(course + 2));
  ASSERT_TRUE(Game->PlayingPlayersLevel());
  EXPECT_EQ(Game->Board().LampCount(), 2);  // "Урок 7"
  PressMenu();
  ClickMenu(miLevels);
  EXPECT_EQ(row(), second);  // the page stays
  Click(*Game->LevelSelect().Tile(course + 6));  // from the last page to the first
  EXPECT_EQ(row(), first);
  EXPECT_TRUE(ws.Messages.empty());
}

// A player's level completed from the level select shows the completion banner a replay
// shows, then the tiles with its best; the best is kept in game.ini beside the course's and
// found after a restart, also for a name holding characters an INI key can't.
TEST_F(EditorWithTheMouse, ThePlayersLevelsKeepTheirBestsLikeTheCourses) {
  const char* lesson =
      "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountLights=1\n"
      "[LIGHT1]\nX=2\nY=2\n";
  // In byte order, as the tiles are.
  const std::vector<std::string> names = {"a=b;[c]", "Урок"};
  TfmMain& w = Open();
  const std::string levels = View().Levels().Folder();
  fs::create_directories(levels);
  for (const std::string& name : names) std::ofstream(levels + name + ".level") << lesson;
  ClickMenu(miLevels);
  const int course = LastConsecutiveLevel(ExistingLevels());
  const auto tileText = [&](size_t i) {
    const TGLHUDSprite* tile = Game->LevelSelect().Tile(course + 1 + static_cast<int>(i));
    return tile && tile->Count() == 1 ? static_cast<const TGLHUDText*>(tile->Children(0))->Text
                                      : std::string("(no tile)");
  };
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(tileText(i), names[i] + "\rНе пройден");
    Click(*Game->LevelSelect().Tile(course + 1 + static_cast<int>(i)));
    ASSERT_TRUE(Game->PlayingPlayersLevel());
    Game->WaitForTargets();
    Program("light");
    PressRun();
    const TGLHUDText& banner = *Game->Panel().BannerText();
    ASSERT_TRUE(StepUntil([&] { return banner.AbsoluteVisible(); }));
    EXPECT_EQ(banner.Text, "Уровень «" + names[i] + "» пройден: 1 команда");
    EXPECT_FALSE(Game->LevelSelect().Visible());
    ASSERT_TRUE(StepUntil([] { return Game->LevelSelect().Visible(); }));
    EXPECT_EQ(tileText(i), names[i] + "\rЛучшее: 1\rЗвёзды: 3 из 3");
  }
  EXPECT_EQ(Game->CurrentLevel(), 1);
  w.FormCloseQuery();
  window.reset();

  const TIniFile ini((folder / "game.ini").string());
  EXPECT_FALSE(ini.SectionExists("BEST"));
  EXPECT_EQ(ini.ReadInteger("BEST_USER", "a%3Db%3B%5Bc]Commands", 0), 1);
  Open();
  ClickMenu(miLevels);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(tileText(i), names[i] + "\rЛучшее: 1\rЗвёзды: 3 из 3") << names[i];
  EXPECT_TRUE(ws.Messages.empty());
}

// "Играть" plays the level being made with its limits; Escape, the menu button and the
// level's completion each come back to the editor with the level as it was, and the
// game's progress is not touched.
TEST_F(EditorWithTheMouse, TestPlaysTheLevelWithItsLimitsAndComesBack) {
  TfmMain& w = Open();
  ClickMenu(miEditor);
  PressButton("Играть");  // no lamp: said, and the editor stays
  EXPECT_EQ(Game->Mode(), gmEditor);
  EXPECT_EQ(ws.Messages.size(), 1u);

  PressButton("Лампа");
  ClickCell(3, 4);  // one cell ahead of the start, which faces +X
  for (int i = 0; i < 20; ++i) PressButton("Гл-");
  PressButton("Гл+");
  ASSERT_EQ(View().Editor().Draft().Board().Limits.Main, 2);

  PressButton("Играть");
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_TRUE(Game->TestPlaying());
  EXPECT_TRUE(Game->Panel().Root()->Visible);
  EXPECT_EQ(Game->Board().SlotLimits().Main, 2);
  w.FormKeyDown(TKey::Escape);
  EXPECT_EQ(Game->Mode(), gmEditor);
  EXPECT_FALSE(Game->Panel().Root()->Visible);

  PressButton("Играть");
  Step();
  EXPECT_EQ(AltText(), "Новый уровень\r");
  PressMenu();
  EXPECT_EQ(Game->Mode(), gmEditor);
  Step();
  EXPECT_EQ(AltText(), "");  // the band covers the level line's corner
  EXPECT_FALSE(Game->Menu().Visible());

  PressButton("Играть");
  Program("move light");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Mode() == gmEditor; }));
  EXPECT_FALSE(Game->TestPlaying());
  EXPECT_EQ(Game->Board().LampCount(), 1);
  EXPECT_EQ(Game->Board().LitLampCount(), 0);
  EXPECT_EQ(View().Editor().Draft().Board().Limits.Main, 2);
  EXPECT_FALSE(Game->GameStarted());
  EXPECT_EQ(Game->CurrentLevel(), 1);
  EXPECT_EQ(ws.Messages.size(), 1u);
}

// Leaving the game with a level in the editor not saved asks first; "Отмена" stays.
TEST_F(EditorWithTheMouse, QuittingAsksBeforeALevelNotSavedIsLost) {
  TfmMain& w = Open();
  ClickMenu(miEditor);
  PressButton("Лампа");
  ClickCell(4, 4);
  PressButton("Меню");
  ClickMenu(miExit);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Text, "Новый уровень не сохранён.\nВыйти из игры? Изменения пропадут.");
  EXPECT_EQ(ws.CloseRequests, 0);
  w.FormCloseQuery();  // the window's close button asks the same
  EXPECT_EQ(ws.Messages.size(), 2u);
  EXPECT_EQ(ws.CloseRequests, 0);
  ws.Answers = {0};
  ClickMenu(miExit);
  EXPECT_EQ(ws.CloseRequests, 1);
}

// "Путь" shows the proof's shortest way with a number over each lamp, as the hint does in
// play; a change takes it off until the new proof answers, and test-play leaves it off.
TEST_F(EditorWithTheMouse, TheWayShowsTheProofsShortestWayWhileTheButtonIsOn) {
  TfmMain& w = Open();
  ClickMenu(miEditor);
  const THintDisplay& way = View().Way();
  PressButton("Путь");  // no lamp, no way
  EXPECT_FALSE(way.Visible());
  PressButton("Лампа");
  ClickCell(4, 4);  // two cells ahead of the start, which faces +X
  EXPECT_FALSE(way.Visible());  // the proof runs
  View().Editor().WaitForProof();
  Step();
  ASSERT_TRUE(way.Visible());
  EXPECT_EQ(way.Numbers()->Count(), 1);
  const int marks = way.Marks()->Count();
  EXPECT_GT(marks, 0);

  ClickCell(4, 6);
  EXPECT_FALSE(way.Visible());
  View().Editor().WaitForProof();
  Step();
  ASSERT_TRUE(way.Visible());
  EXPECT_EQ(way.Numbers()->Count(), 2);
  EXPECT_GT(way.Marks()->Count(), marks);

  PressButton("Играть");
  EXPECT_FALSE(way.Visible());
  w.FormKeyDown(TKey::Escape);
  ASSERT_EQ(Game->Mode(), gmEditor);
  EXPECT_TRUE(way.Visible());
  PressButton("Путь");
  EXPECT_FALSE(way.Visible());
  EXPECT_TRUE(ws.Messages.empty());
}

// --- Typing in the editor -------------------------------------------------------------------

// Names and titles typed into the editor's typing line, as the platform gives them: each key
// pressed (the game keys among them) and the text it makes.
class EditorTyping : public EditorWithTheMouse {
 protected:
  void TypeKeys(const std::string& text) {
    for (const char32_t c : Utf8ToCodePoints(text)) {
      std::string one;
      AppendUtf8(one, c);
      if (c == U's' || c == U'S') window->FormKeyDown(TKey::S);
      if (c == U' ') window->FormKeyDown(TKey::Space);
      if (c == U'=' || c == U'+') window->FormKeyDown(TKey::Faster);
      if (c == U'-') window->FormKeyDown(TKey::Slower);
      window->FormTextInput(one);
    }
  }
  void Rubout(int count) {
    for (int i = 0; i < count; ++i) window->FormKeyDown(TKey::Backspace);
  }
  const TTypingLine& Line() { return *View().Typing(); }
  std::string LevelFile(const std::string& name) { return View().Levels().Folder() + name + ".level"; }
  // A level with one lamp, so that it has something to lose.
  void StartLevel() {
    Open();
    ClickMenu(miEditor);
    PressButton("Лампа");
    ClickCell(4, 4);
  }
};

// "Сохранить" of a new level asks for its name, the first free one offered: what is typed
// names the file and (with no title yet) titles the level. Nothing typed acts as a game key
// meanwhile, and the band and the board take no clicks; then the keys are the game's again.
TEST_F(EditorTyping, ANewLevelIsSavedUnderTheNameTyped) {
  StartLevel();
  EXPECT_FALSE(ws.TextInput);
  PressButton("Сохранить");
  ASSERT_TRUE(View().TypingOpen());
  EXPECT_TRUE(ws.TextInput);
  EXPECT_EQ(Line().Text(), "Мой уровень 1");
  EXPECT_FALSE(fs::exists(View().Levels().Folder()));

  Rubout(20);
  TypeKeys("Сад s+- 2");
  window->FormKeyDown(TKey::Undo);  // Ctrl+Z: no undo of the lamp while typing
  window->FormKeyDown(TKey::Home);
  PressButton("Меню");
  ClickCell(5, 5);
  EXPECT_EQ(Game->Mode(), gmEditor);
  EXPECT_EQ(Game->Board().LampCount(), 1);
  EXPECT_EQ(Game->Board().GetHeight(5, 5), 0);
  EXPECT_EQ(Line().Text(), "Сад s+- 2");

  window->FormKeyDown(TKey::Return);
  EXPECT_FALSE(View().TypingOpen());
  EXPECT_FALSE(ws.TextInput);
  ASSERT_TRUE(fs::exists(LevelFile("Сад s+- 2")));
  EXPECT_NE(FileText(LevelFile("Сад s+- 2")).find("Title=Сад s+- 2\n"), std::string::npos);
  EXPECT_EQ(View().StatusLine().rfind("Сад s+- 2 · Гл ", 0), 0u) << View().StatusLine();
  EXPECT_TRUE(ws.Messages.empty());

  PressButton("Блоки+");  // a named level is saved at once, no line
  ClickCell(5, 5);
  PressButton("Сохранить");
  EXPECT_FALSE(View().TypingOpen());
  EXPECT_NE(FileText(LevelFile("Сад s+- 2")).find("[BLOCK1]"), std::string::npos);
  window->FormKeyDown(TKey::Undo);
  EXPECT_EQ(Game->Board().GetHeight(5, 5), 0);
  window->FormKeyDown(TKey::Escape);
  EXPECT_EQ(Game->Mode(), gmMenu);
}

// Escape leaves the line with nothing saved and the editor open; the next Escape leaves.
TEST_F(EditorTyping, EscapeSavesNothing) {
  StartLevel();
  PressButton("Сохранить");
  TypeKeys(" и ещё");
  window->FormKeyDown(TKey::Escape);
  EXPECT_FALSE(View().TypingOpen());
  EXPECT_FALSE(ws.TextInput);
  EXPECT_EQ(Game->Mode(), gmEditor);
  EXPECT_FALSE(fs::exists(View().Levels().Folder()));
  EXPECT_EQ(View().StatusLine().rfind("Новый уровень (не сохранён) · ", 0), 0u);
  PressButton("Сохранить");  // offered afresh
  EXPECT_EQ(Line().Text(), "Мой уровень 1");
  window->FormKeyDown(TKey::Escape);
  window->FormKeyDown(TKey::Escape);
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(ws.Messages.empty());
}

// The title typed names the file in a form every system accepts; a title with nothing a
// file name can keep is said in a box and stays to be mended; a level saved already under
// the name a title gives (letter case aside) is written over only when the player agrees.
TEST_F(EditorTyping, TitlesGiveSafeNamesAndTakenNamesAreAskedAbout) {
  StartLevel();
  const std::string other = LevelFile("Урок");
  fs::create_directories(View().Levels().Folder());
  WriteFile(other, "[GENERAL]\nCountLights=0\n");
  PressButton("Сохранить");
  for (const char* bad : {"..", " . ", ""}) {
    SCOPED_TRACE(bad);
    ws.Messages.clear();
    Rubout(60);
    TypeKeys(bad);
    window->FormKeyDown(TKey::Return);
    ASSERT_EQ(ws.Messages.size(), 1u);
    EXPECT_EQ(ws.Messages[0].Caption, "Название уровня");
    EXPECT_TRUE(View().TypingOpen());
    EXPECT_EQ(Line().Text(), bad);
  }
  ws.Messages.clear();
  Rubout(60);
  TypeKeys("  урок ");  // blanks around are dropped; letter case does not make another file
  window->FormKeyDown(TKey::Return);  // no answer given: "Отмена"
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Buttons, (std::vector<std::string>{"Заменить", "Отмена"}));
  EXPECT_EQ(ws.Messages[0].Text, "Уровень «урок» уже есть. Заменить его?");
  EXPECT_TRUE(View().TypingOpen());
  EXPECT_EQ(FileText(other), "[GENERAL]\nCountLights=0\n");
  ws.Answers = {0};
  window->FormKeyDown(TKey::Return);
  EXPECT_FALSE(View().TypingOpen());
  EXPECT_NE(FileText(other).find("[LIGHT1]"), std::string::npos);
  EXPECT_NE(FileText(other).find("Title=урок\n"), std::string::npos);
  EXPECT_EQ(View().Levels().List(), std::vector<std::string>{"Урок"});

  // Each title a new level, saved into the file its name gives.
  struct TSafeCase {
    const char* Title;
    const char* Name;
  };
  for (const TSafeCase& c : {TSafeCase{"a:b.", "a_b"}, TSafeCase{"CON", "CON_"},
                             TSafeCase{"Urok.", "Urok"}, TSafeCase{"Что дальше?", "Что дальше_"},
                             TSafeCase{"<Мост> \"1|2\" / к лампе*", "_Мост_ _1_2_ _ к лампе_"}}) {
    SCOPED_TRACE(c.Title);
    ws.Messages.clear();
    PressButton("Новый");
    PressButton("Лампа");
    ClickCell(3, 3);
    PressButton("Сохранить");
    Rubout(60);
    TypeKeys(c.Title);
    window->FormKeyDown(TKey::Return);
    EXPECT_FALSE(View().TypingOpen());
    EXPECT_TRUE(ws.Messages.empty());
    EXPECT_EQ(View().Editor().Name(), c.Name);
    ASSERT_TRUE(fs::exists(LevelFile(c.Name)));
    EXPECT_NE(FileText(LevelFile(c.Name)).find(std::string("Title=") + c.Title + "\n"),
              std::string::npos);
  }
  // Another title giving a name taken: asked, and kept when the player says no.
  ws.Messages.clear();
  PressButton("Новый");
  PressButton("Лампа");
  ClickCell(2, 2);
  PressButton("Сохранить");
  Rubout(60);
  TypeKeys("Что дальше*");
  ws.Answers = {1};
  window->FormKeyDown(TKey::Return);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Text, "Уровень «Что дальше*» уже есть. Заменить его?");
  EXPECT_NE(FileText(LevelFile("Что дальше_")).find("Title=Что дальше?\n"), std::string::npos);
  window->FormKeyDown(TKey::Escape);
  for (const std::string& name : View().Levels().List())
    EXPECT_TRUE(IsSafeFileName(name, TUserLevels::kExtension)) << name;
}

// "Название" types the title, an edit undone like the others; a level saved with a title
// keeps it.
TEST_F(EditorTyping, TheTitleIsTypedAndUndone) {
  StartLevel();
  PressButton("Название");
  EXPECT_EQ(Line().Text(), "");
  TypeKeys("Лесенка");
  window->FormKeyDown(TKey::Escape);
  EXPECT_EQ(View().Editor().Draft().Board().Title, "");
  PressButton("Название");
  TypeKeys("Лесенка к лампе на самом верху башни");
  window->FormKeyDown(TKey::Return);
  EXPECT_EQ(View().Editor().Draft().Board().Title, "Лесенка к лампе на самом верху башни");
  EXPECT_NE(View().StatusLine().find(" · «Лесенка к лампе "), std::string::npos)
      << View().StatusLine();
  EXPECT_NE(View().StatusLine().find("…» · Гл 12 · "), std::string::npos) << View().StatusLine();
  PressButton("Название");
  EXPECT_EQ(Line().Text(), "Лесенка к лампе на самом верху башни");
  Rubout(21);
  window->FormKeyDown(TKey::Return);
  EXPECT_EQ(View().Editor().Draft().Board().Title, "Лесенка к лампе");
  window->FormKeyDown(TKey::Undo);
  EXPECT_EQ(View().Editor().Draft().Board().Title, "Лесенка к лампе на самом верху башни");
  window->FormKeyDown(TKey::Redo);
  PressButton("Сохранить");  // the title is offered, and names the file
  EXPECT_EQ(Line().Text(), "Лесенка к лампе");
  window->FormKeyDown(TKey::Return);
  EXPECT_NE(FileText(LevelFile("Лесенка к лампе")).find("Title=Лесенка к лампе\n"),
            std::string::npos);
  EXPECT_TRUE(ws.Messages.empty());
}

// "Сохранено" stands over the proof line for two seconds of frame time after each save:
// the first, a named level's, a copy's; never under the open typing line.
TEST_F(EditorTyping, EachSaveIsSaidForTwoSeconds) {
  StartLevel();
  const auto said = [&] {
    const TGLBaseSceneObject* band = window->GLScene.FindSceneObject("dcEditor");
    for (int i = 0; band && i < band->Count(); ++i) {
      const auto* plate = dynamic_cast<const TGLHUDSprite*>(band->Children(i));
      if (!plate || !plate->Visible || plate->Count() != 1) continue;
      const auto* text = dynamic_cast<const TGLHUDText*>(plate->Children(0));
      if (text && text->Text == "Сохранено") return true;
    }
    return false;
  };
  PressButton("Сохранить");
  Step(10);
  EXPECT_FALSE(said());
  window->FormKeyDown(TKey::Return);
  EXPECT_TRUE(said());
  Step(99);  // 1.98 s
  EXPECT_TRUE(said());
  Step(2);
  EXPECT_FALSE(said());
  EXPECT_FALSE(View().SavedShown());

  PressButton("Сохранить");  // a named level: at once
  EXPECT_TRUE(said());
  Step(50);
  PressButton("Копия");  // the line stands where the word did
  EXPECT_TRUE(View().SavedShown());
  EXPECT_FALSE(said());
  window->FormKeyDown(TKey::Return);
  EXPECT_TRUE(said());
  Step(99);
  EXPECT_TRUE(said());  // counted afresh from the copy
  Step(2);
  EXPECT_FALSE(said());
  EXPECT_TRUE(ws.Messages.empty());
}

// The editor's list and the level select's tiles show titles; a level saved by the earlier
// editor under a name some systems refuse ("Urok.") is listed, opened and saved as before.
TEST_F(EditorTyping, ListsAndTilesShowTitlesAndOldNamesStillOpen) {
  StartLevel();
  PressButton("Сохранить");
  Rubout(60);
  TypeKeys("Мост к лампе?");
  window->FormKeyDown(TKey::Return);
  ASSERT_TRUE(fs::exists(LevelFile("Мост к лампе_")));
  WriteFile(LevelFile("Urok."),
            "[GENERAL]\nTitle=Urok.\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\n"
            "CountLights=1\n[LIGHT1]\nX=2\nY=2\n");
  PressButton("Открыть");
  ASSERT_TRUE(View().ListOpen());
  std::vector<std::string> captions;
  for (const TPlateButton& b : View().List()->Buttons()) captions.push_back(b.Text->Text);
  EXPECT_EQ(captions, (std::vector<std::string>{"Urok.", "Мост к лампе?", "Отмена"}));
  PressButton("Urok.");  // nothing changed since the save: no question
  EXPECT_EQ(View().Editor().Name(), "Urok.");
  EXPECT_EQ(Game->Board().LampCells(), (std::vector<TBoardCell>{{2, 2}}));
  PressButton("Блоки+");
  ClickCell(5, 5);
  PressButton("Сохранить");  // into its own file, no line
  EXPECT_FALSE(View().TypingOpen());
  EXPECT_NE(FileText(LevelFile("Urok.")).find("[BLOCK1]"), std::string::npos);

  PressButton("Меню");
  ClickMenu(miLevels);
  const int course = LastConsecutiveLevel(ExistingLevels());
  std::vector<std::string> tiles;
  for (int n = course + 1; const TGLHUDSprite* tile = Game->LevelSelect().Tile(n); ++n)
    tiles.push_back(static_cast<const TGLHUDText*>(tile->Children(0))->Text);
  EXPECT_EQ(tiles, (std::vector<std::string>{"Urok.\rНе пройден", "Мост к лампе?\rНе пройден"}));
  Click(*Game->LevelSelect().Tile(course + 2));
  EXPECT_TRUE(Game->PlayingPlayersLevel());
  EXPECT_EQ(Game->Board().LampCells(), (std::vector<TBoardCell>{{4, 4}}));
  EXPECT_TRUE(ws.Messages.empty());
}

// "Копия" asks for the copy's name, the first free copy name offered, and goes on under it.
TEST_F(EditorTyping, ACopyIsSavedUnderTheNameTyped) {
  StartLevel();
  PressButton("Копия");  // no saved level yet: nothing to copy
  EXPECT_FALSE(View().TypingOpen());
  PressButton("Сохранить");
  window->FormKeyDown(TKey::Return);
  PressButton("Копия");
  ASSERT_TRUE(View().TypingOpen());
  EXPECT_EQ(Line().Text(), "Мой уровень 1 (копия)");
  Rubout(8);
  TypeKeys(" для Ани");
  window->FormKeyDown(TKey::Return);
  EXPECT_TRUE(fs::exists(LevelFile("Мой уровень 1 для Ани")));
  EXPECT_EQ(View().StatusLine().rfind("Мой уровень 1 для Ани · ", 0), 0u) << View().StatusLine();
  EXPECT_EQ(View().Levels().List(),
            (std::vector<std::string>{"Мой уровень 1", "Мой уровень 1 для Ани"}));
  EXPECT_TRUE(ws.Messages.empty());
}

// At the window's least size the open line stands clear of the band's buttons, the status
// line and the proof line, inside the view; leaving the editor closes it.
TEST_F(EditorTyping, TheLineStandsClearOfTheBandAndTheProof) {
  StartLevel();
  PressButton("Сохранить");
  TypeKeys(" и ещё немного букв, до самого предела");
  const THudBox line = Line().Box();
  ASSERT_FALSE(line.Empty());
  EXPECT_GE(line.Left, 0.0f);
  EXPECT_LE(line.Right, static_cast<float>(kViewWidth));
  EXPECT_GE(line.Top, 0.0f);
  EXPECT_LE(line.Bottom, static_cast<float>(kViewHeight));
  const TGLBaseSceneObject* band = window->GLScene.FindSceneObject("dcEditor");
  ASSERT_NE(band, nullptr);
  int others = 0;
  for (int i = 0; i < band->Count(); ++i) {
    const auto* plate = dynamic_cast<const TGLHUDSprite*>(band->Children(i));
    if (!plate || !plate->Visible) continue;
    const THudBox box{plate->Position.x - plate->Width / 2, plate->Position.y - plate->Height / 2,
                      plate->Position.x + plate->Width / 2, plate->Position.y + plate->Height / 2};
    if (box.Left == line.Left && box.Top == line.Top) continue;  // the line's own plate
    ++others;
    EXPECT_FALSE(box.Overlaps(line)) << i;
  }
  EXPECT_EQ(others, 20 + 2);  // every button, the status line and the proof line
  window->FormKeyDown(TKey::Escape);
  PressButton("Сохранить");
  PressButton("Меню");  // no click while typing
  EXPECT_EQ(Game->Mode(), gmEditor);
  Game->ShowMenu();
  EXPECT_FALSE(ws.TextInput);
  EXPECT_EQ(View().Typing(), nullptr);
}

// A long name and a long title keep the status line within the view: the title gives up
// its end first, then the name; the limits, material and sky stay whole.
TEST_F(EditorTyping, LongNamesKeepTheStatusLineInTheView) {
  StartLevel();
  std::string wide;
  for (size_t i = 0; i < 40; ++i) wide += "Ш";
  PressButton("Название");
  TypeKeys(wide + wide);
  window->FormKeyDown(TKey::Return);
  for (int i = 0; i < 2; ++i) PressButton("Небо");  // "Небо на закате", the longest
  const auto plateRight = [&] {
    const TGLBaseSceneObject* band = window->GLScene.FindSceneObject("dcEditor");
    float right = 0.0f;
    for (int i = 0; band && i < band->Count(); ++i)
      if (const auto* plate = dynamic_cast<const TGLHUDSprite*>(band->Children(i)))
        right = std::max(right, plate->Position.x + plate->Width / 2);
    return right;
  };
  EXPECT_NE(View().StatusLine().find("«ШШШ"), std::string::npos) << View().StatusLine();
  EXPECT_LE(plateRight(), static_cast<float>(kViewWidth));
  PressButton("Сохранить");
  Rubout(60);
  TypeKeys(wide);
  window->FormKeyDown(TKey::Return);
  ASSERT_TRUE(fs::exists(LevelFile(wide)));
  const std::string status = View().StatusLine();
  EXPECT_EQ(status.find("«"), std::string::npos) << status;
  EXPECT_EQ(status.rfind("ШШШШШ", 0), 0u) << status;
  EXPECT_NE(status.find("… · Гл 12 · Ф1 8 · Ф2 8 · Камень · Небо на закате"), std::string::npos)
      << status;
  EXPECT_LE(plateRight(), static_cast<float>(kViewWidth));
}

// The status line names the material and the sky as a child reads them.
TEST_F(EditorTyping, TheStatusLineNamesMaterialsInRussian) {
  Open();
  ClickMenu(miEditor);
  EXPECT_NE(View().StatusLine().find(" · Камень · Небо 3"), std::string::npos) << View().StatusLine();
  PressButton("Материал");
  PressButton("Небо");
  EXPECT_NE(View().StatusLine().find(" · Кирпич · Дневное небо"), std::string::npos)
      << View().StatusLine();
}

// Seven items stand in the view, the exit last.
TEST_F(WholeGame, TheMenuHoldsTheEditorAboveTheExit) {
  Open();
  const int count = Game->Menu().Count();
  ASSERT_EQ(count, 7);
  EXPECT_EQ(Game->Menu().GetItem(count - 1)->Tag, miExit);
  EXPECT_EQ(Game->Menu().GetItem(3)->Tag, miEditor);
  const TGameMenuItem& last = *Game->Menu().GetItem(count - 1);
  EXPECT_LE(last.Position.y + last.Height / 2, static_cast<float>(kViewHeight));
}

// Only a left press on an item acts.
class MenuPress : public WholeGame, public ::testing::WithParamInterface<TMouseButton> {};

TEST_P(MenuPress, OtherThanLeftDoesNothing) {
  Open();
  for (int item = 1; item <= Game->Menu().Count(); ++item) {
    ClickMenu(item, GetParam());
    EXPECT_EQ(Game->Mode(), gmMenu) << item;
  }
  EXPECT_FALSE(Game->GameStarted());
  EXPECT_TRUE(ws.Messages.empty());
  EXPECT_EQ(ws.CloseRequests, 0);
  EXPECT_FALSE(fs::exists(folder / "game.ini"));
  ClickMenu(2);  // the same place with the left button starts a game
  EXPECT_EQ(Game->Mode(), gmPlay);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuPress,
                         ::testing::Values(TMouseButton::mbRight, TMouseButton::mbMiddle),
                         [](const auto& info) {
                           return info.param == TMouseButton::mbRight ? "Right" : "Middle";
                         });

TEST_F(WholeGame, AboutItemShowsItsBoxAndStaysInTheMenu) {
  Open();
  ClickMenu(3);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Об игре");
  EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>{false});
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(window->GLCadencer.Enabled());
}

// Новая игра past level 1 asks first; each answer, both for a game under way in this run and
// for one stored by an earlier run. The bests stay whatever is answered.
struct TNewGameAnswer {
  const char* Name;
  std::vector<int> Answers;  // none: Escape
  TGameMode Mode;            // after the answer
  int Level;
};

const TNewGameAnswer kNewGameAnswers[] = {
    {"StartOver", {1}, gmPlay, 1},
    {"ContinueOnReturn", {0}, gmPlay, 3},
    {"StayInTheMenuOnEscape", {}, gmMenu, 3},
};

void PrintTo(const TNewGameAnswer& c, std::ostream* out) { *out << c.Name; }

class NewGamePastLevelOne : public WholeGame,
                            public ::testing::WithParamInterface<TNewGameAnswer> {
 protected:
  // Новая игра answered as the case says; the box and its buttons checked.
  void AskAndAnswer() {
    const size_t before = ws.Messages.size();
    ws.Answers = GetParam().Answers;
    ClickMenu(miNewGame);
    ASSERT_EQ(ws.Messages.size(), before + 1) << "no question";
    const auto& box = ws.Messages.back();
    EXPECT_EQ(box.Text, "Начать сначала? Пройденные уровни и лучшие результаты останутся");
    // Return gives the first button and Escape the last: neither starts over.
    EXPECT_EQ(box.Buttons,
              (std::vector<std::string>{"Продолжить игру", "Начать сначала", "Отмена"}));
    EXPECT_EQ(ws.LoopEnabledDuringBox.back(), false);
    EXPECT_EQ(Game->Mode(), GetParam().Mode);
    EXPECT_EQ(Game->CurrentLevel(), GetParam().Level);
  }
  void ExpectBestsOfLevelsOneAndTwo() {
    EXPECT_NE(Game->BestResults().Find(1), nullptr);
    EXPECT_NE(Game->BestResults().Find(2), nullptr);
  }
  void Exit() {
    if (Game->Mode() == gmPlay) PressMenu();
    ClickMenu(miExit);
    ASSERT_EQ(ws.CloseRequests, 1);
    ws.CloseRequests = 0;
  }
};

TEST_P(NewGamePastLevelOne, AsksAndKeepsTheBests) {
  UseLevels({RowLevel(5), RowLevel(7), RowLevel(2)});
  Open();
  ClickMenu(miNewGame);
  PlayLevel("move move move move light");
  PlayLevel("move move move move move move light");
  PressMenu();
  {
    SCOPED_TRACE("a game under way in this run");
    AskAndAnswer();
    ExpectBestsOfLevelsOneAndTwo();
  }
  Exit();
  EXPECT_EQ(Stored("CurrentLevel"), GetParam().Level);

  if (GetParam().Level == 1) return;  // started over: nothing past level 1 is stored
  window.reset();
  Open();
  {
    SCOPED_TRACE("a game stored by an earlier run");
    AskAndAnswer();
    ExpectBestsOfLevelsOneAndTwo();
  }
  Exit();
  EXPECT_EQ(Stored("CurrentLevel"), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, NewGamePastLevelOne, ::testing::ValuesIn(kNewGameAnswers),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeGame, NewGameStartsAtOnceAtLevelOneAndWithoutAProgressFile) {
  UseLevels({RowLevel(5), RowLevel(7)});
  Open();
  ASSERT_FALSE(fs::exists(folder / "game.ini"));
  ClickMenu(miNewGame);
  EXPECT_EQ(Game->Mode(), gmPlay);
  PressMenu();
  ClickMenu(miNewGame);  // a game under way at level 1
  EXPECT_EQ(Game->Mode(), gmPlay);
  PressMenu();
  ClickMenu(miExit);
  ASSERT_EQ(Stored("CurrentLevel"), 1);

  window.reset();
  Open();
  ClickMenu(miNewGame);  // level 1 stored
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(Game->CurrentLevel(), 1);
  EXPECT_TRUE(ws.Messages.empty());
}

// --- The end of the game --------------------------------------------------------------------

TEST_F(WholeGame, TheLastLevelEndsTheGameAndStartsOver) {
  UseLevels({RowLevel(2), RowLevel(3)});
  TfmMain& w = Open();
  WriteFile("game.ini", "[GAME]\nCurrentLevel=2\nCountCommands=2\n[OTHER]\nKept=1\n");
  StartOver();
  PlayLevel("move light");
  EXPECT_EQ(CountText(), "Всего команд: 2");
  Program("move move light");
  PressRun();
  ASSERT_TRUE(StepUntil([this] { return !ws.Messages.empty(); }));

  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Ты кончил");
  EXPECT_EQ(ws.Messages[0].Text, "Поздравляю чел !! Ты кончил !!");
  EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>{false});
  EXPECT_TRUE(w.GLCadencer.Enabled());
  EXPECT_EQ(Stored("CurrentLevel"), 1);
  EXPECT_EQ(Stored("CountCommands"), 0);
  EXPECT_EQ(TIniFile((folder / "game.ini").string()).ReadInteger("OTHER", "Kept", 0), 1);
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  EXPECT_FALSE(Game->Panel().Root()->Visible);
  EXPECT_FALSE(Game->GameStarted());
  EXPECT_FALSE(Game->Running());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  // The last level stays in view behind the menu, its line too.
  EXPECT_EQ(w.dcBlocks->Count(), 3);
  Step(5);
  EXPECT_EQ(AltText(), "Уровень: 2\r");
  EXPECT_EQ(ws.Messages.size(), 1u);

  ClickMenu(1);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(Game->CurrentLevel(), 1);
  EXPECT_EQ(w.dcBlocks->Count(), 2);
  EXPECT_EQ(CountText(), kRunTexts[0]);
  EXPECT_TRUE(Game->GameStarted());
}

// --- The progress file ----------------------------------------------------------------------

struct TContinueCase {
  const char* Name;
  const char* GameIni;  // nullptr: no file
  int Level;
  const char* CountText;
};

const TContinueCase kContinueCases[] = {
    {"NoFile", nullptr, 1, "Всего команд: 0"},
    {"LevelAndTotal", "[GAME]\nCurrentLevel=3\nCountCommands=12\n", 3, "Всего команд: 12"},
    {"TotalDroppedOnLevelOne", "[GAME]\nCurrentLevel=1\nCountCommands=40\n", 1,
     "Всего команд: 0"},
    {"NoTotal", "[GAME]\nCurrentLevel=4\n", 4, "Всего команд: 0"},
    {"NamesInAnyCase", "[game]\ncurrentlevel=2\nCOUNTCOMMANDS=7\n", 2, "Всего команд: 7"},
    {"LevelThatDoesNotParse", "[GAME]\nCurrentLevel=two\nCountCommands=9\n", 1,
     "Всего команд: 0"},
};

void PrintTo(const TContinueCase& c, std::ostream* out) { *out << c.Name; }

class ContinueFrom : public WholeGame, public ::testing::WithParamInterface<TContinueCase> {};

TEST_P(ContinueFrom, ProgressFile) {
  if (GetParam().GameIni) WriteFile("game.ini", GetParam().GameIni);
  Open();
  ClickMenu(1);
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_TRUE(Game->GameStarted());
  EXPECT_EQ(Game->CurrentLevel(), GetParam().Level);
  EXPECT_EQ(CountText(), GetParam().CountText);
  Step();
  EXPECT_EQ(AltText(), "Уровень: " + std::to_string(GetParam().Level) + "\r");
  EXPECT_TRUE(ws.Messages.empty());
  EXPECT_EQ(fs::exists(folder / "game.ini"), GetParam().GameIni != nullptr);  // reading writes nothing
}

INSTANTIATE_TEST_SUITE_P(Files, ContinueFrom, ::testing::ValuesIn(kContinueCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Level files by number, whatever number the progress file holds.
struct TLevelFileCase {
  const char* Name;
  int Level;
  const char* FileName;
};

const TLevelFileCase kLevelFileCases[] = {
    {"Nine", 9, "Level09.level"},   {"Ten", 10, "Level10.level"},
    {"Hundred", 100, "Level100.level"},
};

void PrintTo(const TLevelFileCase& c, std::ostream* out) { *out << c.Name; }

class StoredLevel : public WholeGame, public ::testing::WithParamInterface<TLevelFileCase> {};

TEST_P(StoredLevel, LoadsItsNumberedFile) {
  UseLevels({});
  WriteFile(fs::path("levels") / GetParam().FileName, RowLevel(4));
  WriteFile("game.ini", "[GAME]\nCurrentLevel=" + std::to_string(GetParam().Level) +
                            "\nCountCommands=3\n");
  TfmMain& w = Open();
  ClickMenu(1);
  EXPECT_TRUE(ws.Messages.empty());
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(w.dcBlocks->Count(), 4);
  EXPECT_EQ(CountText(), "Всего команд: 3");
  Step();
  EXPECT_EQ(AltText(), "Уровень: " + std::to_string(GetParam().Level) + "\r");
}

INSTANTIATE_TEST_SUITE_P(Numbers, StoredLevel, ::testing::ValuesIn(kLevelFileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A stored level whose file is missing: only the level right after the last of the
// consecutive files 1, 2, 3, ... is the end of the game; a level below 1 is level 1; any
// other goes back to the highest level below it that has a file, and says which file is
// missing. The progress file stays as it is until the next save.
struct TMissingLevelCase {
  const char* Name;
  std::vector<int> Files;  // level numbers with a file
  int Stored;
  int Loaded;           // 0: the end of the game
  int MissingShown;     // the level whose file the box names; 0: no box
};

const TMissingLevelCase kMissingLevelCases[] = {
    {"ZeroIsLevelOne", {1, 2}, 0, 1, 0},
    {"NegativeIsLevelOne", {1, 2}, -7, 1, 0},
    {"GapGoesBackToTheLevelBelow", {1, 2, 3, 5, 7}, 6, 5, 6},
    {"AboveTheGapGoesBackToTheHighestBelow", {1, 2, 3, 5, 6}, 9, 6, 9},
    {"BeyondTheLastGoesBackToTheLast", {1, 2, 3}, 21, 3, 21},
    {"RightAfterTheLastEndsTheGame", {1, 2, 3}, 4, 0, 0},
};

void PrintTo(const TMissingLevelCase& c, std::ostream* out) { *out << c.Name; }

class MissingStoredLevel : public WholeGame,
                           public ::testing::WithParamInterface<TMissingLevelCase> {};

TEST_P(MissingStoredLevel, IsEndOrStepBack) {
  const TMissingLevelCase& c = GetParam();
  UseLevels({});
  for (int n : c.Files)
    WriteFile(fs::path("levels") / ExtractFileName(LevelFileName(n)), RowLevel(n + 1));
  WriteFile(fs::path("levels") / "Level00.level", RowLevel(8));  // no level's file
  const std::string stored =
      "[GAME]\nCurrentLevel=" + std::to_string(c.Stored) + "\nCountCommands=30\n";
  WriteFile("game.ini", stored);
  TfmMain& w = Open();
  ClickMenu(1);
  if (c.Loaded == 0) {
    ASSERT_EQ(ws.Messages.size(), 1u);
    EXPECT_EQ(ws.Messages[0].Caption, "Ты кончил");
    EXPECT_EQ(Stored("CurrentLevel"), 1);
    EXPECT_EQ(Game->Mode(), gmMenu);
    return;
  }
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(Game->CurrentLevel(), c.Loaded);
  EXPECT_EQ(w.dcBlocks->Count(), c.Loaded + 1);
  EXPECT_EQ(CountText(), c.Loaded == 1 ? "Всего команд: 0" : "Всего команд: 30");
  if (c.MissingShown == 0) {
    EXPECT_TRUE(ws.Messages.empty());
  } else {
    ASSERT_EQ(ws.Messages.size(), 1u);
    EXPECT_EQ(ws.Messages[0].Text,
              "Нет файла уровня " + DataPath(LevelFileName(c.MissingShown)) +
                  ". Загружен уровень " + std::to_string(c.Loaded) + ".");
    EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>{false});
  }
  EXPECT_EQ(FileText(folder / "game.ini"), stored);
}

INSTANTIATE_TEST_SUITE_P(Files, MissingStoredLevel, ::testing::ValuesIn(kMissingLevelCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The shipped levels: a stored level far beyond them goes back to the last of them and
// keeps the progress file; the next exit saves the level that was played.
TEST_F(WholeGame, StoredLevelWithoutItsFileGoesBackToTheLastLevel) {
  const std::string stored = "[GAME]\nCurrentLevel=210\nCountCommands=300\n";
  WriteFile("game.ini", stored);
  int last = 1;
  while (FileExists(LevelFile(last + 1))) ++last;
  Open();
  ClickMenu(1);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_NE(ws.Messages[0].Text.find("Level210.level"), std::string::npos) << ws.Messages[0].Text;
  EXPECT_EQ(Game->Mode(), gmPlay);
  EXPECT_EQ(Game->CurrentLevel(), last);
  EXPECT_EQ(CountText(), "Всего команд: 300");
  EXPECT_EQ(FileText(folder / "game.ini"), stored);

  PressMenu();
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(Stored("CurrentLevel"), last);
  EXPECT_EQ(Stored("CountCommands"), 300);
}

// Leaving before any level was played keeps the stored progress byte for byte, by the
// menu's exit and by the window's close button alike.
enum class TBeforeExit { Nothing, AboutBox, UnplayableLevel };
const char* const kBeforeExitNames[] = {"AtOnce", "AfterTheAboutBox", "AfterAnUnplayableLevel"};

class ExitWithoutPlaying : public WholeGame,
                           public ::testing::WithParamInterface<std::tuple<TBeforeExit, bool>> {};

TEST_P(ExitWithoutPlaying, LeavesTheProgressFileAsItIs) {
  const auto [before, closeButton] = GetParam();
  const std::string stored = "[GAME]\r\nCurrentLevel=5\r\nCountCommands=30\r\n";
  WriteFile("game.ini", stored);
  if (before == TBeforeExit::UnplayableLevel) {
    WriteFile(fs::path("levels") / "Level05.level", "garbage");
  }
  TfmMain& w = Open();
  if (before == TBeforeExit::AboutBox) ClickMenu(3);
  if (before == TBeforeExit::UnplayableLevel) {
    ClickMenu(1);
    ASSERT_EQ(Game->Mode(), gmMenu);
  }
  if (closeButton)
    w.FormCloseQuery();
  else
    ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(FileText(folder / "game.ini"), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitWithoutPlaying,
    ::testing::Combine(::testing::Values(TBeforeExit::Nothing, TBeforeExit::AboutBox,
                                         TBeforeExit::UnplayableLevel),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(kBeforeExitNames[static_cast<int>(std::get<0>(info.param))]) +
             (std::get<1>(info.param) ? "ByCloseButton" : "ByMenu");
    });

// The window's close button is the exit action: it saves what was played, then closes.
TEST_F(WholeGame, CloseButtonSavesThenCloses) {
  TfmMain& w = Open();
  ClickMenu(2);
  PlayLevel("move move move light");
  w.FormCloseQuery();
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(Stored("CurrentLevel"), 2);
  EXPECT_EQ(Stored("CountCommands"), 4);
}

// A save that fails says so, naming the file and the reason, with the frame loop held,
// and never keeps the player in: they may try again (here after mending the file while the
// box is open), quit without saving, or stay; the same from the menu and the close button.
// Each failure is also kept in the warning log.
enum TSaveAnswer { kRetry, kQuitWithoutSaving, kStay };

struct TFailedSaveCase {
  const char* Name;
  std::vector<int> Answers;
  bool MendWhileBoxIsOpen;  // the file is made writable before the first answer
  size_t Boxes;
  bool Closes;
};

const TFailedSaveCase kFailedSaveCases[] = {
    {"Stay", {kStay}, false, 1, false},
    {"QuitWithoutSaving", {kQuitWithoutSaving}, false, 1, true},
    {"RetryFailsAgainThenStay", {kRetry, kStay}, false, 2, false},
    {"RetryAfterMending", {kRetry}, true, 1, true},
};

void PrintTo(const TFailedSaveCase& c, std::ostream* out) { *out << c.Name; }

class FailedSave : public WholeGame,
                   public ::testing::WithParamInterface<std::tuple<TFailedSaveCase, bool>> {};

TEST_P(FailedSave, IsSaidWithAWayOut) {
  const auto& [c, byCloseButton] = GetParam();
  const fs::path file = folder / "game.ini";
  WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (c.MendWhileBoxIsOpen)
    ws.WhileChoiceIsOpen = [&] { fs::permissions(file, fs::perms::owner_all); };
  ws.Answers = c.Answers;
  WarningLog::Clear();
  TfmMain& w = Open();
  ClickMenu(2);
  PlayLevel("move move move light");
  if (byCloseButton) {
    w.FormCloseQuery();
  } else {
    PressMenu();
    ClickMenu(4);
  }
  EXPECT_EQ(ws.CloseRequests, c.Closes ? 1 : 0);
  ASSERT_EQ(ws.Messages.size(), c.Boxes);
  const std::string prefix = "Не удалось сохранить игру в файл " + file.string() + ":\n";
  for (const auto& box : ws.Messages) {
    EXPECT_EQ(box.Caption, "Ошибка");
    EXPECT_EQ(box.Text.substr(0, prefix.size()), prefix) << box.Text;
    EXPECT_GT(box.Text.size(), prefix.size()) << "no reason given";
    EXPECT_EQ(box.Buttons,
              (std::vector<std::string>{"Повторить", "Выйти без сохранения", "Отмена"}));
  }
  EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>(c.Boxes, false));
  EXPECT_TRUE(w.GLCadencer.Enabled());
  EXPECT_EQ(Stored("CurrentLevel"), c.MendWhileBoxIsOpen ? 2 : 1);
  EXPECT_EQ(WarningsStartingWith(file.string() + ": progress not saved"), 1)
      << "a failure is logged (a repeated one once)";
  fs::permissions(file, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Exits, FailedSave,
                         ::testing::Combine(::testing::ValuesIn(kFailedSaveCases),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "ByCloseButton" : "ByMenu");
                         });

// A progress file that can't be read at start is said once, at the first frame, in a box
// and in the warning log. It is written over only when the player says so in that box,
// and is then kept beside under another name; otherwise the exit's save fails and says so.
struct TUnreadableCase {
  const char* Name;
  std::function<void(const fs::path&)> Make;
};

const TUnreadableCase kUnreadableCases[] = {
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
    {"TooLarge",
     [](const fs::path& file) {
       std::ofstream(file, std::ios::binary) << "[GAME]\nCurrentLevel=7\nCountCommands=9\n";
       fs::resize_file(file, 20u << 20);
     }},
};

void PrintTo(const TUnreadableCase& c, std::ostream* out) { *out << c.Name; }

class UnreadableProgress
    : public WholeGame,
      public ::testing::WithParamInterface<std::tuple<TUnreadableCase, bool>> {};

TEST_P(UnreadableProgress, IsSaidOnceAndWrittenOverOnlyWhenThePlayerSaysSo) {
  const auto& [c, overwrite] = GetParam();
  const fs::path file = folder / "game.ini";
  c.Make(file);
  const bool wasFolder = fs::is_directory(file);
  const auto size = wasFolder ? 0 : fs::file_size(file);
  ws.Answers = {overwrite ? 0 : 1};
  WarningLog::Clear();
  TfmMain& w = Open();
  Step(3);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Ошибка");
  EXPECT_NE(ws.Messages[0].Text.find(file.string()), std::string::npos) << ws.Messages[0].Text;
  EXPECT_EQ(ws.Messages[0].Buttons, (std::vector<std::string>{"Сохранять поверх", "Не сохранять"}));
  EXPECT_EQ(WarningsStartingWith(file.string() + ": cannot read the progress"), 1);

  ClickMenu(1);  // Continue starts afresh
  EXPECT_EQ(Game->CurrentLevel(), 1);
  PlayLevel("move move move light");
  w.FormCloseQuery();
  if (overwrite) {
    EXPECT_EQ(ws.Messages.size(), 1u);
    EXPECT_EQ(ws.CloseRequests, 1);
    EXPECT_EQ(Stored("CurrentLevel"), 2);
    const fs::path aside = folder / "game.ini.unreadable";
    EXPECT_EQ(fs::is_directory(aside), wasFolder);
    if (!wasFolder) {
      EXPECT_EQ(fs::file_size(aside), size);
    }
  } else {
    ASSERT_EQ(ws.Messages.size(), 2u);
    EXPECT_EQ(ws.Messages[1].Buttons.size(), 3u) << "the failed-save box";
    EXPECT_EQ(ws.CloseRequests, 0);
    EXPECT_EQ(fs::is_directory(file), wasFolder);
    if (!wasFolder) {
      EXPECT_EQ(fs::file_size(file), size);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableProgress,
                         ::testing::Combine(::testing::ValuesIn(kUnreadableCases),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "WrittenOver" : "Kept");
                         });

// A signal (a logout, a shutdown) ends the session as the exit does, with nobody to answer
// a box: what was played is saved; before any game nothing is written; a failed save is
// said in the warning log only.
struct TEndOfSessionCase {
  const char* Name;
  bool Played;
  bool ReadOnlyFile;
  int StoredLevel;  // -12345: no file
};

const TEndOfSessionCase kEndOfSessionCases[] = {
    {"AfterALevel", true, false, 2},
    {"BeforeAnyGame", false, false, -12345},
    {"WithAFailedSave", true, true, 1},
};

void PrintTo(const TEndOfSessionCase& c, std::ostream* out) { *out << c.Name; }

class EndOfSession : public WholeGame, public ::testing::WithParamInterface<TEndOfSessionCase> {};

TEST_P(EndOfSession, SavesAsTheExitDoesWithoutABox) {
  const TEndOfSessionCase& c = GetParam();
  const fs::path file = folder / "game.ini";
  if (c.ReadOnlyFile) {
    WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n");
    fs::permissions(file, fs::perms::owner_read);
  }
  WarningLog::Clear();
  TfmMain& w = Open();
  if (c.Played) {
    ClickMenu(2);
    PlayLevel("move move move light");
  }
  w.FormEndSession();
  EXPECT_TRUE(ws.Messages.empty());
  EXPECT_EQ(Stored("CurrentLevel"), c.StoredLevel);
  const std::vector<std::string> log = WarningLog::Lines();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [&](const std::string& l) { return l.find("progress not saved") != std::string::npos; }),
            c.ReadOnlyFile ? 1 : 0);
  if (c.ReadOnlyFile) fs::permissions(file, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfSession, ::testing::ValuesIn(kEndOfSessionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A second copy of the game keeping its progress in the same folder is said once.
TEST_F(WholeGame, SecondCopyOnTheSameProgressIsSaidOnce) {
  const TFolderLock firstCopy(folder.string());
  Open();
  Step(3);
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Внимание");
  EXPECT_NE(ws.Messages[0].Text.find((folder / "game.ini").string()), std::string::npos);
  ClickMenu(2);
  Step(3);
  EXPECT_EQ(ws.Messages.size(), 1u);
}

// A level file that can't be played is said in a box naming it and in the warning log;
// the game goes back to the menu and the progress file is not touched.
struct TUnplayableCase {
  const char* Name;
  std::string Text;
  bool ReachedByPlaying;  // level 2 after level 1, else level 1 by New game
};

const TUnplayableCase kUnplayableCases[] = {
    {"Garbage", std::string("\x01\xfe\0zz\x7f[BLOCK1]\nCount=3", 22), false},
    {"Empty", "", false},
    {"NoLamp", RowLevel(4, {}), false},
    {"LampsThatCancelOut", RowLevel(4, {2, 2}), true},
};

void PrintTo(const TUnplayableCase& c, std::ostream* out) { *out << c.Name; }

class UnplayableLevel : public WholeGame, public ::testing::WithParamInterface<TUnplayableCase> {};

TEST_P(UnplayableLevel, IsSaidAndTheMenuComesBack) {
  const TUnplayableCase& c = GetParam();
  if (c.ReachedByPlaying)
    UseLevels({RowLevel(2), c.Text});
  else
    UseLevels({c.Text, RowLevel(2)});
  const std::string stored = "[GAME]\nCurrentLevel=2\nCountCommands=20\n";
  WriteFile("game.ini", stored);
  WarningLog::Clear();
  TfmMain& w = Open();
  StartOver();
  if (c.ReachedByPlaying) {
    Program("move light");
    PressRun();
    ASSERT_TRUE(StepUntil([this] { return !ws.Messages.empty(); }));
  }
  const std::string file = DataPath(LevelFileName(c.ReachedByPlaying ? 2 : 1));
  ASSERT_EQ(ws.Messages.size(), 1u);
  EXPECT_EQ(ws.Messages[0].Caption, "Ошибка");
  EXPECT_EQ(ws.Messages[0].Text, "Не удалось загрузить уровень из файла " + file + ".");
  EXPECT_EQ(ws.LoopEnabledDuringBox, std::vector<bool>{false});
  EXPECT_TRUE(w.GLCadencer.Enabled());
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_FALSE(Game->GameStarted());
  EXPECT_EQ(WarningsStartingWith(file + ": "), 1);
  EXPECT_EQ(FileText(folder / "game.ini"), stored);

  // Continue reads the stored progress again (level 2: played, or said again).
  ClickMenu(1);
  EXPECT_EQ(Game->CurrentLevel(), 2);
  EXPECT_EQ(Game->Mode(), c.ReachedByPlaying ? gmMenu : gmPlay);
  EXPECT_EQ(ws.Messages.size(), c.ReachedByPlaying ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayableLevel, ::testing::ValuesIn(kUnplayableCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Where the program folder can't be written (an installed game), the progress goes to the
// user's data folder and is read from there on the next start; a writable program folder
// wins. Running as the super-user, the test gives up its rights while the game runs.
class ReadOnlyProgramFolder {
 public:
  explicit ReadOnlyProgramFolder(const fs::path& folder) : FFolder(folder) {
    ::chmod(FFolder.c_str(), 0555);
    if (::geteuid() == 0) FWasRoot = ::seteuid(kNobody) == 0;
  }
  ~ReadOnlyProgramFolder() {
    if (FWasRoot) {
      EXPECT_EQ(::seteuid(0), 0);
    }
    ::chmod(FFolder.c_str(), 0755);
  }
  ReadOnlyProgramFolder(const ReadOnlyProgramFolder&) = delete;
  ReadOnlyProgramFolder& operator=(const ReadOnlyProgramFolder&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  fs::path FFolder;
  bool FWasRoot = false;
};

// Sets an environment variable for a test's length (unset when value is nullptr).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (FOld) ::setenv(FName, FOld->c_str(), 1); else ::unsetenv(FName);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

struct TProgressPlaceCase {
  const char* Name;
  bool ProgramFolderWritable;
  bool XdgSet;          // else the default under HOME
  const char* Written;  // relative to the test folder
};

const TProgressPlaceCase kProgressPlaceCases[] = {
    {"WritableProgramFolder", true, true, "program/game.ini"},
    {"ReadOnlyToXdgDataHome", false, true, "xdg/korvalin3d/game.ini"},
    {"ReadOnlyToHomeLocalShare", false, false, "home/.local/share/korvalin3d/game.ini"},
};

void PrintTo(const TProgressPlaceCase& c, std::ostream* out) { *out << c.Name; }

class ProgressPlace : public WholeGame, public ::testing::WithParamInterface<TProgressPlaceCase> {
 protected:
  void SetUp() override {
    WholeGame::SetUp();
    program = folder / "program";
    fs::create_directories(program);
    for (const char* dir : {"levels", "gui", "models", "textures"})
      fs::rename(folder / dir, program / dir);
    SetProgramFolder(program.string() + "/");
    for (const char* dir : {"xdg", "home"}) {
      fs::create_directories(folder / dir);
      fs::permissions(folder / dir, fs::perms::all);  // writable when the test gives up root
    }
  }
  // One run of the program: New game, level 1 played, exit; or Continue.
  void PlayFirstLevelAndExit() {
    std::optional<ReadOnlyProgramFolder> readOnly;
    if (!GetParam().ProgramFolderWritable) readOnly.emplace(program);
    Open();
    ClickMenu(2);
    PlayLevel("move move move light");
    PressMenu();
    ClickMenu(4);
    window.reset();
  }
  int ContinuedLevel() {
    std::optional<ReadOnlyProgramFolder> readOnly;
    if (!GetParam().ProgramFolderWritable) readOnly.emplace(program);
    Open();
    ClickMenu(1);
    const int level = Game->CurrentLevel();
    window.reset();
    return level;
  }
  fs::path program;
};

TEST_P(ProgressPlace, SavedAndReadWhereItCanBeWritten) {
  const TProgressPlaceCase& c = GetParam();
  const std::string xdg = (folder / "xdg").string(), home = (folder / "home").string();
  ScopedEnv xdgEnv("XDG_DATA_HOME", c.XdgSet ? xdg.c_str() : nullptr);
  ScopedEnv homeEnv("HOME", home.c_str());
  // A progress file in the user's folder that a writable program folder must not read.
  if (c.ProgramFolderWritable) {
    fs::create_directories(folder / "xdg" / "korvalin3d");
    WriteFile(fs::path("xdg") / "korvalin3d" / "game.ini", "[GAME]\nCurrentLevel=3\n");
  }

  PlayFirstLevelAndExit();
  ASSERT_EQ(ws.CloseRequests, 1) << (ws.Messages.empty() ? "" : ws.Messages[0].Text);
  const fs::path written = folder / c.Written;
  EXPECT_EQ(TIniFile(written.string()).ReadInteger("GAME", "CurrentLevel", 0), 2);
  EXPECT_EQ(TIniFile(written.string()).ReadInteger("GAME", "CountCommands", 0), 4);
  if (!c.ProgramFolderWritable) {
    EXPECT_FALSE(fs::exists(program / "game.ini"));
  }

  EXPECT_EQ(ContinuedLevel(), 2);  // the next start reads it from there
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgressPlace, ::testing::ValuesIn(kProgressPlaceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeGame, ExitSavesTheProgressAndClosesTheWindow) {
  Open();
  WriteFile("game.ini", "[OTHER]\nKept=1\n");
  ClickMenu(2);
  PlayLevel("move move move light");
  PressMenu();
  EXPECT_EQ(ws.CloseRequests, 0);
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(Stored("CurrentLevel"), 2);
  EXPECT_EQ(Stored("CountCommands"), 4);
  EXPECT_EQ(TIniFile((folder / "game.ini").string()).ReadInteger("OTHER", "Kept", 0), 1);
}

TEST_F(WholeGame, FailedSaveKeepsTheWindowOpen) {
  fs::create_directory(folder / "game.ini");
  WriteFile(fs::path("game.ini") / "inside", "kept");
  Open();
  ClickMenu(2);
  PressMenu();
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 0);
  EXPECT_TRUE(fs::is_directory(folder / "game.ini"));
  std::ifstream inside(folder / "game.ini" / "inside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inside), {}), "kept");
  // The game goes on: the menu still works.
  ClickMenu(1);
  EXPECT_EQ(Game->Mode(), gmPlay);
}

// The end of the game goes on to the menu when the reset progress cannot be written (and
// says so); the old content stays where it was.
TEST_F(WholeGame, FailedSaveAtTheEndOfTheGameStillShowsTheMenu) {
  UseLevels({RowLevel(1, {1})});
  fs::create_directory(folder / "game.ini");
  WriteFile(fs::path("game.ini") / "inside", "kept");
  Open();
  ClickMenu(2);
  Program("light");
  PressRun();  // completes the only level at once
  ASSERT_EQ(ws.Messages.size(), 2u);  // the congratulation, then the failed save
  EXPECT_EQ(ws.Messages[0].Caption, "Ты кончил");
  EXPECT_EQ(ws.Messages[1].Caption, "Ошибка");
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_FALSE(Game->GameStarted());
  EXPECT_TRUE(fs::is_directory(folder / "game.ini"));
  EXPECT_TRUE(fs::exists(folder / "game.ini" / "inside"));
}

// --- How runs end ---------------------------------------------------------------------------

struct TRunEndCase {
  const char* Name;
  std::string Level;
  const char* Main;
  bool CompletesWithinThePress;
  bool Completes;
  TBoardCell RobotAtTheEnd;  // when not completed
  int LitAtTheEnd;
};

const TRunEndCase kRunEndCases[] = {
    {"LightsOnly", RowLevel(1, {1}), "light", true, true, {}, 0},
    {"LightThenUnlight", RowLevel(4), "move move move light light", false, false, {4, 1}, 0},
    {"SomeLampsLeftOff", RowLevel(5, {3, 5}), "move move light", false, false, {3, 1}, 1},
    {"LitBeforeTheLastCommand", RowLevel(4), "move move move light left", false, true, {}, 0},
    {"EmptyProgram", RowLevel(4), "", false, false, {1, 1}, 0},
};

void PrintTo(const TRunEndCase& c, std::ostream* out) { *out << c.Name; }

class RunEnd : public WholeGame, public ::testing::WithParamInterface<TRunEndCase> {};

TEST_P(RunEnd, CompletesOnlyWhenTheQueueRunsOutWithEveryLampLit) {
  const TRunEndCase& c = GetParam();
  UseLevels({c.Level, RowLevel(2)});
  Open();
  ClickMenu(2);
  Write(Game->Panel().MainArea(), c.Main);
  PressRun();
  EXPECT_EQ(Game->CurrentLevel() == 2, c.CompletesWithinThePress);
  ASSERT_TRUE(StepUntil([] { return Game->Queue().size() <= 1; }));
  if (!c.CompletesWithinThePress) {
    EXPECT_EQ(Game->CurrentLevel(), 1) << "completed before the last command";
  }
  StepUntil([] { return Game->Queue().empty() && !Game->Robot().Busy(); });
  Step();
  EXPECT_EQ(Game->CurrentLevel() == 2, c.Completes);
  if (c.Completes) return;

  // The robot waits where the program left it, the run still going.
  EXPECT_TRUE(Game->Running());
  EXPECT_TRUE(Game->Panel().RunButton()->FState);
  EXPECT_EQ(BotCell(), c.RobotAtTheEnd);
  EXPECT_EQ(LitLamps(), c.LitAtTheEnd);
  Step(50);
  EXPECT_EQ(BotCell(), c.RobotAtTheEnd);

  // The next press stops it: back on the start, every lamp off.
  PressRun();
  EXPECT_FALSE(Game->Running());
  EXPECT_EQ(BotCell(), (TBoardCell{1, 1}));
  EXPECT_EQ(LitLamps(), 0);
  EXPECT_EQ(Game->CurrentLevel(), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, RunEnd, ::testing::ValuesIn(kRunEndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Watching a run: pause and step, the lamps line, the cross, the camera --------------------

// The robot on a one-block stack at (1, 1) facing +X, the ground beside it: a move there is
// refused. The lamp stands far off.
const char* const kLedgeLevel =
    "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=1\nCountLights=1\n"
    "[BLOCK1]\nCount=1\nX=1\nY=1\n[LIGHT1]\nX=6\nY=6\n";

// The keys pause and step the run; while paused the robot's animation stands still too.
TEST_F(WholeGame, KeysPauseAndStepTheRunAndThePauseFreezesTheRobot) {
  UseLevels({RowLevel(4, {2, 4}), RowLevel(2)});
  TfmMain& w = Open();
  ClickMenu(2);
  Program("move light move move light");

  w.FormKeyDown(TKey::S);  // a run waiting at its first command
  Step(50);
  EXPECT_TRUE(Game->Running());
  EXPECT_TRUE(Game->Paused());
  EXPECT_EQ(BotCell(), (TBoardCell{1, 1}));
  EXPECT_EQ(Game->Queue().size(), 5u);

  w.FormKeyDown(TKey::Right);  // the first move
  ASSERT_TRUE(StepUntil([] { return !Game->Robot().Busy(); }));
  Step(50);
  EXPECT_EQ(BotCell(), (TBoardCell{2, 1}));
  EXPECT_EQ(Game->Queue().size(), 4u);
  w.FormKeyDown(TKey::S);  // the light, at once
  EXPECT_EQ(LitLamps(), 1);
  EXPECT_EQ(Game->Queue().size(), 3u);

  w.FormKeyDown(TKey::Space);
  Step(3);
  ASSERT_TRUE(Game->Robot().Busy());
  const TGLActor& model = *Game->Robot().Actor();
  const double frameBefore = model.CurrentFrame();
  Step();
  ASSERT_NE(model.CurrentFrame(), frameBefore) << "the walk animates while the run goes";
  w.FormKeyDown(TKey::Space);
  const glm::vec3 held = Game->Robot().Carrier()->Position;
  const double heldFrame = model.CurrentFrame();
  Step(100);
  EXPECT_EQ(Game->Robot().Carrier()->Position, held);
  EXPECT_EQ(model.CurrentFrame(), heldFrame);
  EXPECT_EQ(Game->Queue().size(), 3u);

  w.FormKeyDown(TKey::Space);
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));
  EXPECT_FALSE(Game->Paused());
}

// The shipped panel's pause and step buttons: a step starts the run waiting at its first
// command, each further step carries out one command, and pause/resume lets it go on.
TEST_F(WholeGame, ThePanelsPauseAndStepButtonsDriveTheRun) {
  Open();
  ClickMenu(2);
  Program("move move move light");
  TInterfaceButton* pause = ActionButton(gaPauseOrResume);
  TInterfaceButton* step = ActionButton(gaStep);
  ASSERT_TRUE(pause && step);
  EXPECT_EQ(pause->MaterialName, "pause.png");

  Click(*step);
  EXPECT_TRUE(Game->Panel().RunButton()->FState);
  EXPECT_EQ(pause->MaterialName, "resume.png");
  Click(*step);
  ASSERT_TRUE(StepUntil([] { return !Game->Robot().Busy(); }));
  Step(50);
  EXPECT_EQ(BotCell(), (TBoardCell{5, 3}));
  EXPECT_EQ(Game->Queue().size(), 3u);
  EXPECT_EQ(AltText(), "Уровень: 1\rctMove - ctMove - ctLight");

  Click(*pause);
  EXPECT_EQ(pause->MaterialName, "pause.png");
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));
}

// A run that falls short says how many lamps are lit, until it is stopped.
TEST_F(WholeGame, AShortRunSaysHowManyLampsAreLit) {
  UseLevels({RowLevel(5, {3, 5}), RowLevel(2)});
  Open();
  ClickMenu(2);
  const TGLHUDText& line = *Game->Lamps().Text();
  Program("move move light");
  PressRun();
  Step();
  EXPECT_FALSE(line.Visible);
  ASSERT_TRUE(StepUntil([] { return Game->Queue().empty(); }));
  EXPECT_TRUE(line.AbsoluteVisible());
  EXPECT_EQ(line.Text, "Горит 1 из 2 ламп");
  Step(100);
  EXPECT_TRUE(line.AbsoluteVisible());
  PressRun();
  EXPECT_FALSE(line.Visible);
}

// The lines over the view in the states that stack them: the completion banner over the
// next level with the lamps line of a run started at once, the targets, the level text and
// the frame rate; then the hint, whose numbers end the banner. No two boxes meet, and
// every line stays above the panel.
TEST_F(WholeGame, TheLinesOverTheViewNeverOverlap) {
  UseLevels({RowLevel(2), RowLevel(5, {3, 5})});
  Open();
  ClickMenu(2);
  PlayLevel("move light");
  Game->WaitForTargets();
  Program("light");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Lamps().Shown(); }));

  const TGameInterface& panel = Game->Panel();
  const TSuccessBanner& banner = *panel.Banner();
  struct TLine {
    std::string Name;
    THudBox Box;
  };
  const auto spriteBox = [](const TGLHUDSprite& s) {
    return THudBox{s.Position.x - s.Width / 2, s.Position.y - s.Height / 2,
                   s.Position.x + s.Width / 2, s.Position.y + s.Height / 2};
  };
  const auto shownLines = [&] {
    std::vector<TLine> lines;
    const auto add = [&](const std::string& name, const TGLHUDText& text) {
      if (text.AbsoluteVisible()) lines.push_back({name, THudLines::TextBox(text)});
    };
    add("frame rate", *window->textFPS);
    add("level text", *window->textAlt);
    add("lamps line", *Game->Lamps().Text());
    add("targets", *panel.TargetsText());
    if (banner.Plate()->AbsoluteVisible()) lines.push_back({"banner", spriteBox(*banner.Plate())});
    if (const TGLDummyCube* numbers = Game->Hint().Numbers())
      for (int i = 0; i < numbers->Count(); ++i)
        add("hint number " + std::to_string(i + 1),
            *static_cast<const TGLHUDText*>(numbers->Children(i)));
    return lines;
  };
  const float panelTop = panel.IconsArea()->Position.y - panel.IconsArea()->Height / 2;
  const auto expectApart = [&](const std::vector<TLine>& lines) {
    for (const TLine& line : lines) {
      EXPECT_FALSE(line.Box.Empty()) << line.Name;
      EXPECT_GE(line.Box.Left, 0.0f) << line.Name;
      EXPECT_LE(line.Box.Right, float(kViewWidth)) << line.Name;
      EXPECT_LT(line.Box.Bottom, panelTop) << line.Name << " reaches into the panel";
    }
    for (size_t a = 0; a < lines.size(); ++a)
      for (size_t b = a + 1; b < lines.size(); ++b)
        EXPECT_FALSE(lines[a].Box.Overlaps(lines[b].Box)) << lines[a].Name << " / " << lines[b].Name;
  };

  ASSERT_TRUE(banner.Plate()->AbsoluteVisible()) << "the banner is over already";
  std::vector<TLine> lines = shownLines();
  EXPECT_EQ(lines.size(), 5u);
  expectApart(lines);
  // Inside the banner the title, the stars and the lines stand one below the other.
  std::vector<TLine> parts;
  for (const TGLHUDText* text : {banner.Title(), banner.Line(), banner.Result()})
    parts.push_back({text->Text, THudLines::TextBox(*text)});
  for (int i = 0; i < TSuccessBanner::MostStars; ++i)
    parts.push_back({"star " + std::to_string(i + 1), spriteBox(*banner.Star(i))});
  expectApart(parts);

  Game->DoAction(gaHint);
  Step();
  ASSERT_TRUE(Game->Hint().Visible());
  EXPECT_FALSE(banner.Plate()->AbsoluteVisible());
  lines = shownLines();
  EXPECT_EQ(lines.size(), 6u);  // the frame rate, the level, the lamps, the targets, two lamps
  expectApart(lines);
}

// The lines the game adds are drawn in the level line's font, outlined, with capitals at
// least 12 pixels high at 916 x 625 (counted on the rasterised glyph, not the font size).
TEST_F(WholeGame, TheAddedLinesUseTheLevelLinesFontLargeEnoughAndOutlined) {
  Open();
  ClickMenu(2);
  const TGameInterface& panel = Game->Panel();
  const TGLHUDText* lines[] = {Game->Lamps().Text(), panel.TargetsText(), panel.BannerText(),
                               panel.BannerLineText(), panel.Banner()->Result()};
  for (const TGLHUDText* line : lines) {
    ASSERT_NE(line->BitmapFont, nullptr);
    EXPECT_EQ(line->BitmapFont->Family(), window->bfTahome.Family());
    EXPECT_GE(CapitalHeight(*line->BitmapFont), 12);
    EXPECT_GT(line->OutlineColor.a, 0.0f);
  }
  // The described texts keep their font; the outline only rings them.
  for (const TGLHUDText* text : {window->textFPS, window->textAlt}) {
    EXPECT_EQ(text->BitmapFont, &window->bfTahome);
    EXPECT_EQ(text->ModulateColor, glm::vec4(1.0f));
    EXPECT_GT(text->OutlineColor.a, 0.0f);
  }
}

// A refused move takes no time and leaves a red cross on the cell ahead for a second.
TEST_F(WholeGame, ARefusedMoveIsMarkedOnTheCellAhead) {
  UseLevels({kLedgeLevel, RowLevel(2)});
  Open();
  ClickMenu(2);
  Program("move light");
  PressRun();
  const TGLDummyCube& cross = *Game->Marks().Refused();
  EXPECT_TRUE(cross.AbsoluteVisible());
  EXPECT_TRUE(Game->Queue().empty());
  EXPECT_EQ(BotCell(), (TBoardCell{1, 1}));
  EXPECT_NEAR(cross.AbsolutePosition().x, 2.0f, 1e-5);
  EXPECT_NEAR(cross.AbsolutePosition().z, 1.0f, 1e-5);
  EXPECT_EQ(Game->Lamps().Text()->Text, "Горит 0 из 1 лампы");
  Step(45);
  EXPECT_TRUE(cross.Visible);
  Step(10);
  EXPECT_FALSE(cross.Visible);
  // Opaque and over the robot and the board, as the heading arrow is.
  for (const TGLDummyCube* mark : {&cross, const_cast<const TGLDummyCube*>(Game->Marks().Arrow())}) {
    const TGLLibMaterial* look = window->libMaterials.Find(mark->Children(0)->MaterialName);
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->OnTop);
    EXPECT_EQ(look->Blending, TBlendingMode::bmOpaque);
  }
}

// Home and a double right-click bring the play camera back, whatever the drags and the wheel
// did, and leave the run as it goes.
TEST_F(WholeGame, HomeAndADoubleRightClickBringTheBoardBackIntoView) {
  TfmMain& w = Open();
  ClickMenu(2);
  const glm::vec3 start = w.GLCamera->Position;
  Program("move move move light");
  PressRun();
  Step(5);
  auto lookAway = [&] {
    w.GLSceneViewerMouseDown(TMouseButton::mbRight, ssRight, 400, 300);
    w.GLSceneViewerMouseMove(ssRight, 250, 380);
    w.GLSceneViewerMouseUp(TMouseButton::mbRight, 0, 250, 380);
    w.FormMouseWheel(0, 600, 250, 380);
    ASSERT_GT(glm::length(w.GLCamera->Position - start), 1.0f);
  };
  for (const bool key : {true, false}) {
    SCOPED_TRACE(key ? "Home" : "double right-click");
    lookAway();
    const glm::vec3 robot = Game->Robot().Carrier()->Position;
    const size_t queue = Game->Queue().size();
    if (key) {
      w.FormKeyDown(TKey::Home);
    } else {
      w.GLSceneViewerMouseDown(TMouseButton::mbRight, ssRight, 250, 380);
      w.GLSceneViewerMouseUp(TMouseButton::mbRight, 0, 250, 380);
      w.GLSceneViewerMouseDown(TMouseButton::mbRight, ssRight | ssDouble, 250, 380);
      w.GLSceneViewerMouseUp(TMouseButton::mbRight, 0, 250, 380);
    }
    EXPECT_EQ(w.GLCamera->Position, start);
    EXPECT_EQ(Game->Robot().Carrier()->Position, robot);
    EXPECT_EQ(Game->Queue().size(), queue);
    EXPECT_TRUE(Game->Running());
    Step(5);
  }
}

// --- Window sizes -----------------------------------------------------------------------------

struct TRect {
  float Left, Top, Right, Bottom;
};

// Where a sprite is drawn in the window: its view rectangle through the window's fit.
TRect WindowRect(const TfmMain& w, const TGLHUDSprite& s) {
  const TViewFit fit = w.GLSceneViewer.Fit();
  const glm::vec2 half(s.Width / 2, s.Height / 2);
  const glm::vec2 a = fit.ToWindow(glm::vec2(s.Position) - half);
  const glm::vec2 b = fit.ToWindow(glm::vec2(s.Position) + half);
  return {a.x, a.y, b.x, b.y};
}

void ExpectRect(const TRect& got, const TRect& expected, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.Left, expected.Left, 0.01f);
  EXPECT_NEAR(got.Top, expected.Top, 0.01f);
  EXPECT_NEAR(got.Right, expected.Right, 0.01f);
  EXPECT_NEAR(got.Bottom, expected.Bottom, 0.01f);
}

struct TWindowSizeCase {
  const char* Name;
  int Width, Height;
  TRect FirstMainSlot;   // 38 x 38 at (12, 537) in the view
  TRect LastF2Slot;      // 38 x 38 at (582, 579)
  TRect FirstMenuItem;   // 300 x 52 at (308, 196)
};

// Scaled by min(width / 916, height / 625): centred across a wider window, against the
// bottom of a taller one.
const TWindowSizeCase kWindowSizeCases[] = {
    {"Described", 916, 625, {12, 537, 50, 575}, {582, 579, 620, 617}, {308, 196, 608, 248}},
    {"Twice", 1832, 1250, {24, 1074, 100, 1150}, {1164, 1158, 1240, 1234},
     {616, 392, 1216, 496}},
    {"FullHd", 1920, 1080, {189.312f, 927.936f, 254.976f, 993.6f},
     {1174.272f, 1000.512f, 1239.936f, 1066.176f}, {700.8f, 338.688f, 1219.2f, 428.544f}},
    {"Hd720", 1280, 720, {126.208f, 618.624f, 169.984f, 662.4f},
     {782.848f, 667.008f, 826.624f, 710.784f}, {467.2f, 225.792f, 812.8f, 285.696f}},
    {"FourByThree", 1024, 768, {13.415f, 669.624f, 55.895f, 712.105f},
     {650.62f, 716.576f, 693.1f, 759.057f}, {344.314f, 288.419f, 679.686f, 346.550f}},
};

class WindowSize : public WholeGame, public ::testing::WithParamInterface<TWindowSizeCase> {};

// The panel and the menu where the table puts them, and the mouse at a scaled slot's or
// item's centre, in window pixels, lands on that slot or item.
TEST_P(WindowSize, PanelAndMenuScaleAndClicksLandWhereTheyAreDrawn) {
  const TWindowSizeCase& c = GetParam();
  TfmMain& w = Open();
  Resize(c.Width, c.Height);
  TGameMenuItem* lastItem = Game->Menu().GetItem(Game->Menu().Count() - 1);
  ASSERT_NE(lastItem, nullptr);
  ExpectRect(WindowRect(w, *Game->Menu().GetItem(0)), c.FirstMenuItem, "menu item 1");
  const auto [mx, my] = Centre(*lastItem);
  MouseMove(0, mx, my);
  EXPECT_EQ(Game->Menu().SelectedItem(), lastItem);

  ClickMenu(2);
  ASSERT_EQ(Game->Mode(), gmPlay);
  TInterfaceButton* first = Game->Panel().MainArea()->Buttons(0);
  TInterfaceArea* f2 = Game->Panel().Function2Area();
  TInterfaceButton* last = f2->Buttons(f2->ButtonCount() - 1);
  ExpectRect(WindowRect(w, *first), c.FirstMainSlot, "main slot 1");
  ExpectRect(WindowRect(w, *last), c.LastF2Slot, "the last slot of function 2");
  Drag(*Icon(ctJump), *first);
  Drag(*Icon(ctLight), *last);
  EXPECT_EQ(first->FCommand, ctJump);
  EXPECT_EQ(last->FCommand, ctLight);
  EXPECT_EQ(Game->Panel().MainArea()->Buttons(1)->FCommand, ctNone);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSize, ::testing::ValuesIn(kWindowSizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A player who makes the window larger plays level 1 with the mouse in it; the windowed
// size goes into the progress file's settings and comes back at the next start.
TEST_F(WholeGame, ResizedWindowPlaysLevelOneAndKeepsItsSize) {
  Open();
  Resize(1280, 720);
  ClickMenu(2);
  ASSERT_EQ(Game->Mode(), gmPlay);
  PlayLevel("move move move light");
  EXPECT_EQ(Game->CurrentLevel(), 2);
  window->FormResize(1920, 1080, 1920, 1080, true);  // fullscreen: not the size to keep
  window->FormFullscreenToggled(true);
  PressMenu();
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  const TIniFile ini((folder / "game.ini").string());
  EXPECT_EQ(ini.ReadInteger("SETTINGS", "WindowWidth", 0), 1280);
  EXPECT_EQ(ini.ReadInteger("SETTINGS", "WindowHeight", 0), 720);
  EXPECT_EQ(ini.ReadInteger("SETTINGS", "Fullscreen", 0), 1);

  window.reset();
  const TfmMain::TWindowState again = Open().StoredWindowState();
  EXPECT_EQ(again.Width, 1280);
  EXPECT_EQ(again.Height, 720);
  EXPECT_TRUE(again.Fullscreen);
}

// Nothing changed, nothing kept: a start at the stored size writes no settings.
TEST_F(WholeGame, UnchangedWindowWritesNoSettings) {
  TfmMain& w = Open();
  w.FormResize(916, 625, 916, 625, false);
  ClickMenu(4);
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_FALSE(fs::exists(folder / "game.ini"));
}


// --- Why a run fell short ---------------------------------------------------------------------

// A board with the robot on (1, 1) facing Heading (1 +X, 3 -X), stacks of Blocks
// ({x, y, count}) and lamps on Lamps ({x, y}), in the file's order.
std::string FaultBoard(int heading, const std::vector<std::array<int, 3>>& blocks,
                       const std::vector<std::array<int, 2>>& lamps) {
  std::string text = "[GENERAL]\nBlockMaterialName=Grass\nSkyMaterialName=Sky3\nStartPosX=1\n"
                     "StartPosY=1\nBotNumDirection=" + std::to_string(heading) +
                     "\nCountBlocks=" + std::to_string(blocks.size()) +
                     "\nCountLights=" + std::to_string(lamps.size()) + "\n";
  for (size_t i = 0; i < blocks.size(); ++i)
    text += "[BLOCK" + std::to_string(i + 1) + "]\nCount=" + std::to_string(blocks[i][2]) +
            "\nX=" + std::to_string(blocks[i][0]) + "\nY=" + std::to_string(blocks[i][1]) + "\n";
  for (size_t i = 0; i < lamps.size(); ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(lamps[i][0]) +
            "\nY=" + std::to_string(lamps[i][1]) + "\n";
  return text;
}

struct TFaultCase {
  const char* Name;
  std::string Level;
  const char* Main;
  const char* F1;
  std::string Sentence;
  std::vector<TSlotPlace> Marked;     // the slots framed, from the main program down
  std::vector<std::string> Numbers;   // over the dark lamps, in the level's order of them
};

const TFaultCase kFaultCases[] = {
    {"MoveIntoAHigherBlock", FaultBoard(1, {{4, 1, 1}}, {{4, 1}}), "move move move", "",
     "Шаг 3: впереди блок выше — нужен Прыжок", {{paMain, 2}}, {}},
    {"MoveDownALedge", FaultBoard(1, {{1, 1, 1}, {2, 1, 1}}, {{3, 1}}), "move move light", "",
     "Шаг 2: впереди ниже — Вперёд ходит только по ровному, прыгни", {{paMain, 1}}, {}},
    {"MoveOverTheEdge", FaultBoard(3, {}, {{2, 1}}), "move", "",
     "Шаг 1: впереди край поля — дальше идти некуда", {{paMain, 0}}, {}},
    {"JumpTooHigh", FaultBoard(1, {{2, 1, 2}}, {{2, 1}}), "jump", "",
     "Шаг 1: впереди слишком высоко — Прыжок берёт только один блок", {{paMain, 0}}, {}},
    {"JumpOnLevelGround", FaultBoard(1, {}, {{2, 1}}), "jump", "",
     "Шаг 1: впереди ровно — по ровному ходят Вперёд, а не Прыжком", {{paMain, 0}}, {}},
    {"JumpOverTheEdge", FaultBoard(3, {}, {{2, 1}}), "right jump", "",
     "Шаг 2: впереди край поля — прыгать некуда", {{paMain, 1}}, {}},
    {"LightWithoutALamp", FaultBoard(1, {}, {{2, 1}}), "move move light", "",
     "Шаг 3: здесь нет лампы — Свет включай на лампе", {{paMain, 2}}, {}},
    {"LightPutsTheLampOut", FaultBoard(1, {}, {{2, 1}}), "move light light", "",
     "Лампа погасла: Свет второй раз на той же клетке", {{paMain, 2}}, {}},
    // The file lists the far lamp first; the hint lights the near one first and numbers it 1.
    {"OneLampDark", FaultBoard(1, {}, {{5, 1}, {3, 1}}), "move move light", "",
     "Программа кончилась, а лампа 2 не горит", {}, {"2"}},
    {"LampsDark", FaultBoard(1, {}, {{2, 1}, {3, 1}, {4, 1}}), "left", "",
     "Программа кончилась, а лампы 1, 2 и 3 не горят", {}, {"1", "2", "3"}},
    // A light without a lamp, then a move refused: only the first is said.
    {"OnlyTheFirstIsSaid", FaultBoard(1, {{4, 1, 1}}, {{4, 1}}), "light f1", "move move move",
     "Шаг 1: здесь нет лампы — Свет включай на лампе", {{paMain, 0}}, {}},
    // Through a call: the call's slot and the command's own slot in the function.
    {"MoveUpInAFunction", FaultBoard(1, {{4, 1, 1}}, {{4, 1}}), "f1", "move move move",
     "Шаг 3: впереди блок выше — нужен Прыжок", {{paMain, 0}, {paFunction1, 2}}, {}},
};

void PrintTo(const TFaultCase& c, std::ostream* out) { *out << c.Name; }

class RunFault : public WholeGame, public ::testing::WithParamInterface<TFaultCase> {
 protected:
  static std::vector<TSlotPlace> Framed() {
    std::vector<TSlotPlace> places;
    for (const TInterfaceButton* slot : Game->Panel().FaultMarks()) {
      TSlotPlace place;
      EXPECT_TRUE(slot->SlotPlace(place));
      places.push_back(place);
    }
    return places;
  }
  static std::vector<std::string> LampNumbers() {
    std::vector<std::string> numbers;
    if (const TGLDummyCube* group = Game->Aids().LampNumbers().Numbers())
      for (int i = 0; i < group->Count(); ++i)
        numbers.push_back(static_cast<const TGLHUDText*>(group->Children(i))->Text);
    return numbers;
  }
};

// The first thing that went wrong is said, its slots framed, the dark lamps numbered; the
// lamps line says what it always said. All of it stays until the next edit.
TEST_P(RunFault, IsSaidInASentenceWithItsSlotFramed) {
  const TFaultCase& c = GetParam();
  UseLevels({c.Level, RowLevel(2)});
  Open();
  ClickMenu(2);
  Game->WaitForTargets();
  Program(c.Main, c.F1);
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().empty() && !Game->Robot().Busy(); }));
  Step();
  ASSERT_EQ(Game->CurrentLevel(), 1);
  const TFaultLine& line = Game->Faults().Line();
  EXPECT_TRUE(line.Text()->AbsoluteVisible());
  EXPECT_EQ(line.Text()->Text, c.Sentence);
  EXPECT_EQ(Framed(), c.Marked);
  for (size_t i = 0; i < c.Marked.size(); ++i)
    EXPECT_TRUE(Game->Panel().Cues()->FaultFrame(static_cast<int>(i)).Visible()) << i;
  EXPECT_EQ(LampNumbers(), c.Numbers);
  const TLevel& board = Game->Board();
  EXPECT_EQ(Game->Lamps().Text()->Text,
            TLampsLine::LampsText(board.LitLampCount(), board.LampCount()));

  Step(200);
  EXPECT_EQ(line.Text()->Text, c.Sentence);
  EXPECT_TRUE(line.Plate()->AbsoluteVisible());
  // The next edit takes it all away (and, the run having run out, ends the run).
  Drag(*Icon(ctLight), *Game->Panel().Function2Area()->Buttons(0));
  EXPECT_FALSE(line.Plate()->Visible);
  EXPECT_TRUE(Framed().empty());
  EXPECT_TRUE(LampNumbers().empty());
  EXPECT_FALSE(Game->Running());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// After a run has run out with a lamp dark, the first edit ends it as the run button
// would (the robot on its start, the lamps off, the lines and marks gone), so that the next
// press of the run button runs the new program at once.
TEST_F(WholeGame, AnEditAfterARunHasRunOutEndsItAndOnePressRunsTheNewProgram) {
  UseLevels({RowLevel(4, {2, 4}), RowLevel(2)});
  Open();
  ClickMenu(2);
  Program("move light move");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().empty() && !Game->Robot().Busy(); }));
  ASSERT_TRUE(Game->Running());
  ASSERT_EQ(LitLamps(), 1);
  ASSERT_TRUE(Game->Lamps().Shown());

  Drag(*Icon(ctMove), *Game->Panel().MainArea()->Buttons(3));
  EXPECT_FALSE(Game->Running());
  EXPECT_FALSE(Game->Panel().RunButton()->FState);
  EXPECT_EQ(BotCell(), (TBoardCell{1, 1}));
  EXPECT_EQ(LitLamps(), 0);
  EXPECT_FALSE(Game->Lamps().Shown());
  EXPECT_FALSE(Game->Faults().Line().Shown());

  Drag(*Icon(ctLight), *Game->Panel().MainArea()->Buttons(4));
  PressRun();  // one press: the new program runs
  EXPECT_TRUE(Game->Running());
  ASSERT_TRUE(StepUntil([] { return Game->CurrentLevel() == 2; }));
}

// The longest sentence of the table, on its plate above the panel: inside the view, clear of
// the panel and of every line over the view, and the plate opaque, so that the words are read
// against it whatever the board shows.
TEST_F(WholeGame, TheFaultSentenceStandsClearOfTheLinesAndThePanel) {
  UseLevels({FaultBoard(1, {{1, 1, 1}, {2, 1, 1}}, {{3, 1}}), RowLevel(2)});
  Open();
  ClickMenu(2);
  Program("move move");
  PressRun();
  ASSERT_TRUE(StepUntil([] { return Game->Queue().empty() && !Game->Robot().Busy(); }));
  const TFaultLine& fault = Game->Faults().Line();
  ASSERT_TRUE(fault.Plate()->AbsoluteVisible());
  const TGLHUDSprite& plate = *fault.Plate();
  const THudBox box{plate.Position.x - plate.Width / 2, plate.Position.y - plate.Height / 2,
                    plate.Position.x + plate.Width / 2, plate.Position.y + plate.Height / 2};
  const THudBox words = THudLines::TextBox(*fault.Text());
  EXPECT_TRUE(words.Left >= box.Left && words.Right <= box.Right && words.Top >= box.Top &&
              words.Bottom <= box.Bottom);
  const TGameInterface& panel = Game->Panel();
  EXPECT_GE(box.Left, 0.0f);
  EXPECT_LE(box.Right, float(kViewWidth));
  EXPECT_LT(box.Bottom, panel.IconsArea()->Position.y - panel.IconsArea()->Height / 2);
  for (const TGLHUDText* line :
       {window->textFPS, window->textAlt, Game->Lamps().Text(), panel.TargetsText()}) {
    ASSERT_TRUE(line->AbsoluteVisible()) << line->Text;
    EXPECT_FALSE(box.Overlaps(THudLines::TextBox(*line))) << line->Text;
  }
  EXPECT_EQ(plate.ModulateColor.a, 1.0f);
  const TGLLibMaterial* look = window->libMaterials.Find(plate.MaterialName);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->Blending, TBlendingMode::bmOpaque);
}

// --- The panel's rough edges ----------------------------------------------------------------

// A row level whose main program has only Main open slots, the rest padlocked.
std::string RowLevelWithMainSlots(int length, int main) {
  std::string text = RowLevel(length);
  text.insert(text.find('\n') + 1, "MainSlots=" + std::to_string(main) + "\n");
  return text;
}

TEST_F(WholeGame, EscapeInPlayGoesBackToTheMenuAsTheMenuButtonDoes) {
  TfmMain& w = Open();
  ClickMenu(miNewGame);
  Program("move move");
  PressRun();
  w.FormKeyDown(TKey::Escape);
  EXPECT_EQ(Game->Mode(), gmMenu);
  EXPECT_TRUE(Game->Menu().Visible());
  EXPECT_FALSE(Game->Panel().Root()->Visible);
  EXPECT_TRUE(Game->Running());  // the run goes on behind the menu, as after Меню
  ClickMenu(miContinue);
  EXPECT_EQ(Game->Mode(), gmPlay);
  TArrCommands main;
  Game->Panel().GetMainCommands(main);
  EXPECT_EQ(main, Commands("move move"));
}

// A press or a drop that changes nothing says why in the line above the panel, until the
// next edit.
TEST_F(WholeGame, APadlockDropAndRestoringWithNothingKeptSayWhy) {
  UseLevels({RowLevelWithMainSlots(5, 2), RowLevel(2)});
  Open();
  ClickMenu(miNewGame);
  const TFaultLine& line = Game->Faults().Line();
  TInterfaceArea* main = Game->Panel().MainArea();

  Click(*ActionButton(gaRestoreProgram));
  EXPECT_TRUE(line.Shown());
  EXPECT_EQ(line.Text()->Text, TGame::NothingToRestoreText);
  Drag(*Icon(ctMove), *main->Buttons(0));
  EXPECT_FALSE(line.Shown()) << "an edit takes the line away";

  Drag(*Icon(ctMove), *main->Buttons(2));  // padlocked
  EXPECT_TRUE(line.Shown());
  EXPECT_EQ(line.Text()->Text, TGame::LockedSlotText);
  EXPECT_TRUE(Game->Panel().Cues()->Refusing());
  TArrCommands program;
  Game->Panel().GetMainCommands(program);
  EXPECT_EQ(program, Commands("move"));
  Drag(*Icon(ctMove), *main->Buttons(1));
  EXPECT_FALSE(line.Shown());

  // With a program run on the level, Прошлая gives it back and says nothing.
  PressRun();
  PressReset();  // stops the run and empties the areas
  Click(*ActionButton(gaRestoreProgram));
  Game->Panel().GetMainCommands(program);
  EXPECT_EQ(program, Commands("move move"));
  EXPECT_FALSE(line.Shown());
}

// While a command is dragged, the open slot under the pointer is framed; a padlocked slot,
// the palette and the end of the drag take the frame away.
TEST_F(WholeGame, TheSlotADropWouldFillIsLitWhileDragging) {
  UseLevels({RowLevelWithMainSlots(5, 2), RowLevel(2)});
  Open();
  ClickMenu(miNewGame);
  const TSlotFrame& frame = Game->Panel().Cues()->DropTargetFrame();
  TInterfaceArea* main = Game->Panel().MainArea();
  const auto [ix, iy] = Centre(*Icon(ctMove));
  MouseMove(0, ix, iy);
  MouseDown(TMouseButton::mbLeft, ssLeft, ix, iy);
  EXPECT_FALSE(frame.Visible()) << "over the palette";
  for (const int slot : {0, 1}) {
    const auto [x, y] = Centre(*main->Buttons(slot));
    MouseMove(ssLeft, x, y);
    EXPECT_TRUE(frame.Visible()) << slot;
    EXPECT_EQ(frame.Target(), main->Buttons(slot));
  }
  const auto [lx, ly] = Centre(*main->Buttons(2));
  MouseMove(ssLeft, lx, ly);
  EXPECT_FALSE(frame.Visible()) << "over a padlock";
  const auto [x1, y1] = Centre(*main->Buttons(1));
  MouseMove(ssLeft, x1, y1);
  MouseUp(TMouseButton::mbLeft, 0, x1, y1);
  EXPECT_FALSE(frame.Visible()) << "after the drop";
  EXPECT_EQ(main->Buttons(1)->FCommand, ctMove);
  MouseMove(0, x1 + 1, y1);
  EXPECT_FALSE(frame.Visible()) << "moved without a drag";
}

}  // namespace
