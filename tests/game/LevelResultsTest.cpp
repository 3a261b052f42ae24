// How good a solution is: the stars against the targets, the lines that say them, the
// best results kept in the progress file; and in the controller, the targets of the level
// on the board (the solver's fewest commands, the level's slot target), the stars of a
// completed level and the best section written beside the progress keys and read back.
#include "game/ControllerFixture.h"
#include "game/LevelAids.h"

#include "bot/uBot.h"
#include "game/LevelResults.h"
#include "interface/HintDisplay.h"
#include "interface/SuccessBanner.h"
#include "interface/uGameInterface.h"
#include "level/LevelSolver.h"
#include "level/uLevel.h"
#include "menu/LevelSelect.h"
#include "menu/uGameMenu.h"
#include "platform/IniFile.h"
#include "platform/WarningLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace paneltest {
namespace {

// --- Stars and texts ----------------------------------------------------------------------

TEST(StarsFor, GradesByTheSlotTargetElseByTheFewestCommands) {
  const struct {
    const char* Name;
    TLevelTargets Targets;
    TLevelPlay Play;
    int Stars;
  } cases[] = {
      {"FewestCommands", {0, 8}, {20, 8, false}, 3},
      {"UnderTheFewest", {0, 8}, {20, 7, false}, 3},
      {"AQuarterMore", {0, 8}, {1, 10, false}, 2},
      {"JustOverAQuarterMore", {0, 8}, {1, 11, false}, 1},
      {"FarMore", {0, 8}, {1, 40, false}, 1},
      {"AQuarterMoreRoundsDown", {0, 5}, {1, 6, false}, 2},
      {"SevenAgainstFive", {0, 5}, {1, 7, false}, 1},
      {"SlotTarget", {4, 100}, {4, 400, false}, 3},
      {"SlotsAQuarterMore", {4, 1}, {5, 1, false}, 2},
      {"SlotsMore", {4, 1}, {6, 1, false}, 1},
      {"HintCapsThree", {0, 8}, {1, 8, true}, 2},
      {"HintLeavesOne", {0, 8}, {1, 30, true}, 1},
      {"NoTarget", {0, 0}, {3, 3, false}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StarsFor(c.Targets, c.Play), c.Stars) << c.Name;
}

TEST(ResultTexts, SayTheTargetsAndTheStars) {
  EXPECT_EQ(TargetsText({0, 0}), "");
  EXPECT_EQ(TargetsText({0, 9}), "Цель: 9 команд");
  EXPECT_EQ(TargetsText({0, 21}), "Цель: 21 команда");
  EXPECT_EQ(TargetsText({6, 0}), "Цель: 6 ячеек");
  EXPECT_EQ(TargetsText({3, 14}), "Цель: 3 ячейки, 14 команд");
  EXPECT_EQ(TargetsText({1, 2}), "Цель: 1 ячейка, 2 команды");
  EXPECT_EQ(TargetsText({0, 0}, true), "Цель: считаю…");
  EXPECT_EQ(TargetsText({6, 0}, true), "Цель: 6 ячеек, считаю…");
  EXPECT_EQ(StarsText(0, false), "");
  EXPECT_EQ(StarsText(3, false), "Звёзды: 3 из 3");
  EXPECT_EQ(StarsText(2, true), "Звёзды: 2 из 3 (с подсказкой)");
  EXPECT_EQ(ResultText(8, 7), "8 команд · Цель 7");
  EXPECT_EQ(ResultText(1, 1), "1 команда · Цель 1");
  EXPECT_EQ(ResultText(22, 0), "22 команды");  // no target to be measured by
}

// --- The best section ---------------------------------------------------------------------

TEST(BestResults, KeepTheFewerCommandsAndTheMoreStars) {
  TBestResults best;
  EXPECT_EQ(best.LastCompleted(), 0);
  EXPECT_TRUE(best.Record(2, 12, 1));
  EXPECT_FALSE(best.Record(2, 15, 1));  // worse in both
  EXPECT_TRUE(best.Record(2, 14, 3));   // more stars, more commands
  EXPECT_TRUE(best.Record(2, 9, 2));    // fewer commands, fewer stars
  ASSERT_NE(best.Find(2), nullptr);
  EXPECT_EQ(best.Find(2)->Commands, 9);
  EXPECT_EQ(best.Find(2)->Stars, 3);
  EXPECT_EQ(best.Find(1), nullptr);
  EXPECT_TRUE(best.Record(5, 4, 0));
  EXPECT_EQ(best.LastCompleted(), 5);
  const std::vector<std::pair<std::string, int>> values = {
      {"Level2Commands", 9}, {"Level2Stars", 3}, {"Level5Commands", 4}, {"Level5Stars", 0}};
  EXPECT_EQ(best.Values(), values);
}

// Damaged or half-written levels are skipped, and said in one warning; the good ones and
// the levels beyond the count are read as they should be.
TEST(BestResults, SkipBadValuesWithOneWarning) {
  WarningLog::Clear();
  const TIniFile ini = TIniFile::FromText(
      "[Best]\nLevel1Commands=7\nLevel1Stars=2\n"
      "Level2Commands=abc\nLevel2Stars=3\n"
      "Level3Commands=5\n"
      "Level4Commands=0\nLevel4Stars=1\n"
      "Level5Commands=6\nLevel5Stars=4\n"
      "Level6Commands=6\nLevel6Stars=-1\n"
      "Level7Commands=3\nLevel7Stars=0\n"
      "Level9Commands=3\nLevel9Stars=3\n");
  TBestResults best;
  best.Read(ini, 8);
  ASSERT_NE(best.Find(1), nullptr);
  EXPECT_EQ(best.Find(1)->Commands, 7);
  EXPECT_EQ(best.Find(1)->Stars, 2);
  for (int level : {2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(best.Find(level), nullptr) << level;
  ASSERT_NE(best.Find(7), nullptr);
  EXPECT_EQ(best.Find(7)->Stars, 0);
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), 1u);
  for (const char* key : {"Level2Commands=abc", "Level3Stars=", "Level4Commands=0",
                          "Level5Stars=4", "Level6Stars=-1"})
    EXPECT_NE(lines[0].find(key), std::string::npos) << key;
  WarningLog::Clear();
}

// The player's levels' bests, by name: a damaged one is skipped and said once, a good one
// under a name with an encoded "=" is read, and a name not asked for is not read.
TEST(NamedBestResults, SkipBadValuesWithOneWarning) {
  WarningLog::Clear();
  const TIniFile ini = TIniFile::FromText(
      "[BEST_USER]\nУрок 1Commands=7\nУрок 1Stars=2\n"
      "a%3DbCommands=4\na%3DbStars=3\n"
      "ПлохойCommands=0\nПлохойStars=1\n"
      "ЗвёздыCommands=5\nЗвёздыStars=4\n"
      "ЧужойCommands=3\nЧужойStars=3\n");
  TNamedBestResults best;
  best.Read(ini, {"Урок 1", "a=b", "Плохой", "Звёзды", "Нет"});
  ASSERT_NE(best.Find("Урок 1"), nullptr);
  EXPECT_EQ(best.Find("Урок 1")->Commands, 7);
  ASSERT_NE(best.Find("a=b"), nullptr);
  EXPECT_EQ(best.Find("a=b")->Stars, 3);
  for (const char* name : {"Плохой", "Звёзды", "Нет", "Чужой"})
    EXPECT_EQ(best.Find(name), nullptr) << name;
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), 1u);
  for (const char* key : {"ПлохойCommands=0", "ЗвёздыStars=4"})
    EXPECT_NE(lines[0].find(key), std::string::npos) << key;
  WarningLog::Clear();
}

