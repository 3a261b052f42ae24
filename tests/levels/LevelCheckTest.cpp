// The checker's findings, one small level each, and the solver's answers on boards worked
// out by hand.
#include "HeadlessBoard.h"
#include "LevelCheck.h"
#include "LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace levelstest;

namespace {

struct TFindingCase {
  const char* Name;
  std::string Text;
  TFindingKind Kind;
  bool Completable;
};

bool Has(const TLevelReport& report, TFindingKind kind) {
  return std::any_of(report.Findings.begin(), report.Findings.end(),
                     [kind](const TFinding& f) { return f.Kind == kind; });
}

// A board of ground with one lamp two cells ahead of the start: completable as it is.
std::string WithOneLamp(const std::string& general, int countBlocks, const std::string& blocks) {
  return "[GENERAL]\n" + general + "StartPosX=4\nStartPosY=4\nCountBlocks=" +
         std::to_string(countBlocks) + "\nCountLights=1\n" + blocks + Lamp(1, 6, 4);
}

const TFindingCase kFindings[] = {
    {"BlockOffBoard", WithOneLamp("", 1, Block(1, 2, 9, 3)), TFindingKind::BlockOffBoard, true},
    {"SharedCell", WithOneLamp("", 2, Block(1, 1, 2, 2) + Block(2, 2, 2, 2)),
     TFindingKind::SharedCell, true},
    {"LampOffBoard", LevelText(4, 4, 1, 0, 2, Lamp(1, 6, 4) + Lamp(2, 0, 4)),
     TFindingKind::LampOffBoard, false},
    // Neighbours beyond 2^24 share one float; they are two lamps all the same.
    {"FarLampsStayTwo",
     LevelText(4, 4, 1, 0, 3, Lamp(1, 6, 4) + Lamp(2, 16777216, 4) + Lamp(3, 16777217, 4)),
     TFindingKind::LampOffBoard, false},
    {"LampsCancel", LevelText(4, 4, 1, 0, 3, Lamp(1, 6, 4) + Lamp(2, 2, 2) + Lamp(3, 2, 2)),
     TFindingKind::LampsCancel, true},
    {"StartOffBoard", WithOneLamp("StartPosX=12\n", 0, ""), TFindingKind::StartOffBoard, true},
    {"UnknownHeading", WithOneLamp("BotNumDirection=7\n", 0, ""), TFindingKind::UnknownHeading,
     true},
    {"NoLamps", LevelText(4, 4, 1, 1, 0, Block(1, 1, 3, 3)), TFindingKind::NoLamps, false},
    // Two blocks up is more than a jump.
    {"LampUnreachable", LevelText(4, 4, 1, 1, 1, Block(1, 2, 6, 6) + Lamp(1, 6, 6)),
     TFindingKind::LampUnreachable, false},
    // From the pillar the robot drops onto either ledge, and from there only to the ground.
    {"LampsExclusive",
     LevelText(4, 4, 1, 3, 2,
               Block(1, 4, 4, 4) + Block(2, 2, 4, 3) + Block(3, 2, 4, 5) + Lamp(1, 4, 3) +
                   Lamp(2, 4, 5)),
     TFindingKind::LampsExclusive, false},
    {"TooManyLamps", ManyLamps(kMaxSolverLamps + 1), TFindingKind::TooManyLamps, true},
    // The game stacks 64 blocks on a cell; the rest of a section, or of the sections that
    // share the cell, is left out.
    {"StackCut", WithOneLamp("", 1, Block(1, 70, 2, 2)), TFindingKind::StackCut, true},
    {"StackCutBySharedSections", WithOneLamp("", 2, Block(1, 40, 2, 2) + Block(2, 25, 2, 2)),
     TFindingKind::StackCut, true},
    {"MainSlotsAboveThePanel", WithOneLamp("MainSlots=13\n", 0, ""), TFindingKind::KeyOutOfRange,
     true},
    {"MainSlotsZero", WithOneLamp("MainSlots=0\n", 0, ""), TFindingKind::KeyOutOfRange, true},
    {"Func1SlotsNegative", WithOneLamp("Func1Slots=-1\n", 0, ""), TFindingKind::KeyOutOfRange,
     true},
    {"Func2SlotsNotANumber", WithOneLamp("Func2Slots=four\n", 0, ""),
     TFindingKind::KeyOutOfRange, true},
    {"TargetSlotsZero", WithOneLamp("TargetSlots=0\n", 0, ""), TFindingKind::KeyOutOfRange, true},
    {"TargetSlotsPastEverySlot", WithOneLamp("TargetSlots=29\n", 0, ""),
     TFindingKind::KeyOutOfRange, true},
    {"RepeatedKey", WithOneLamp("StartPosX=4\n", 0, ""), TFindingKind::Repeated, true},
    {"SecondGeneral", WithOneLamp("", 0, "") + "[GENERAL]\nCountLights=0\n",
     TFindingKind::Repeated, true},
    {"NeedsFunctionThree", WithOneLamp("NeedsFunction=3\n", 0, ""), TFindingKind::KeyOutOfRange,
     true},
};

void PrintTo(const TFindingCase& c, std::ostream* out) { *out << c.Name; }

TEST(CheckerFarLamps, NamesEachLampOnTheCellItsFileGave) {
  const boardtest::TTempFolder folder;
  const TLevelReport report = CheckLevel(folder.Write(
      "Level01.level",
      LevelText(4, 4, 1, 0, 3, Lamp(1, 6, 4) + Lamp(2, 16777216, 4) + Lamp(3, 16777217, 4))));
  std::vector<std::string> offBoard;
  for (const TFinding& f : report.Findings)
    if (f.Kind == TFindingKind::LampOffBoard) offBoard.push_back(f.Text);
  ASSERT_EQ(offBoard.size(), 2u);
  EXPECT_NE(offBoard[0].find("16777216"), std::string::npos) << offBoard[0];
  EXPECT_NE(offBoard[1].find("16777217"), std::string::npos) << offBoard[1];
}

class CheckerFinding : public ::testing::TestWithParam<TFindingCase> {};

TEST_P(CheckerFinding, IsReportedWithTheRightOutcome) {
  const boardtest::TTempFolder folder;
  const TLevelReport report = CheckLevel(folder.Write("Level01.level", GetParam().Text));
  EXPECT_TRUE(Has(report, GetParam().Kind));
  EXPECT_EQ(report.Completable, GetParam().Completable);
  // Only a completable level within the search's reach gets its fewest commands.
  EXPECT_EQ(report.Fewest && report.Fewest->Solved(),
            GetParam().Completable && GetParam().Kind != TFindingKind::TooManyLamps);
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckerFinding, ::testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.Name); });

