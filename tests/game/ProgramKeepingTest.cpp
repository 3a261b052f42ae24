// What the player made is kept: the program store's file (read back, damaged lines left
// out), the undo history, and in the controller the program last run brought back after a
// load, a replay starting with the best program, undo across Сброс, clearing one area, an
// edit ending a held run, and the speed of watching.
#include "bot/uBot.h"
#include "game/ControllerFixture.h"
#include "menu/LevelSelect.h"
#include "game/ProgramHistory.h"
#include "game/ProgramKeeper.h"
#include "game/ProgressFile.h"
#include "game/RunControl.h"
#include "platform/IniFile.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace paneltest {
namespace {

namespace fs = std::filesystem;

const TAreaSlots kProgram = {{{ctMove, ctNone, ctRotateCW}, {ctLight}, {}}};

// --- The file --------------------------------------------------------------------------------

TEST(ProgramFile, WhatIsWrittenReadsBackTheSame) {
  TProgramFile file;
  file[3].Last = kProgram;
  file[12].Best = TKeptProgram{{{{ctF1, ctF1}, {ctMove, ctJump, ctLight}, {}}}, 5, 8};
  file[12].Last = TAreaSlots{{{ctF2}, {}, {ctLight}}};
  int skipped = 0;
  const TProgramFile read =
      ParseProgramFile(ProgramFileText(file), [&](int, const std::string&) { ++skipped; });
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(read, file);
}

struct TDamagedCase {
  const char* Name;
  const char* Text;
  int SkippedLine;  // the line said to be left out
  bool LastKept;    // level 1's last program still read
};

const TDamagedCase kDamaged[] = {
    {"unknown word", "[Level1]\nMain=move fly\n", 2, false},
    {"unknown key", "[Level1]\nMain=move\nColour=red\n", 3, true},
    {"not a level", "[Levels]\nMain=move\n[Level1]\nMain=light\n", 1, true},
    {"level zero", "[Level0]\nMain=move\n", 1, false},
    {"key before any section", "Main=move\n[Level1]\nMain=light\n", 1, true},
    {"no equals sign", "[Level1]\nMain move\nFunction1=light\n", 2, true},
    {"best without counts", "[Level1]\nMain=move\nBestMain=move\n", 3, true},
    {"count not a number", "[Level1]\nMain=move\nBestSlots=x\n", 3, true},
    {"too many slots", "[Level1]\nMain=move\nFunction2=" 
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
     "move\n", 3, true},
};

class DamagedProgramFile : public ::testing::TestWithParam<TDamagedCase> {};

TEST_P(DamagedProgramFile, LeavesOutWhatCantBeReadAndSaysWhere) {
  const TDamagedCase& c = GetParam();
  std::vector<int> lines;
  const TProgramFile file =
      ParseProgramFile(c.Text, [&](int line, const std::string&) { lines.push_back(line); });
  EXPECT_EQ(lines, std::vector<int>{c.SkippedLine});
  const auto level = file.find(1);
  EXPECT_EQ(level != file.end() && level->second.Last.has_value(), c.LastKept);
  if (level != file.end()) {
    EXPECT_FALSE(level->second.Best.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProgramFile, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

class ProgramStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("korvalin-programs-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = (folder / "programs.ini").string();
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  std::string file;
};

// A better completion replaces the best, a worse one does not; a level another copy kept
// meanwhile stays in the file.
TEST_F(ProgramStoreTest, KeepsTheBetterBestAndOtherCopiesLevels) {
  TProgramStore a(file), b(file);
  ASSERT_TRUE(a.KeepCompletion(2, {kProgram, 4, 9}));
  ASSERT_TRUE(a.KeepCompletion(2, {TAreaSlots{{{ctMove}, {}, {}}}, 4, 10}));
  ASSERT_TRUE(b.KeepLast(7, kProgram));
  ASSERT_TRUE(a.KeepCompletion(2, {TAreaSlots{{{ctLight}, {}, {}}}, 3, 12}));
  const TProgramStore read(file);
  ASSERT_NE(read.Find(2), nullptr);
  EXPECT_EQ(read.Find(2)->Best, (TKeptProgram{TAreaSlots{{{ctLight}, {}, {}}}, 3, 12}));
  ASSERT_NE(read.Find(7), nullptr);
  EXPECT_EQ(read.Find(7)->Last, kProgram);
}

// A file that can't be read (here a folder) is not written over; the failure is said once
// in the warning log and the game goes on.
TEST_F(ProgramStoreTest, AnUnreadableFileIsNotWrittenOver) {
  fs::create_directory(file);
  TProgramStore store(file);
  EXPECT_EQ(store.Find(1), nullptr);
  EXPECT_FALSE(store.KeepLast(1, kProgram));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_NE(store.Find(1), nullptr) << "this run still has it";
}

// --- The history -----------------------------------------------------------------------------

TEST(ProgramHistory, StepsBackAndForthAndLetsTheOldestGo) {
  TProgramHistory history;
  const TAreaSlots empty{};
  history.Begin(empty);
  EXPECT_FALSE(history.Undo());
  history.Record(kProgram);
  history.Record(kProgram);  // no change, no step
  EXPECT_EQ(history.UndoSteps(), 1);
  EXPECT_EQ(history.Undo(), empty);
  EXPECT_EQ(history.Redo(), kProgram);
  EXPECT_FALSE(history.Redo());
  // A new edit after an undo lets the redo steps go.
  history.Undo();
  history.Record(TAreaSlots{{{ctLight}, {}, {}}});
  EXPECT_EQ(history.RedoSteps(), 0);
  // Put before the present state: the first undo brings it.
  history.Begin(empty);
  history.PutBefore(kProgram);
  EXPECT_EQ(history.Undo(), kProgram);
  EXPECT_EQ(history.Redo(), empty);
  // At least MaxSteps steps are kept.
  history.Begin(empty);
  for (int i = 1; i <= TProgramHistory::MaxSteps + 50; ++i)
    history.Record(TAreaSlots{{TArrCommands(static_cast<size_t>(i % 6 + 1), ctMove),
                               TArrCommands(static_cast<size_t>(i / 6 % 4), ctLight), {}}});
  EXPECT_EQ(history.UndoSteps(), TProgramHistory::MaxSteps);
}

// --- In the controller --------------------------------------------------------------------

// Start (1, 1) facing +X, the lamp four cells ahead.
const char* const kRowLevel =
    "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\nCountLights=1\n"
    "[LIGHT1]\nX=5\nY=1\n";
const TArrCommands kRowProgram = {ctMove, ctMove, ctMove, ctMove, ctLight};

class KeepingGame : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    WriteFile("gui\\interface.ini", StandardLayout());
    WriteFile("levels\\Level01.level", kRowLevel);
    WriteFile("levels\\Level02.level", kFollowingLevel);
  }
  void Write(const TArrCommands& commands) {
    for (size_t i = 0; i < commands.size(); ++i) Put(commands[i], Main(static_cast<int>(i)));
  }
  TArrCommands MainSlots() const { return FGame->Panel().AreaSlots()[paMain]; }
  static TArrCommands Filled(const TArrCommands& slots) {
    TArrCommands filled;
    for (TCommandType c : slots)
      if (c != ctNone) filled.push_back(c);
    return filled;
  }
  void Run() { FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y); }
  // Frames until the level changes; kMostFrames when it never does.
  int PlayToTheNextLevel() {
    const int level = FGame->CurrentLevel();
    int frame = 0;
    while (frame < kMostFrames && FGame->CurrentLevel() == level) {
      FGame->Progress(kFrame, 0);
      ++frame;
    }
    return frame;
  }
};

// A run on level 1, a new start of the game and Continue: the areas are empty as a load
// leaves them; one undo (Ctrl+Z) brings the program back, redo empties them again, and the
// restore action brings it back too.
TEST_F(KeepingGame, TheProgramLastRunComesBackAfterALoad) {
  MakeGame().NewGame();
  Write({ctMove, ctMove});
  Run();
  ASSERT_TRUE(FGame->Running());
  FGame->DoAction(gaSaveAndQuit);
  MakeGame().ContinueGame();
  ASSERT_EQ(FGame->CurrentLevel(), 1);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
  FGame->KeyDown(TKey::Undo);
  EXPECT_EQ(Filled(MainSlots()), (TArrCommands{ctMove, ctMove}));
  FGame->KeyDown(TKey::Redo);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
  FGame->DoAction(gaRestoreProgram);
  EXPECT_EQ(Filled(MainSlots()), (TArrCommands{ctMove, ctMove}));
  // The icons' pictures come with the commands.
  EXPECT_EQ(FGame->Panel().MainArea()->Buttons(0)->MaterialName,
            FGame->Panel().IconsArea()->Buttons(0)->MaterialName);
}

// Сброс empties every area as before; undo brings the program back. Each drop is a step.
TEST_F(KeepingGame, UndoBringsBackWhatResetEmptied) {
  MakeGame().NewGame();
  Write({ctMove, ctLight});
  FGame->DoAction(gaReset);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
  FGame->KeyDown(TKey::Undo);
  EXPECT_EQ(Filled(MainSlots()), (TArrCommands{ctMove, ctLight}));
  FGame->KeyDown(TKey::Undo);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{ctMove});
  FGame->KeyDown(TKey::Redo);
  FGame->KeyDown(TKey::Redo);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
}