// --- In the controller --------------------------------------------------------------------

// Start (1, 1) facing +X on flat ground, the lamp four cells ahead: the fewest program is
// four moves and a light.
std::string RowLevel(const std::string& extraGeneral = "") {
  return "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\nCountLights=1\n" +
         extraGeneral + "[LIGHT1]\nX=5\nY=1\n";
}

// Lamps on Count cells of the board, the robot on the first.
std::string ManyLampsLevel(int count) {
  std::string text = "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\n"
                     "CountLights=" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(i % 8 + 1) +
            "\nY=" + std::to_string(i / 8 + 1) + "\n";
  return text;
}

class TLevelResultsGame : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    WriteFile("gui\\interface.ini", StandardLayout());
  }

  void Write(const TArrCommands& commands, TPoint (*slot)(int)) {
    for (size_t i = 0; i < commands.size(); ++i) Put(commands[i], slot(static_cast<int>(i)));
  }
  // Runs the program and plays until the level changes; false when it never does.
  bool Complete(const TArrCommands& main, const TArrCommands& function1 = {}) {
    const int level = FGame->CurrentLevel();
    Write(main, Main);
    Write(function1, F1);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y);
    for (int frame = 0; frame < kMostFrames && FGame->CurrentLevel() == level; ++frame)
      FGame->Progress(kFrame, 0);
    return FGame->CurrentLevel() != level;
  }
  std::string ProgressText() {
    std::ifstream in(FGame->ProgressFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(TLevelResultsGame, TheSolversFewestCommandsComeWithTheLevel) {
  WriteFile("levels\\Level01.level", RowLevel());
  MakeGame().NewGame();
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Commands, 5);
  EXPECT_EQ(FGame->Targets().Slots, 0);
  EXPECT_EQ(FGame->ShortestProgram(), (TArrCommands{ctMove, ctMove, ctMove, ctMove, ctLight}));
  EXPECT_EQ(FGame->Panel().TargetsText()->Text, "Цель: 5 команд");
  EXPECT_TRUE(FGame->Panel().TargetsText()->Visible);
}

// The answer reaches the controller through the frame step, never by blocking it.
TEST_F(TLevelResultsGame, TheAnswerIsPickedUpByAFrameStep) {
  WriteFile("levels\\Level01.level", RowLevel());
  MakeGame().NewGame();
  for (int frame = 0; frame < kMostFrames && FGame->Targets().Commands == 0; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FGame->Progress(0.0, 0);
  }
  EXPECT_EQ(FGame->Targets().Commands, 5);
}

TEST_F(TLevelResultsGame, TheLevelsSlotTargetIsReadWhereItIsGiven) {
  WriteFile("levels\\Level01.level", RowLevel("TargetSlots=4\n"));
  MakeGame().NewGame();
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Slots, 4);
  EXPECT_EQ(FGame->Panel().TargetsText()->Text, "Цель: 4 ячейки, 5 команд");
}