// The slot search against what a level declares. The lamp two cells ahead takes three
// slots ("move move light"); with one main slot "f1" and a body of three.
struct TSlotFindingCase {
  const char* Name;
  const char* Keys;
  TFindingKind Kind;
  bool Found;        // the finding is there
  bool Completable;
};

const TSlotFindingCase kSlotFindings[] = {
    {"TargetRight", "TargetSlots=3\n", TFindingKind::TargetDiffers, false, true},
    {"TargetBelowTheFewest", "TargetSlots=2\n", TFindingKind::TargetDiffers, true, true},
    {"TargetAboveTheFewest", "TargetSlots=4\n", TFindingKind::TargetDiffers, true, true},
    {"TargetWithTheLimits", "MainSlots=1\nTargetSlots=4\n", TFindingKind::TargetDiffers, false,
     true},
    // Past the 4 open slots the game reads no target, so none is checked.
    {"TargetPastTheOpenSlots", "MainSlots=1\nFunc1Slots=3\nFunc2Slots=0\nTargetSlots=5\n",
     TFindingKind::TargetDiffers, false, true},
    {"FunctionOneNotNeeded", "NeedsFunction=1\n", TFindingKind::FunctionNotNeeded, true, true},
    {"FunctionOneNeeded", "MainSlots=2\nNeedsFunction=1\n", TFindingKind::FunctionNotNeeded,
     false, true},
    {"FunctionTwoNotNeeded", "MainSlots=1\nNeedsFunction=2\n", TFindingKind::FunctionNotNeeded,
     true, true},
    // A closed main program counts as no limit, as in the game: every main slot is open.
    {"NoMainSlotsOpensThemAll", "MainSlots=0\n", TFindingKind::NoProgramFits, false, true},
    // One slot in each area: three commands can't be called from one main slot.
    {"TooFewSlotsEverywhere", "MainSlots=1\nFunc1Slots=1\nFunc2Slots=1\n",
     TFindingKind::NoProgramFits, true, false},
};