// A right click on an area's caption empties that area only, as one step.
TEST_F(KeepingGame, ARightClickOnACaptionClearsThatArea) {
  MakeGame().NewGame();
  Write({ctMove});
  Put(ctLight, F1(0));
  FGame->MouseDown(TMouseButton::mbRight, ssRight, 100, 405);  // "Главная"'s caption
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
  EXPECT_EQ(Filled(FGame->Panel().AreaSlots()[paFunction1]), TArrCommands{ctLight});
  FGame->MouseDown(TMouseButton::mbRight, ssRight, 100, 450);  // a slot: no clearing
  FGame->KeyDown(TKey::Undo);
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{ctMove});
}

// An edit while the run is held ends the run (as the run button would), so that the trace
// never lights slots that show other commands; a run going on is left alone.
TEST_F(KeepingGame, AnEditWhileTheRunIsHeldEndsTheRun) {
  MakeGame().NewGame();
  Write({ctMove, ctMove});
  FGame->DoAction(gaStep);
  ASSERT_TRUE(FGame->Running());
  ASSERT_TRUE(FGame->Paused());
  Put(ctLight, Main(2));
  EXPECT_FALSE(FGame->Running());
  EXPECT_TRUE(FGame->Panel().TraceMarks().empty());
  EXPECT_EQ(Filled(MainSlots()), (TArrCommands{ctMove, ctMove, ctLight}));
  Run();
  ASSERT_TRUE(FGame->Running());
  Put(ctLight, Main(3));
  EXPECT_TRUE(FGame->Running());
}