// The panel here opens 6 + 4 + 4 slots: a target past them is said once and read as none,
// so the targets line names the commands alone; a target at them is kept.
TEST_F(TLevelResultsGame, ASlotTargetPastThePanelsSlotsIsSaidAndLeftOut) {
  WarningLog::Clear();
  WriteFile("levels\\Level01.level", RowLevel("TargetSlots=15\n"));
  WriteFile("levels\\Level02.level", RowLevel("TargetSlots=14\n"));
  MakeGame().NewGame();
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Slots, 0);
  EXPECT_EQ(FGame->Panel().TargetsText()->Text, "Цель: 5 команд");
  std::vector<std::string> said;
  for (const std::string& line : WarningLog::Lines())
    if (line.find("TargetSlots") != std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("TargetSlots=15 is more than the 14 slots"), std::string::npos)
      << said[0];
  ASSERT_TRUE(Complete({ctMove, ctMove, ctMove, ctMove, ctLight}));
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Slots, 14);
}

// Above the lamp limit the search is not made, and the level has no command target; at
// the limit and below it is.
TEST_F(TLevelResultsGame, NoFewestCommandsAboveTheLampLimit) {
  WriteFile("levels\\Level01.level", ManyLampsLevel(kMaxSolverLamps + 1));
  WriteFile("levels\\Level02.level", ManyLampsLevel(3));
  MakeGame().NewGame();
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Commands, 0);
  EXPECT_TRUE(FGame->ShortestProgram().empty());
  EXPECT_FALSE(FGame->Panel().TargetsText()->Visible);
  FGame->DoAction(gaShowMenu);
  FGame->NewGame();  // level 1 again: the same answer, none
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Commands, 0);
}