void PrintTo(const TSlotFindingCase& c, std::ostream* out) { *out << c.Name; }

class CheckerSlotFinding : public ::testing::TestWithParam<TSlotFindingCase> {};

TEST_P(CheckerSlotFinding, ComparesTheSearchWithTheLevelsKeys) {
  const boardtest::TTempFolder folder;
  const TLevelReport report =
      CheckLevel(folder.Write("Level01.level", WithOneLamp(GetParam().Keys, 0, "")));
  EXPECT_EQ(Has(report, GetParam().Kind), GetParam().Found);
  EXPECT_EQ(report.Completable, GetParam().Completable);
  ASSERT_TRUE(report.Slots);
  EXPECT_TRUE(report.Slots->Proven());
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckerSlotFinding, ::testing::ValuesIn(kSlotFindings),
                         [](const auto& info) { return std::string(info.param.Name); });

// What a search could not prove is said, with the bound that stopped it, and leaves the
// level completable: a bound is no fault of the level's.
struct TUnprovenCase {
  const char* Name;
  std::string Text;
  TCheckDepth Depth;
  TSearchBounds Bounds;
  TFindingKind Kind;
  const char* Said;  // a part of the finding's text
};

const TUnprovenCase kUnproven[] = {
    {"PastTheLampCap", ManyLamps(kMaxSolverLamps + 1), TCheckDepth::FewestSlots, kCheckBounds,
     TFindingKind::TooManyLamps, "17 lamps"},
    // The fewest commands alone meet the lamp cap too.
    {"FewestCommandsPastTheLampCap", ManyLamps(kMaxSolverLamps + 1), TCheckDepth::FewestCommands,
     kCheckBounds, TFindingKind::TooManyLamps, "17 lamps"},
    {"FewestSlotsPastTheBodies", WithOneLamp("MainSlots=1\n", 0, ""), TCheckDepth::FewestSlots,
     {kCheckBounds.States, 2, kCheckBounds.Bytes}, TFindingKind::NotProven,
     "the search with function 1 stopped at its bound of 2 function bodies"},
};

void PrintTo(const TUnprovenCase& c, std::ostream* out) { *out << c.Name; }

class CheckerUnproven : public ::testing::TestWithParam<TUnprovenCase> {};

TEST_P(CheckerUnproven, IsSaidWithTheBoundAndLeavesTheLevelCompletable) {
  const boardtest::TTempFolder folder;
  const TLevelReport report = CheckLevel(folder.Write("Level01.level", GetParam().Text),
                                         GetParam().Depth, GetParam().Bounds);
  EXPECT_TRUE(report.Completable);
  EXPECT_FALSE(report.Proven());
  const TFindingKind kind = GetParam().Kind;
  const auto found = std::find_if(report.Findings.begin(), report.Findings.end(),
                                  [kind](const TFinding& f) { return f.Kind == kind; });
  ASSERT_NE(found, report.Findings.end());
  EXPECT_FALSE(found->Fatal);
  EXPECT_TRUE(LeavesUnproven(found->Kind));
  EXPECT_NE(found->Text.find(GetParam().Said), std::string::npos) << found->Text;
  EXPECT_FALSE(Has(report, TFindingKind::NoProgramFits));
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckerUnproven, ::testing::ValuesIn(kUnproven),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Checker, ReportsAMissingFileAsUnreadable) {
  const boardtest::TTempFolder folder;
  const TLevelReport report = CheckLevel(folder.Path() + "Level99.level");
  EXPECT_TRUE(Has(report, TFindingKind::Unreadable));
  EXPECT_FALSE(report.Completable);
}