// The best program of a completed level is kept, and a replay starts with it.
TEST_F(KeepingGame, AReplayStartsWithTheBestProgram) {
  MakeGame().NewGame();
  Write(kRowProgram);
  Run();
  ASSERT_LT(PlayToTheNextLevel(), kMostFrames);
  FGame->ShowLevelSelect();
  // The tile's detail tells the best program.
  const TGLHUDSprite* tile = FGame->LevelSelect().Tile(1);
  ASSERT_NE(tile, nullptr);
  FGame->MouseMove(0, static_cast<int>(tile->Position.x), static_cast<int>(tile->Position.y));
  ASSERT_NE(FGame->LevelSelect().DetailText(), nullptr);
  EXPECT_NE(FGame->LevelSelect().DetailText()->Text.find(
                "Лучшая программа: 5 ячеек, 5 команд\rГлавная: вперёд, вперёд, вперёд, вперёд, свет"),
            std::string::npos)
      << FGame->LevelSelect().DetailText()->Text;
  FGame->StartReplay(1);
  ASSERT_EQ(FGame->ReplayLevel(), 1);
  EXPECT_EQ(Filled(MainSlots()), kRowProgram);
  // The game's own level starts empty, with its last program (none yet) one undo away.
  FGame->ContinueGame();
  EXPECT_EQ(Filled(MainSlots()), TArrCommands{});
}

// At x2 and x4 the same run takes a half and a quarter of the game time of x1 (to within
// a frame per command: each command ends on a frame).
TEST_F(KeepingGame, TheSpeedOfWatchingDividesTheRunsTime) {
  int frames[5] = {};
  for (int speed : {1, 2, 4}) {
    SCOPED_TRACE(speed);
    MakeGame().NewGame();
    while (FGame->Speed() != speed) FGame->DoAction(gaSpeed);
    Write(kRowProgram);
    Run();
    frames[speed] = PlayToTheNextLevel();
    ASSERT_LT(frames[speed], kMostFrames);
  }
  const int commands = static_cast<int>(kRowProgram.size());
  for (int speed : {2, 4}) {
    EXPECT_LE(frames[speed] * speed, frames[1] + commands * speed) << speed;
    EXPECT_GE(frames[speed] * speed, frames[1] - commands * speed) << speed;
  }
}

// + and - step the speed, kept at x1 and x4; the speed button goes round; the choice is
// kept in the progress file's settings and read at the next start.
TEST_F(KeepingGame, TheSpeedIsKeptInTheProgressFile) {
  MakeGame().NewGame();
  EXPECT_EQ(FGame->Speed(), 1);
  FGame->KeyDown(TKey::Slower);
  EXPECT_EQ(FGame->Speed(), 1);
  FGame->KeyDown(TKey::Faster);
  EXPECT_EQ(FGame->Speed(), 2);
  FGame->KeyDown(TKey::Faster);
  FGame->KeyDown(TKey::Faster);
  EXPECT_EQ(FGame->Speed(), 4);
  FGame->DoAction(gaSpeed);
  EXPECT_EQ(FGame->Speed(), 1);
  FGame->DoAction(gaSpeed);
  FGame->DoAction(gaSpeed);
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_EQ(TIniFile(FGame->ProgressFile()).ReadInteger("SETTINGS", "Speed", 0), 4);
  EXPECT_EQ(MakeGame().Speed(), 4);
  EXPECT_EQ(FGame->Robot().SpeedFactor(), 4);
}

// A speed set in the menu before any game keeps the stored level.
TEST_F(KeepingGame, ASettingSavedBeforeAGameKeepsTheStoredLevel) {
  MakeGame().NewGame();
  Write(kRowProgram);
  Run();
  ASSERT_LT(PlayToTheNextLevel(), kMostFrames);
  FGame->DoAction(gaSaveAndQuit);
  MakeGame();
  FGame->KeyDown(TKey::Faster);  // the menu: no key acts
  EXPECT_EQ(FGame->Speed(), 1);
  FGame->KeepSetting(TGame::SpeedSetting, 2);
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_EQ(TIniFile(FGame->ProgressFile()).ReadInteger("GAME", "CurrentLevel", 0), 2);
}

}  // namespace
}  // namespace paneltest