// After a level change the answer is the new level's, whether or not the old one's was
// picked up before.
TEST_F(TLevelResultsGame, TheAnswerAfterALevelChangeIsTheNewLevels) {
  WriteFile("levels\\Level01.level", ManyLampsLevel(2));
  WriteFile("levels\\Level02.level", RowLevel());
  MakeGame().NewGame();
  ASSERT_TRUE(Complete({ctLight, ctMove, ctLight}));
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Commands, 5);
  EXPECT_EQ(FGame->ShortestProgram().size(), 5u);
}

struct TStarsCase {
  const char* Name;
  const char* General;
  TArrCommands Main;
  TArrCommands Function1;
  int Stars;
};

void PrintTo(const TStarsCase& c, std::ostream* out) { *out << c.Name; }

const TStarsCase kStarsCases[] = {
    {"Fewest", "", {ctMove, ctMove, ctMove, ctMove, ctLight}, {}, 3},
    // A refused jump on flat ground: one command more, a fifth over the fewest.
    {"AQuarterMore", "", {ctJump, ctMove, ctMove, ctMove, ctMove, ctLight}, {}, 2},
    {"More", "", {ctF1, ctF1, ctLight}, {ctJump, ctMove, ctMove}, 1},
    // Five slots (a call counts one) for five commands.
    {"SlotTargetMet", "TargetSlots=5\n", {ctF1, ctF1, ctLight}, {ctMove, ctMove}, 3},
    {"SlotsAQuarterMore", "TargetSlots=4\n", {ctMove, ctMove, ctMove, ctMove, ctLight}, {}, 2},
    {"SlotsMore", "TargetSlots=4\n", {ctJump, ctMove, ctMove, ctMove, ctMove, ctLight}, {}, 1},
    // A slot target no program reaches is none: graded by commands.
    {"SlotTargetPastTheSlotsLeftOut", "TargetSlots=2147483647\n",
     {ctJump, ctMove, ctMove, ctMove, ctMove, ctLight}, {}, 2},
    // A closed main program counts as no limit: it takes the program.
    {"MainClosedOpensEverySlot", "MainSlots=0\n", {ctMove, ctMove, ctMove, ctMove, ctLight}, {},
     3},
};

class CompletedLevelStars : public TLevelResultsGame,
                            public ::testing::WithParamInterface<TStarsCase> {};

TEST_P(CompletedLevelStars, FollowTheTargets) {
  WriteFile("levels\\Level01.level", RowLevel(GetParam().General));
  WriteFile("levels\\Level02.level", kFollowingLevel);
  MakeGame().NewGame();
  FGame->WaitForTargets();
  ASSERT_TRUE(Complete(GetParam().Main, GetParam().Function1));
  EXPECT_EQ(FGame->LastStars(), GetParam().Stars);
  EXPECT_EQ(FGame->Panel().BannerLineText()->Text, StarsText(GetParam().Stars, false));
  ASSERT_NE(FGame->BestResults().Find(1), nullptr);
  EXPECT_EQ(FGame->BestResults().Find(1)->Stars, GetParam().Stars);
  EXPECT_EQ(FGame->BestResults().Find(1)->Commands, FGame->TotalCommands());
}