// Also a full stack and the keys at the ends of their ranges.
TEST(Checker, FindsNothingOnACleanLevel) {
  const boardtest::TTempFolder folder;
  for (const std::string& text :
       {WithOneLamp("", 1, Block(1, 1, 2, 2)), WithOneLamp("", 1, Block(1, 64, 2, 2)),
        WithOneLamp("", 2, Block(1, 60, 2, 2) + Block(2, -5, 3, 3)),
        WithOneLamp("MainSlots=12\nFunc1Slots=0\nFunc2Slots=8\n", 0, ""),
        WithOneLamp("Func2Slots=0\n", 0, "")}) {
    const TLevelReport report = CheckLevel(folder.Write("Level01.level", text));
    EXPECT_TRUE(report.Findings.empty()) << text << report.Findings.front().Text;
    EXPECT_TRUE(report.Completable) << text;
  }
}

struct TSolverCase {
  const char* Name;
  std::string Text;
  int Fewest;  // -1: cannot be completed
};

// Lamps on the rows Y = 1 and 2, the robot on (1, 1) facing along the first: lit along it,
// two turns and a move onto the second, lit back (15 + 3 + 15).
std::string TwoRowsOfEight() {
  std::string lamps;
  for (int n = 1; n <= 16; ++n) lamps += Lamp(n, (n - 1) % 8 + 1, (n - 1) / 8 + 1);
  return LevelText(1, 1, 1, 0, 16, lamps);
}

const TSolverCase kBoards[] = {
    {"StraightWalkOfThree", LevelText(2, 2, 2, 0, 1, Lamp(1, 2, 5)), 4},
    {"LampBehindTheStart", LevelText(4, 4, 1, 0, 1, Lamp(1, 3, 4)), 4},
    {"LampUnderTheStart", LevelText(4, 4, 1, 0, 1, Lamp(1, 4, 4)), 1},
    // A move onto a higher stack is refused; one jump takes the robot up.
    {"OneStepUp", LevelText(4, 4, 1, 1, 1, Block(1, 1, 5, 4) + Lamp(1, 5, 4)), 2},
    // A turn at the corner: move move right move move light.
    {"AroundOneCorner", LevelText(2, 2, 2, 0, 1, Lamp(1, 4, 4)), 6},
    // Out to one end, back past the start to the other.
    {"LampsOnBothSides", LevelText(4, 4, 2, 0, 2, Lamp(1, 4, 6) + Lamp(2, 4, 2)), 10},
    // From the top of three blocks one jump reaches the ground.
    {"DropFromATower", LevelText(4, 4, 1, 1, 1, Block(1, 3, 4, 4) + Lamp(1, 5, 4)), 2},
    {"WalledIn", LevelText(1, 1, 1, 2, 1, Block(1, 2, 1, 2) + Block(2, 2, 2, 1) + Lamp(1, 5, 5)),
     -1},
    {"SixteenLampsInTwoRows", TwoRowsOfEight(), 33},
    // On the far corner facing off the board: right, two moves, light; right, two moves,
    // left, two moves, light (the other lamp first takes one turn more).
    {"FromTheFarCorner", LevelText(8, 8, 1, 0, 2, Lamp(1, 8, 6) + Lamp(2, 6, 8)), 11},
};

void PrintTo(const TSolverCase& c, std::ostream* out) { *out << c.Name; }

class SolverBoard : public ::testing::TestWithParam<TSolverCase> {};

TEST_P(SolverBoard, FindsTheFewestCommands) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level", GetParam().Text));
  const TMoveRules rules(board.Board(), board.LampCells());
  const TSolution solution = SolveLevel(rules);
  EXPECT_EQ(solution.Solved(), GetParam().Fewest >= 0);
  if (solution.Solved()) {
    EXPECT_EQ(static_cast<int>(solution.Commands.size()), GetParam().Fewest)
        << ProgramWords(solution.Commands);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, SolverBoard, ::testing::ValuesIn(kBoards),
                         [](const auto& info) { return std::string(info.param.Name); });

