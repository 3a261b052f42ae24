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
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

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
  file[12].Best = TKeptProgram{{{{ctF1, ctF1}, {ctMove, ctJump, ctLight}, {}}}, 5, 6};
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
  ASSERT_TRUE(a.KeepCompletion(2, {kProgram, 3, 3}));
  ASSERT_TRUE(a.KeepCompletion(2, {TAreaSlots{{{ctF1}, {ctMove, ctMove, ctMove}, {}}}, 4, 3}));
  ASSERT_TRUE(b.KeepLast(7, kProgram));
  ASSERT_TRUE(a.KeepCompletion(2, {TAreaSlots{{{ctLight}, {}, {}}}, 1, 1}));
  TProgramStore read(file);
  ASSERT_NE(read.Find(2), nullptr);
  EXPECT_EQ(read.Find(2)->Best, (TKeptProgram{TAreaSlots{{{ctLight}, {}, {}}}, 1, 1}));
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

// A damaged, newer or foreign programs file: after a run and a completion are kept, every
// line it had is still there in its order, byte for byte, and what was kept reads back;
// or, for a file that is no programs file, a pipe, it is untouched.
struct TKeptFileCase {
  const char* Name;
  std::string Text;
  bool Untouched;
  int ReadLevel;  // a level whose best the file held that must still read, or 0
};

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < Text.size();) {
    size_t end = Text.find('\n', at);
    end = end == std::string::npos ? Text.size() : end + 1;
    lines.push_back(Text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// Whether every line of Before is in After, in the same order (a line without its line end
// may have gained one).
bool KeepsEveryLine(const std::string& Before, const std::string& After) {
  const std::vector<std::string> before = LinesOf(Before), after = LinesOf(After);
  size_t at = 0;
  for (const std::string& line : before) {
    while (at < after.size() && after[at] != line && after[at] != line + "\n") ++at;
    if (at++ == after.size()) return false;
  }
  return true;
}

const std::string kBestOfLevel1 =
    "[Level1]\nBestMain=move light\nBestFunction1=\nBestFunction2=\nBestSlots=2\nBestCommands=2\n";

const TKeptFileCase kKeptFiles[] = {
    {"byte order mark", "\xEF\xBB\xBF" + kBestOfLevel1, false, 1},
    {"unknown word", "[Level1]\nMain=move fly\n" + kBestOfLevel1.substr(9), false, 1},
    {"unknown word in a best", kBestOfLevel1 + "[Level4]\nBestMain=move teleport\nBestSlots=2\nBestCommands=2\n", false, 1},
    {"unknown key", kBestOfLevel1 + "Colour=red\n", false, 1},
    {"level 12000", kBestOfLevel1 + "[Level12000]\nMain=move\n", false, 12000},
    {"spaced section", "[Level 6]\nMain=move\n" + kBestOfLevel1, false, 1},
    {"signed section", "[Level+5]\nMain=move\n" + kBestOfLevel1, false, 1},
    {"level twice", kBestOfLevel1 + "[Level01]\nMain=jump\n", false, 1},
    {"leading zeros", "[Level0001]\nBestMain=light\nBestSlots=1\nBestCommands=1\n", false, 1},
    {"windows line ends", "[Level1]\r\nBestMain=move light\r\nBestSlots=2\r\nBestCommands=2\r\n; mine\r\n", false, 1},
    {"no last line end", kBestOfLevel1 + "Comment=none", false, 1},
    {"comments and blanks", "; a note\n\n" + kBestOfLevel1 + "\n; another\n", false, 1},
    {"foreign text", "Dear diary,\ntoday I solved level 2.\n", true, 0},
    {"foreign ini", "[GENERAL]\nStartPosX=2\n[LIGHT1]\nX=2\n", true, 0},
    {"only odd sections", "[Level 6]\nMain=move\n", true, 0},
    {"pipe", "", true, 0},
};

class KeptProgramFile : public ::testing::TestWithParam<TKeptFileCase> {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("korvalin-kept-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = (folder / "programs.ini").string();
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path folder;
  std::string file;
};

TEST_P(KeptProgramFile, KeepsEveryLineOrIsLeftAlone) {
  const TKeptFileCase& c = GetParam();
  const bool pipe = std::string(c.Name) == "pipe";
  if (pipe)
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  else
    std::ofstream(file, std::ios::binary) << c.Text;
  TProgramStore store(file);
  EXPECT_EQ(store.NotAProgramsFile(), c.Untouched && !pipe);
  const bool written = store.KeepLast(2, kProgram) &&
                       store.KeepCompletion(2, {TAreaSlots{{{ctLight}, {}, {}}}, 1, 1});
  EXPECT_EQ(written, !c.Untouched);
  ASSERT_NE(store.Find(2), nullptr) << "this run keeps its programs in any case";
  EXPECT_EQ(store.Find(2)->Last, kProgram);
  if (pipe) {
    EXPECT_TRUE(fs::is_fifo(file));
    return;
  }
  if (c.Untouched) {
    EXPECT_EQ(Bytes(), c.Text);
    return;
  }
  const std::string after = Bytes();
  EXPECT_TRUE(KeepsEveryLine(c.Text, after)) << after;
  EXPECT_EQ(after.starts_with("\xEF\xBB\xBF"), c.Text.starts_with("\xEF\xBB\xBF"));
  TProgramStore read(file);
  ASSERT_NE(read.Find(2), nullptr) << after;
  EXPECT_EQ(read.Find(2)->Last, kProgram);
  ASSERT_TRUE(read.Find(2)->Best.has_value()) << after;
  EXPECT_EQ(read.Find(2)->Best->Slots, (TAreaSlots{{{ctLight}, {}, {}}}));
  if (c.ReadLevel > 0) {
    ASSERT_NE(read.Find(c.ReadLevel), nullptr) << after;
    EXPECT_TRUE(read.Find(c.ReadLevel)->Best || read.Find(c.ReadLevel)->Last) << after;
  }
  // A second save changes its own lines only: the file does not grow.
  ASSERT_TRUE(TProgramStore(file).KeepLast(2, kProgram));
  EXPECT_EQ(Bytes(), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptProgramFile, ::testing::ValuesIn(kKeptFiles),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// Two copies on one folder, each started before the other saved, in both orders: the file
// keeps the better best (fewer slots, then fewer commands) and the program run last, and
// each copy then shows them.
TEST_F(ProgramStoreTest, TwoCopiesKeepTheBetterBestAndTheLastRunInEitherOrder) {
  const TKeptProgram six{TAreaSlots{{{ctMove, ctMove, ctMove, ctMove, ctMove, ctLight}, {}, {}}}, 6, 6};
  const TKeptProgram eight{TAreaSlots{{{ctMove, ctMove, ctMove, ctMove, ctMove, ctMove, ctMove, ctLight}, {}, {}}}, 8, 8};
  const TAreaSlots oneCommand{{{ctJump}, {}, {}}};
  for (const bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A saves first" : "B saves first");
    fs::remove(file);
    TProgramStore a(file, file + ".lock"), b(file, file + ".lock");
    TProgramStore& first = aFirst ? a : b;
    TProgramStore& second = aFirst ? b : a;
    ASSERT_TRUE(first.KeepLast(2, six.Slots));
    ASSERT_TRUE(first.KeepCompletion(2, aFirst ? six : eight));
    ASSERT_TRUE(second.KeepLast(2, oneCommand));
    ASSERT_TRUE(second.KeepCompletion(2, aFirst ? eight : six));
    TProgramStore read(file);
    ASSERT_NE(read.Find(2), nullptr);
    EXPECT_EQ(read.Find(2)->Best, six);
    EXPECT_EQ(read.Find(2)->Last, oneCommand);
    EXPECT_EQ(second.Find(2)->Best, six);
    // A run of the first copy after that is the last one, and the copy has the best too.
    ASSERT_TRUE(first.KeepLast(2, kProgram));
    EXPECT_EQ(first.Find(2)->Best, six);
    TProgramStore again(file);
    EXPECT_EQ(again.Find(2)->Last, kProgram);
    EXPECT_EQ(again.Find(2)->Best, six);
  }
}

// A best is run on its level before it is believed: one that does not complete it is
// left out (said in the warning log) and a real completion is kept in its place; counts
// that are not the program's own are counted again, so a forged "BestSlots=1" ranks no
// program. A level with no file to run on keeps its best.
TEST_F(ProgramStoreTest, ABestIsRunOnItsLevelBeforeItIsBelieved) {
  std::ofstream(file, std::ios::binary)
      << "[Level1]\nBestMain=light\nBestSlots=1\nBestCommands=1\n"
         "[Level2]\nBestMain=move move move light\nBestSlots=1\nBestCommands=1\n"
         "[Level3]\nBestMain=jump\nBestSlots=1\nBestCommands=1\n";
  std::vector<int> checked;
  const auto check = [&checked](int Level, const TAreaSlots& Slots) -> std::optional<bool> {
    checked.push_back(Level);
    if (Level == 3) return std::nullopt;  // no level file
    return Slots[paMain] != TArrCommands{ctLight};  // level 1's "light" is forged
  };
  WarningLog::Clear();
  TProgramStore store(file, "", check);
  EXPECT_TRUE(checked.empty()) << "nothing is run before it is needed";
  ASSERT_NE(store.Find(1), nullptr);
  EXPECT_FALSE(store.Find(1)->Best.has_value());
  const auto lines = WarningLog::Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("level 1 does not complete") != std::string::npos;
                          }),
            1);
  ASSERT_NE(store.Find(2), nullptr);
  ASSERT_TRUE(store.Find(2)->Best.has_value());
  EXPECT_EQ(store.Find(2)->Best->SlotsUsed, 4);
  EXPECT_EQ(store.Find(2)->Best->Commands, 4);
  ASSERT_TRUE(store.Find(3)->Best.has_value());
  EXPECT_EQ(checked, (std::vector<int>{1, 2, 3})) << "each best is run once";

  const TKeptProgram real{TAreaSlots{{{ctMove, ctLight}, {}, {}}}, 2, 2};
  ASSERT_TRUE(store.KeepCompletion(1, real));
  ASSERT_TRUE(store.KeepCompletion(2, {TAreaSlots{{{ctJump, ctLight}, {}, {}}}, 2, 2}));
  TProgramStore read(file, "", check);
  EXPECT_EQ(read.Find(1)->Best, real);
  EXPECT_EQ(read.Find(2)->Best->Slots, (TAreaSlots{{{ctJump, ctLight}, {}, {}}}));
}

// The check runs the program on the level's file by the robot's rules.
TEST_F(ProgramStoreTest, TheCheckRunsTheProgramOnTheLevelFile) {
  const std::string level = (folder / "Level01.level").string();
  std::ofstream(level, std::ios::binary) << kLampOnStartLevel;
  EXPECT_EQ(CompletesLevelFile(level, TAreaSlots{{{ctLight}, {}, {}}}), true);
  EXPECT_EQ(CompletesLevelFile(level, TAreaSlots{{{ctF1}, {ctLight}, {}}}), true);
  EXPECT_EQ(CompletesLevelFile(level, TAreaSlots{{{ctMove, ctLight}, {}, {}}}), false);
  EXPECT_EQ(CompletesLevelFile(level, TAreaSlots{{{ctF1}, {ctF1}, {}}}), false);
  EXPECT_EQ(CompletesLevelFile((folder / "Level02.level").string(), TAreaSlots{{{ctLight}, {}, {}}}),
            std::nullopt);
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

// A programs file that is some other file is left alone all session: said once in a box,
// and the programs of this run are still there to undo and restore.
TEST_F(KeepingGame, AFileThatIsNoProgramsFileIsSaidOnceAndLeftAlone) {
  const std::string notes = "Dear diary,\ntoday I solved level 2.\n";
  WriteFile(TGame::ProgramsFileName, notes);
  MakeGame().NewGame();
  for (int frame = 0; frame < 3; ++frame) FGame->Progress(kFrame, 0);
  EXPECT_EQ(FHost.Captions, std::vector<std::string>{TGameHost::ErrorCaption});
  Write({ctMove, ctMove});
  Run();
  FGame->Progress(kFrame, 0);
  Run();
  Run();
  EXPECT_EQ(FHost.Captions.size(), 1u) << "said once";
  FGame->DoAction(gaReset);
  FGame->DoAction(gaRestoreProgram);
  EXPECT_EQ(Filled(MainSlots()), (TArrCommands{ctMove, ctMove}));
  std::ifstream in(DataPath(TGame::ProgramsFileName), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
}

// A pipe in place of any file the game reads or writes (its data, its progress, its
// programs, their lock, its log) is refused without blocking: a game started on each runs
// a program, saves and quits. Each game runs in a child process, waited for a bounded
// number of times.
TEST_F(KeepingGame, APipeInPlaceOfAnyFileNeverHangsTheGame) {
  std::vector<std::string> files = {"game.ini", "game.ini.lock", TGame::ProgramsFileName,
                                    "korvalin3d.log"};
  for (const auto& entry : fs::recursive_directory_iterator(FFolder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), FFolder).string());
  constexpr int kAttempts = 3000;  // of 5 ms each: far more than a game's start takes here
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const fs::path path = fs::path(FFolder) / name;
    const bool existed = fs::exists(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WarningLog::SetFile((fs::path(FFolder) / "korvalin3d.log").string());
      MakeGame().NewGame();
      Write({ctMove, ctLight});
      Run();
      for (int frame = 0; frame < 50; ++frame) FGame->Progress(kFrame, 0);
      const bool saved = FGame->SaveProgress();
      FGame->DoAction(gaSaveAndQuit);
      WarningLog::SetFile("");
      _exit(saved || name == "game.ini" ? 0 : 2);
    }
    int status = 0, attempt = 0;
    while (waitpid(child, &status, WNOHANG) == 0 && ++attempt < kAttempts) usleep(5000);
    if (attempt == kAttempts) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the game hung";
    } else {
      EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_TRUE(fs::is_fifo(path)) << "the pipe stays as it was";
    fs::remove(path);
    if (existed) std::ofstream(path, std::ios::binary) << bytes;
  }
}

}  // namespace
}  // namespace paneltest