INSTANTIATE_TEST_SUITE_P(Programs, CompletedLevelStars, ::testing::ValuesIn(kStarsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The exit writes the best section beside the progress keys, which keep their place and
// values; a new controller reads the best back.
TEST_F(TLevelResultsGame, TheBestIsSavedBesideTheProgressAndReadBack) {
  WriteFile("levels\\Level01.level", RowLevel());
  WriteFile("levels\\Level02.level", kFollowingLevel);
  WriteFile("game.ini", "[GAME]\nCurrentLevel=1\nCountCommands=0\n[OTHER]\nKept=1\n");
  MakeGame().NewGame();
  FGame->WaitForTargets();
  ASSERT_TRUE(Complete({ctJump, ctMove, ctMove, ctMove, ctMove, ctLight}));
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_EQ(ProgressText(),
            "[GAME]\nCurrentLevel=2\nCountCommands=6\n[OTHER]\nKept=1\n\n"
            "[BEST]\nLevel1Commands=6\nLevel1Stars=2\n");

  MakeGame();
  ASSERT_NE(FGame->BestResults().Find(1), nullptr);
  EXPECT_EQ(FGame->BestResults().Find(1)->Commands, 6);
  EXPECT_EQ(FGame->BestResults().Find(1)->Stars, 2);
  FGame->ContinueGame();
  EXPECT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_EQ(FGame->TotalCommands(), 6);
}

// --- The hint -------------------------------------------------------------------------------

TEST_F(TLevelResultsGame, AHintMarksTheWayForAWhileAndCapsTheStars) {
  WriteFile("levels\\Level01.level", RowLevel());
  WriteFile("levels\\Level02.level", kFollowingLevel);
  MakeGame().NewGame();
  FGame->WaitForTargets();
  FGame->DoAction(gaHint);

  const TGLDummyCube* marks = FGame->Hint().Marks();
  ASSERT_TRUE(FGame->Hint().Visible());
  ASSERT_EQ(marks->Count(), 5);
  for (int i = 0; i < marks->Count(); ++i) {
    EXPECT_EQ(CellOf(marks->Children(i)->Position), (TBoardCell{i + 1, 1})) << i;
    EXPECT_EQ(marks->Children(i)->MaterialName, "Area_yellow");
  }
  ASSERT_EQ(FGame->Hint().Numbers()->Count(), 1);
  EXPECT_EQ(static_cast<TGLHUDText*>(FGame->Hint().Numbers()->Children(0))->Text, "1");
  TArrCommands placed;
  FGame->Panel().GetMainCommands(placed);
  EXPECT_TRUE(placed.empty());  // the way, not the program

  const int frames = static_cast<int>(TLevelAids::HintSeconds / kFrame);
  for (int frame = 0; frame < frames - 2; ++frame) FGame->Progress(kFrame, 0);
  EXPECT_TRUE(FGame->Hint().Visible());
  for (int frame = 0; frame < 4; ++frame) FGame->Progress(kFrame, 0);
  EXPECT_FALSE(FGame->Hint().Visible());
  EXPECT_EQ(FGame->Hint().Marks(), nullptr);
  EXPECT_EQ(FScene.FindSceneObject("dcHint"), nullptr);

  ASSERT_TRUE(Complete({ctMove, ctMove, ctMove, ctMove, ctLight}));
  EXPECT_EQ(FGame->LastStars(), kStarsAfterHint);
  EXPECT_EQ(FGame->Panel().BannerLineText()->Text, "Звёзды: 2 из 3 (с подсказкой)");
}

// Before the solver has answered there is no way to show, and nothing is held against the
// player; the next level starts without the hint.
TEST_F(TLevelResultsGame, NoHintBeforeTheAnswerAndNoneCarriedToTheNextLevel) {
  WriteFile("levels\\Level01.level", RowLevel());
  WriteFile("levels\\Level02.level", RowLevel());
  WriteFile("levels\\Level03.level", kFollowingLevel);
  MakeGame().NewGame();
  FGame->DoAction(gaHint);  // the search has only just started: nothing picked up yet
  EXPECT_FALSE(FGame->Hint().Visible());
  FGame->WaitForTargets();
  FGame->DoAction(gaHint);
  ASSERT_TRUE(FGame->Hint().Visible());
  ASSERT_TRUE(Complete({ctMove, ctMove, ctMove, ctMove, ctLight}));
  EXPECT_FALSE(FGame->Hint().Visible());
  FGame->WaitForTargets();
  ASSERT_TRUE(Complete({ctMove, ctMove, ctMove, ctMove, ctLight}));
  EXPECT_EQ(FGame->LastStars(), kMostStars);
}

// The hint button is down while the way shows and only then: a press before the answer
// leaves it up, and it comes up when the hint goes.
TEST_F(TLevelResultsGame, TheHintButtonIsDownWhileTheWayShows) {
  std::string ini = StandardLayout();
  const std::string count = "CountInterfaceButtons=2";
  ini.replace(ini.find(count), count.size(), "CountInterfaceButtons=3");
  WriteFile("gui\\interface.ini", ini +
                                       "[INTERFACE_BUTTON3]\nPosX=700\nPosY=110\nWidth=100\n"
                                       "Height=40\nImageState1=hint.bmp\nImageState2=hint_down.bmp\n"
                                       "Action=8\n");
  for (const char* name : {"hint.bmp", "hint_down.bmp"}) WritePicture(name);
  WriteFile("levels\\Level01.level", RowLevel());
  MakeGame().NewGame();
  const TInterfaceButton* button = FGame->Panel().ActionButton(gaHint);
  ASSERT_NE(button, nullptr);
  const auto press = [this] {
    FGame->MouseMove(0, 750, 130);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, 750, 130);
    FGame->MouseUp(TMouseButton::mbLeft, 0, 750, 130);
  };
  press();  // the search has only just started
  EXPECT_FALSE(FGame->Hint().Visible());
  EXPECT_FALSE(button->FState);
  FGame->WaitForTargets();
  press();
  ASSERT_TRUE(FGame->Hint().Visible());
  EXPECT_TRUE(button->FState);
  press();  // again while shown: the way shows on, from the start of its time
  EXPECT_TRUE(FGame->Hint().Visible());
  EXPECT_TRUE(button->FState);
  const int frames = static_cast<int>(TLevelAids::HintSeconds / kFrame);
  for (int frame = 0; frame < frames + 2; ++frame) FGame->Progress(kFrame, 0);
  EXPECT_FALSE(FGame->Hint().Visible());
  EXPECT_FALSE(button->FState);
}

// --- The level select and replays ---------------------------------------------------------

class TReplayGame : public TLevelResultsGame {
 protected:
  void SetUp() override {
    TLevelResultsGame::SetUp();
    WriteFile("levels\\Level01.level", RowLevel());
    WriteFile("levels\\Level02.level", kFollowingLevel);
    WriteFile("levels\\Level03.level", RowLevel());
  }
  // A press of the left button on the centre of a sprite, after the mouse moved there.
  void ClickOn(const TGLHUDSprite* sprite) {
    ASSERT_NE(sprite, nullptr);
    const int x = static_cast<int>(sprite->Position.x), y = static_cast<int>(sprite->Position.y);
    FGame->MouseMove(0, x, y);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
    FGame->MouseUp(TMouseButton::mbLeft, 0, x, y);
  }
  TBoardCell RobotCell() const {
    TBoardCell cell;
    FGame->Robot().GetCell(cell.X, cell.Y);
    return cell;
  }
};

// A replay picked with the mouse changes only the level's best; completing it goes back to
// the tiles, and the exit writes the stored level and total as they were.
TEST_F(TReplayGame, AReplayChangesOnlyTheBest) {
  WriteFile("game.ini",
            "[GAME]\nCurrentLevel=2\nCountCommands=7\n[BEST]\nLevel1Commands=9\nLevel1Stars=1\n");
  MakeGame().ShowLevelSelect();
  TLevelSelect& select = FGame->LevelSelect();
  ASSERT_TRUE(select.Visible());
  EXPECT_EQ(FGame->Mode(), gmMenu);
  EXPECT_FALSE(FGame->Menu().Visible());
  EXPECT_EQ(static_cast<TGLHUDText*>(select.Tile(1)->Children(0))->Text,
            "Уровень 1\rЛучшее: 9\rЗвёзды: 1 из 3");

  ClickOn(select.Tile(3));  // locked: past the stored level 2 and the best of level 1
  EXPECT_TRUE(select.Visible());
  EXPECT_EQ(FGame->ReplayLevel(), 0);

  ClickOn(select.Tile(1));
  ASSERT_EQ(FGame->Mode(), gmPlay);
  EXPECT_EQ(FGame->ReplayLevel(), 1);
  EXPECT_FALSE(select.Visible());
  EXPECT_EQ(FGame->LevelText(), "Уровень: 1");
  FGame->WaitForTargets();
  EXPECT_EQ(FGame->Targets().Commands, 5);
  Write({ctMove, ctMove, ctMove, ctMove, ctLight}, Main);
  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y);
  for (int frame = 0; frame < kMostFrames && FGame->Mode() == gmPlay; ++frame)
    FGame->Progress(kFrame, 0);
  ASSERT_EQ(FGame->Mode(), gmMenu) << "the replay was not completed";

  EXPECT_TRUE(select.Visible());
  EXPECT_EQ(FGame->ReplayLevel(), 0);
  EXPECT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_EQ(FGame->TotalCommands(), 7);
  EXPECT_EQ(FGame->BestResults().Find(1)->Commands, 5);
  EXPECT_EQ(FGame->BestResults().Find(1)->Stars, 3);
  EXPECT_EQ(static_cast<TGLHUDText*>(select.Tile(1)->Children(0))->Text,
            "Уровень 1\rЛучшее: 5\rЗвёзды: 3 из 3");

  ClickOn(select.BackButton());
  EXPECT_FALSE(select.Visible());
  EXPECT_TRUE(FGame->Menu().Visible());
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_EQ(ProgressText(),
            "[GAME]\nCurrentLevel=2\nCountCommands=7\n[BEST]\nLevel1Commands=5\nLevel1Stars=3\n");
}