// The fewest commands by a plain breadth-first search, one state at a time, the lamps as
// the low bits of a state.
int FewestOneStateAtATime(const TMoveRules& rules) {
  const int lamps = rules.LampCount();
  const uint32_t allLit = (1u << lamps) - 1;
  std::vector<int> depth(static_cast<size_t>(TMoveRules::kPositions) << lamps, -1);
  const uint32_t start = static_cast<uint32_t>(rules.Start()) << lamps;
  std::vector<uint32_t> queue{start};
  depth[start] = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const uint32_t state = queue[head];
    const int position = static_cast<int>(state >> lamps);
    for (TCommandType command : kRobotCommands) {
      uint32_t lit = state & allLit;
      if (command == ctLight && rules.LampAt(position) >= 0) lit ^= 1u << rules.LampAt(position);
      const uint32_t next = static_cast<uint32_t>(rules.Next(position, command)) << lamps | lit;
      if (depth[next] >= 0) continue;
      depth[next] = depth[state] + 1;
      if (lit == allLit) return depth[next];
      queue.push_back(next);
    }
  }
  return -1;
}

// Random boards of stacks up to four high (so that moves, jumps up and drops are refused
// or taken) with lamps anywhere, the robot anywhere: the search by blocks of positions
// gives the same fewest commands, and its program takes exactly that many.
TEST(SolverAgainstOneStateAtATime, AgreesOnRandomBoards) {
  std::mt19937 random(27);
  std::uniform_int_distribution<int> cell(1, 8), height(0, 4), lamps(1, 6), heading(1, 4),
      blocks(0, 40);
  const boardtest::TTempFolder folder;
  int unsolvable = 0;
  for (int trial = 0; trial < 60; ++trial) {
    // One draw per statement, so that every compiler draws the same boards.
    const int startX = cell(random);
    const int startY = cell(random);
    const int facing = heading(random);
    const int countBlocks = blocks(random);
    const int countLamps = lamps(random);
    std::string sections;
    for (int n = 1; n <= countBlocks; ++n) {
      const int x = cell(random);
      const int y = cell(random);
      sections += Block(n, height(random), x, y);
    }
    for (int n = 1; n <= countLamps; ++n) {
      const int x = cell(random);
      const int y = cell(random);
      sections += Lamp(n, x, y);
    }
    THeadlessBoard board;
    board.Load(folder.Write("Level01.level",
                            LevelText(startX, startY, facing, countBlocks, countLamps, sections)));
    const TMoveRules rules(board.Board(), board.LampCells());
    const int expected = FewestOneStateAtATime(rules);
    const TSolution solution = SolveLevel(rules);
    EXPECT_EQ(solution.Solved() ? static_cast<int>(solution.Commands.size()) : -1, expected)
        << "trial " << trial << ": " << ProgramWords(solution.Commands);
    if (solution.Solved()) {
      EXPECT_TRUE(CompletesOnRules(rules, solution.Commands)) << "trial " << trial;
    }
    if (expected < 0) ++unsolvable;
  }
  // Both kinds of answer were compared.
  EXPECT_GT(unsolvable, 0);
  EXPECT_LT(unsolvable, 60);
}

TEST(PositionSearch, CountsOnlyThePositionsTheRobotCanReach) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level",
                          LevelText(1, 1, 1, 2, 1, Block(1, 2, 1, 2) + Block(2, 2, 2, 1))));
  EXPECT_EQ(ExplorePositions(TMoveRules(board.Board(), board.LampCells())), 4u);
  board.Load(folder.Write("Level02.level", LevelText(1, 1, 1, 0, 0, "")));
  EXPECT_EQ(ExplorePositions(TMoveRules(board.Board(), board.LampCells())),
            static_cast<uint64_t>(TMoveRules::kPositions));
}

}  // namespace