// A replay's completion is announced over its board for the banner's time, with the stars,
// the result against the target and the new best; then the tiles come. A replay that only
// equals the best is no new best.
TEST_F(TReplayGame, AReplaysCompletionShowsTheBannerBeforeTheTiles) {
  const struct {
    const char* Best;
    bool NewBest;
  } cases[] = {{"Level1Commands=9\nLevel1Stars=1\n", true},
               {"Level1Commands=5\nLevel1Stars=3\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Best);
    WriteFile("game.ini", std::string("[GAME]\nCurrentLevel=2\n[BEST]\n") + c.Best);
    MakeGame().ShowLevelSelect();
    ClickOn(FGame->LevelSelect().Tile(1));
    FGame->WaitForTargets();
    Write({ctMove, ctMove, ctMove, ctMove, ctLight}, Main);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y);
    for (int frame = 0; frame < kMostFrames && FGame->ReplayLevel() != 0; ++frame)
      FGame->Progress(kFrame, 0);
    ASSERT_EQ(FGame->ReplayLevel(), 0) << "the replay was not completed";

    const TSuccessBanner& banner = *FGame->Panel().Banner();
    EXPECT_EQ(FGame->Mode(), gmPlay);
    EXPECT_FALSE(FGame->LevelSelect().Visible());
    EXPECT_TRUE(banner.Plate()->AbsoluteVisible());
    EXPECT_EQ(banner.Title()->Text, "Уровень 1 пройден: 5 команд");
    EXPECT_EQ(banner.StarsShown(), 3);
    EXPECT_EQ(banner.Result()->Text, "5 команд · Цель 5");
    EXPECT_EQ(banner.NewBest()->Text, c.NewBest ? TSuccessBanner::NewBestText : "");
    int frames = 0;
    while (frames < kMostFrames && !FGame->LevelSelect().Visible()) {
      FGame->Progress(kFrame, 0);
      ++frames;
    }
    EXPECT_NEAR(frames * kFrame, TLevelAids::BannerSeconds, 2 * kFrame);
    EXPECT_EQ(FGame->Mode(), gmMenu);
    EXPECT_FALSE(banner.Plate()->AbsoluteVisible());
  }
}

// Without a best or a stored game only level 1 is open; an exit with nothing new leaves
// no file behind.
TEST_F(TReplayGame, AtFirstOnlyLevelOneIsOpen) {
  MakeGame().ShowLevelSelect();
  for (int level = 1; level <= 3; ++level) {
    const TGLHUDSprite* tile = FGame->LevelSelect().Tile(level);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(FGame->LevelSelect().PickAt(static_cast<int>(tile->Position.x),
                                          static_cast<int>(tile->Position.y)),
              level == 1 ? 1 : 0);
  }
  FGame->DoAction(gaSaveAndQuit);
  EXPECT_FALSE(std::filesystem::exists(FGame->ProgressFile()));
}

// The tiles open up to the stored level and one past every completed level; the rest are
// locked.
TEST_F(TReplayGame, TilesOpenUpToTheStoredLevelAndOnePastTheLastCompleted) {
  WriteFile("levels\\Level04.level", RowLevel());
  WriteFile("levels\\Level05.level", RowLevel());
  const struct {
    const char* Progress;
    int LastOpen;
  } cases[] = {
      {"", 1},
      {"[GAME]\nCurrentLevel=3\n", 3},
      {"[BEST]\nLevel1Commands=5\nLevel1Stars=3\n", 2},
      {"[GAME]\nCurrentLevel=1\n[BEST]\nLevel3Commands=5\nLevel3Stars=1\n", 4},
      {"[GAME]\nCurrentLevel=4\n[BEST]\nLevel1Commands=5\nLevel1Stars=1\n", 4},
      {"[GAME]\nCurrentLevel=9\n", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Progress);
    WriteFile("game.ini", c.Progress);
    MakeGame().ShowLevelSelect();
    for (int level = 1; level <= 5; ++level) {
      const TGLHUDSprite* tile = FGame->LevelSelect().Tile(level);
      ASSERT_NE(tile, nullptr);
      EXPECT_EQ(FGame->LevelSelect().PickAt(static_cast<int>(tile->Position.x),
                                            static_cast<int>(tile->Position.y)),
                level <= c.LastOpen ? level : 0)
          << "level " << level;
    }
  }
}

// Escape leaves the tiles for the menu, as the back button does; elsewhere in the menu it
// does nothing.
TEST_F(TReplayGame, EscapeGoesBackFromTheTilesToTheMenu) {
  MakeGame().ShowLevelSelect();
  ASSERT_TRUE(FGame->LevelSelect().Visible());
  FGame->KeyDown(TKey::Escape);
  EXPECT_FALSE(FGame->LevelSelect().Visible());
  EXPECT_TRUE(FGame->Menu().Visible());
  FGame->KeyDown(TKey::Escape);
  EXPECT_TRUE(FGame->Menu().Visible());
  EXPECT_EQ(FGame->Mode(), gmMenu);
}

// Continue after a replay in a started game plays the game's level again, not the replay.
TEST_F(TReplayGame, ContinueAfterAReplayLoadsTheGamesLevel) {
  MakeGame().NewGame();
  FGame->WaitForTargets();
  ASSERT_TRUE(Complete({ctMove, ctMove, ctMove, ctMove, ctLight}));
  ASSERT_EQ(FGame->CurrentLevel(), 2);
  FGame->DoAction(gaShowMenu);
  FGame->ShowLevelSelect();
  ClickOn(FGame->LevelSelect().Tile(1));
  ASSERT_EQ(FGame->ReplayLevel(), 1);
  EXPECT_EQ(RobotCell(), (TBoardCell{1, 1}));
  FGame->DoAction(gaShowMenu);
  FGame->ContinueGame();
  EXPECT_EQ(FGame->ReplayLevel(), 0);
  EXPECT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_EQ(FGame->TotalCommands(), 5);
  EXPECT_EQ(RobotCell(), (TBoardCell{5, 6}));
  EXPECT_EQ(FGame->LevelText(), "Уровень: 2");
}

}  // namespace
}  // namespace paneltest
