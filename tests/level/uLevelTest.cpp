// The board: loading, the height table, the move and jump rules, the lamps, and level
// data that does not fit the board.
#include "level/uLevel.h"

#include "level/BoardFixture.h"
#include "platform/WarningLog.h"

#include <chrono>
#include <climits>
#include <string>
#include <utility>
#include <vector>

using boardtest::TBoardScene;
using Cells = std::vector<std::pair<int, int>>;

namespace {

// The number n becomes part of the section name, and the loader reads sections up to CountBlocks.
// A count of 0 is a valid way to write a cell without blocks.
std::string Block(int n, int count, int x, int y) {
  return "[BLOCK" + std::to_string(n) + "]\nCount=" + std::to_string(count) +
         "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
}

std::string Light(int n, int x, int y) {
  return "[LIGHT" + std::to_string(n) + "]\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) +
         "\n";
}

// The newline after the keys ends the last one, so that a section appended behind it starts on a
// line of its own.
std::string General(const std::string& keys) { return "[GENERAL]\n" + keys + "\n"; }

class LevelTest : public ::testing::Test {
 protected:
  // Every call writes the same path, so a second Load in a test replaces the file and reloads the
  // same TLevel. The file name also turns up in the warning lines checked further down.
  void Load(const std::string& text) {
    FLevel.LoadFromFile(FBoard.Folder.Write("levels/Level01.level", text));
  }

  TBoardScene FBoard;
  // Declared after FBoard because it takes pointers into it. Members are destroyed in reverse
  // order, so the level can remove its blocks and lamps while the scene still exists.
  TLevel FLevel{&FBoard.Scene, &FBoard.Materials};
};

// --- Construction -------------------------------------------------------------------------

TEST_F(LevelTest, StartsEmptyOnCellFourTwoFacingPlusX) {
  // The cell of a level that has loaded nothing. It differs from (2, 4), which a file without
  // start keys gives.
  EXPECT_EQ(FLevel.StartPos, (TBoardCell{4, 2}));
  EXPECT_EQ(FLevel.StartDirection, glm::vec3(1, 0, 0));
  EXPECT_EQ(FBoard.Sky->MaterialLibrary, &FBoard.Materials);
  EXPECT_EQ(FBoard.dcBlocks->Count(), 0);
  // A board without lamps does not count as complete.
  EXPECT_FALSE(FLevel.AllLightsOn());
}

// --- Move and jump rules --------------------------------------------------------------------

struct TRuleCase {
  int FromHeight;
  int ToHeight;
  bool CanMove;
  bool CanJump;
};

// Deriving from LevelTest as well as WithParamInterface gives the parameterised tests the same
// board and Load as the plain ones.
class LevelRulesTest : public LevelTest, public ::testing::WithParamInterface<TRuleCase> {};

TEST_P(LevelRulesTest, ByHeightDifference) {
  const TRuleCase c = GetParam();
  Load(General("CountBlocks=2") + Block(1, c.FromHeight, 4, 4) + Block(2, c.ToHeight, 5, 4));
  // The rules compare heights, so the test ends here if the stacks did not load as asked. A height
  // of 0 comes from a block section with count 0.
  ASSERT_EQ(FLevel.GetHeight(4, 4), c.FromHeight);
  ASSERT_EQ(FLevel.GetHeight(5, 4), c.ToHeight);
  EXPECT_EQ(FLevel.CanMove(4, 4, 5, 4), c.CanMove);
  EXPECT_EQ(FLevel.CanJump(4, 4, 5, 4), c.CanJump);
}

// A move needs equal heights. A jump needs different ones: at most one block up, or down by any
// number, so 4 to 0 is a jump while 1 to 3 is neither.
INSTANTIATE_TEST_SUITE_P(Heights, LevelRulesTest,
                         ::testing::Values(TRuleCase{1, 2, false, true},   // one up
                                           TRuleCase{1, 3, false, false},  // two up
                                           TRuleCase{1, 1, true, false},   // level
                                           TRuleCase{1, 0, false, true},   // one down
                                           TRuleCase{4, 0, false, true},   // any drop
                                           TRuleCase{0, 0, true, false},
                                           TRuleCase{0, 1, false, true},
                                           TRuleCase{0, 2, false, false}));

// Outside the board the ground has height 0, as the robot's own cell here: only the board
// check refuses the step.
class LevelOffBoardTest : public LevelTest,
                          public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LevelOffBoardTest, TargetOutsideIsRefusedAndReadsAsGround) {
  const auto [x, y] = GetParam();
  // Clamping gives the board cell nearest to the target: (8, 4) for (9, 4), and (1, 4) for
  // INT_MIN. For the first four targets this is a single step over the edge.
  const int fromX = x < 1 ? 1 : (x > 8 ? 8 : x);
  const int fromY = y < 1 ? 1 : (y > 8 ? 8 : y);
  EXPECT_EQ(FLevel.GetHeight(x, y), 0);
  EXPECT_EQ(FLevel.GetHeight(TBoardCell{x, y}), 0);
  EXPECT_FALSE(FLevel.InBoard(x, y));
  EXPECT_FALSE(FLevel.CanMove(fromX, fromY, x, y));
  EXPECT_FALSE(FLevel.CanJump(fromX, fromY, x, y));
}

// The two extreme values would reach far outside the height table if they were used as an index
// before the range check.
INSTANTIATE_TEST_SUITE_P(Cells, LevelOffBoardTest,
                         ::testing::Values(std::pair{0, 4}, std::pair{9, 4}, std::pair{4, 0},
                                           std::pair{4, 9}, std::pair{INT_MIN, 4},
                                           std::pair{4, INT_MAX}));

// Between equal heights a jump is refused anyway, so it takes a stack to show the board check.
// From height 2 the drop to 0 is allowed towards (2, 4) and refused towards (0, 4), which also
// reads as height 0.
TEST_F(LevelTest, JumpDownFromAStackOntoTheGroundBesideTheBoardIsRefused) {
  Load(General("CountBlocks=1") + Block(1, 2, 1, 4));
  EXPECT_FALSE(FLevel.CanJump(1, 4, 0, 4));
  EXPECT_TRUE(FLevel.CanJump(1, 4, 2, 4));
}

// --- Blocks and heights ----------------------------------------------------------------------

TEST_F(LevelTest, ThreeBlockStackReadsThreeAndItsTopBlockStandsAtOneAndAHalf) {
  Load(General("BlockMaterialName=Stone\nCountBlocks=1") + Block(1, 3, 6, 2));
  EXPECT_EQ(FLevel.GetHeight(6, 2), 3);
  // Ends the test before Children(2) is read from a shorter list. Blocks are added from the bottom
  // up, so the third child is the top one.
  ASSERT_EQ(FBoard.dcBlocks->Count(), 3);
  const TGLBaseSceneObject* top = FBoard.dcBlocks->Children(2);
  // Positions are relative to dcBlocks. Blocks are half a unit high and the n-th has its centre at
  // n * 0.5, so the third is at 1.5; the dummy's own y of -0.25 puts the lowest block's underside
  // at 0.
  EXPECT_EQ(top->Position, glm::vec3(6.0f, 1.5f, 2.0f));
  EXPECT_EQ(top->MaterialName, "Stone");
  EXPECT_EQ(top->MaterialLibrary, &FBoard.Materials);
  // The children of dcBlocks are cubes made by the level, which is what makes this downcast valid.
  EXPECT_FLOAT_EQ(static_cast<const TGLCube*>(top)->CubeHeight, 0.5f);
}

// Two sections on one cell are drawn one on the other, as the height table counts them.
TEST_F(LevelTest, SectionsNamingOneCellStackUp) {
  // The second section continues where the first ended: 2 + 3 blocks, with centres running from
  // 0.5 to 2.5 without a gap or an overlap.
  Load(General("CountBlocks=2") + Block(1, 2, 3, 3) + Block(2, 3, 3, 3));
  EXPECT_EQ(FLevel.GetHeight(3, 3), 5);
  ASSERT_EQ(FBoard.dcBlocks->Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(FBoard.dcBlocks->Children(i)->Position.y, (i + 1) * 0.5f) << i;
}

struct TOutsideBlockCase {
  int X;
  int Y;
};

class LevelOutsideBlockTest : public LevelTest,
                              public ::testing::WithParamInterface<TOutsideBlockCase> {};

TEST_P(LevelOutsideBlockTest, IsSkipped) {
  const TOutsideBlockCase c = GetParam();
  // The outside section comes first, so this also shows that skipping it does not end the reading:
  // the second section still gives its block.
  Load(General("CountBlocks=2") + Block(1, 2, c.X, c.Y) + Block(2, 1, 2, 2));
  ASSERT_EQ(FBoard.dcBlocks->Count(), 1);
  EXPECT_EQ(FBoard.dcBlocks->Children(0)->Position, glm::vec3(2.0f, 0.5f, 2.0f));
  // The whole table is read because a bad coordinate could land in another cell, as x = 9 might
  // run over into the neighbouring row of a flat array.
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y) EXPECT_EQ(FLevel.GetHeight(x, y), x == 2 && y == 2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, LevelOutsideBlockTest,
                         ::testing::Values(TOutsideBlockCase{0, 1}, TOutsideBlockCase{9, 1},
                                           TOutsideBlockCase{1, 0}, TOutsideBlockCase{1, 9},
                                           TOutsideBlockCase{-3, -3},
                                           TOutsideBlockCase{INT_MAX, INT_MIN}));

// The counts come from the file and may be near the limit of int. Loading must cost time by the
// sections present, not by the number announced.
TEST_F(LevelTest, HugeCountsReadOnlyTheSectionsThatExist) {
  const auto start = std::chrono::steady_clock::now();
  // Section 1999999999 is within the count of 2000000000 and must be found although the numbers
  // between are absent. Section 2000000001 is past the count and must be ignored.
  Load(General("CountBlocks=2000000000\nCountLights=2147483647") + Block(1, 1, 2, 2) +
       Block(1999999999, 2, 5, 5) + Block(2000000001, 1, 7, 7));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(FLevel.GetHeight(2, 2), 1);
  EXPECT_EQ(FLevel.GetHeight(5, 5), 2);
  EXPECT_EQ(FLevel.GetHeight(7, 7), 0);  // above the count
  // 2147483647 absent lamp sections: an odd number of lamps on (1, 1).
  EXPECT_EQ(FBoard.LampCells(), (Cells{{1, 1}}));
}

TEST_F(LevelTest, AHugeBlockCountStopsAtTheStackLimit) {
  // The first section alone fills the stack to its limit, and the five blocks of the second then
  // find no room. The table and the blocks drawn must stop at the same number.
  Load(General("CountBlocks=2") + Block(1, 2000000000, 4, 4) + Block(2, 5, 4, 4));
  EXPECT_EQ(FLevel.GetHeight(4, 4), TLevel::kMaxStackHeight);
  EXPECT_EQ(FBoard.dcBlocks->Count(), TLevel::kMaxStackHeight);
}

TEST_F(LevelTest, BlockSectionsOfZeroOrNegativeCountAddNothing) {
  // The third section has no Count key, which reads as 0 and so adds nothing either.
  Load(General("CountBlocks=3") + Block(1, 0, 1, 1) + Block(2, -4, 2, 2) + "[BLOCK3]\nX=3\n");
  EXPECT_EQ(FBoard.dcBlocks->Count(), 0);
}

// --- Start cell and heading --------------------------------------------------------------------

TEST_F(LevelTest, EmptyFileGivesAnEmptyBoardAndTheFileDefaults) {
  // The first level sets values that all differ from the defaults, so anything the empty file
  // failed to reset would show below.
  Load(General("BotNumDirection=3\nStartPosX=7\nStartPosY=7\nCountLights=1") + Light(1, 3, 3));
  Load("");
  EXPECT_EQ(FLevel.StartPos, (TBoardCell{2, 4}));
  // A missing BotNumDirection gives the default heading, +X, and not the -X of the level before.
  // Keeping the old heading is for a code that is present but unknown.
  EXPECT_EQ(FLevel.StartDirection, glm::vec3(1, 0, 0));
  EXPECT_EQ(FBoard.dcLights->Count(), 0);
  EXPECT_FALSE(FLevel.AllLightsOn());
  EXPECT_EQ(FBoard.Sky->MaterialName, "");
}

struct TStartCase {
  std::string Keys;
  TBoardCell Expected;
};

class LevelStartTest : public LevelTest, public ::testing::WithParamInterface<TStartCase> {};

// A coordinate outside 1..8 is taken as missing: the file format's default for it.
TEST_P(LevelStartTest, OutsideCoordinatesFallBackToTheDefault) {
  // The two coordinates fall back separately: X=0 with Y=6 gives (2, 6), and X=5 with Y=9 gives
  // (5, 4).
  Load(General(GetParam().Keys));
  EXPECT_EQ(FLevel.StartPos, GetParam().Expected);
}

// Text that is no number is treated like a value off the board, and the last case also leaves
// StartPosY out, so both defaults apply.
INSTANTIATE_TEST_SUITE_P(
    Keys, LevelStartTest,
    ::testing::Values(TStartCase{"StartPosX=8\nStartPosY=1", {8, 1}},
                      TStartCase{"StartPosX=0\nStartPosY=6", {2, 6}},
                      TStartCase{"StartPosX=5\nStartPosY=9", {5, 4}},
                      TStartCase{"StartPosX=-2147483648\nStartPosY=2147483647", {2, 4}},
                      TStartCase{"StartPosX=abc", {2, 4}}));

// HeadingTest.cpp has a different struct of this name. The unnamed namespaces keep the two apart
// when both files are linked into one program.
struct THeadingCase {
  int FirstCode;
  int SecondCode;
  glm::vec3 Expected;
};

class LevelHeadingTest : public LevelTest, public ::testing::WithParamInterface<THeadingCase> {};

TEST_P(LevelHeadingTest, AnUnknownCodeKeepsThePreviousLevelsHeading) {
  const THeadingCase c = GetParam();
  Load(General("BotNumDirection=" + std::to_string(c.FirstCode)));
  // Loaded into the same TLevel, since the heading that an unknown code keeps is the one this
  // object already has.
  Load(General("BotNumDirection=" + std::to_string(c.SecondCode)));
  EXPECT_EQ(FLevel.StartDirection, c.Expected);
}

// The first three pairs end in an unknown code and expect the vector of the first: 3 then 9 stays
// at -X. The last two end in a known code and expect its own vector.
INSTANTIATE_TEST_SUITE_P(Codes, LevelHeadingTest,
                         ::testing::Values(THeadingCase{3, 9, {-1, 0, 0}},
                                           THeadingCase{4, 0, {0, 0, -1}},
                                           THeadingCase{2, 5, {0, 0, 1}},
                                           THeadingCase{3, 1, {1, 0, 0}},
                                           THeadingCase{1, 2, {0, 0, 1}}));

// --- A second level ------------------------------------------------------------------------

TEST_F(LevelTest, ASecondLevelLeavesNothingOfTheFirst) {
  Load(General("SkyMaterialName=Sky1\nCountBlocks=2\nCountLights=2") + Block(1, 3, 2, 2) +
       Block(2, 1, 5, 5) + Light(1, 2, 2) + Light(2, 6, 6));
  // Lights a lamp of the first level, so that a lit state carried over to the next one would be
  // seen.
  FLevel.ToggleLight(2, 2);
  Load(General("SkyMaterialName=Sky2\nBlockMaterialName=Wood\nCountBlocks=1\nCountLights=1") +
       Block(1, 1, 7, 7) + Light(1, 7, 7));
  // One block and one lamp are fewer than the first level had, so leftovers would raise these
  // counts.
  ASSERT_EQ(FBoard.dcBlocks->Count(), 1);
  EXPECT_EQ(FBoard.dcBlocks->Children(0)->MaterialName, "Wood");
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y) EXPECT_EQ(FLevel.GetHeight(x, y), x == 7 && y == 7 ? 1 : 0);
  EXPECT_EQ(FBoard.LampCells(), (Cells{{7, 7}}));
  EXPECT_EQ(FBoard.dcLights->Children(0)->MaterialName, "LightOff");
  EXPECT_EQ(FLevel.FindLight(2, 2), nullptr);
  EXPECT_EQ(FBoard.Sky->MaterialName, "Sky2");
}

TEST_F(LevelTest, ClearAndDestructionRemoveEverythingTheBoardMade) {
  {
    // A second level on the same scene as FLevel, which has loaded nothing. The inner scope ends
    // its life before the counts are read again.
    TLevel level(&FBoard.Scene, &FBoard.Materials);
    level.LoadFromFile(
        FBoard.Folder.Write("a.level", General("CountBlocks=1\nCountLights=1") +
                                           Block(1, 2, 3, 3) + Light(1, 3, 3)));
    ASSERT_EQ(FBoard.dcBlocks->Count(), 2);
    ASSERT_EQ(FBoard.dcLights->Count(), 1);
  }
  EXPECT_EQ(FBoard.dcBlocks->Count(), 0);
  EXPECT_EQ(FBoard.dcLights->Count(), 0);
  // The dummies and the sky belong to the scene, not to the level. Destroying a level must empty
  // them and leave them standing for the next one.
  EXPECT_NE(FBoard.Scene.FindSceneObject("dcBlocks"), nullptr);
  EXPECT_NE(FBoard.Scene.FindSceneObject("Sky"), nullptr);
}

// --- Lamps -----------------------------------------------------------------------------------

struct TLampCase {
  const char* Name;
  std::string Sections;  // GENERAL keys and lamp sections
  // The order matters as well as the cells: a lamp taken away and put back moves to the end.
  Cells Expected;        // lamp cells in child order
};

void PrintTo(const TLampCase& c, std::ostream* os) { *os << c.Name; }

class LevelLampTest : public LevelTest, public ::testing::WithParamInterface<TLampCase> {};

TEST_P(LevelLampTest, SectionsToggleTheirCells) {
  Load(GetParam().Sections);
  // Also covers lamps off the board, which get a scene object like the others.
  EXPECT_EQ(FBoard.LampCells(), GetParam().Expected);
  for (int i = 0; i < FBoard.dcLights->Count(); ++i)
    EXPECT_EQ(FBoard.dcLights->Children(i)->MaterialName, "LightOff");
}

// A lamp section toggles its cell: it adds a lamp where there is none and removes the one that is
// there. An absent section within the count acts as one on (1, 1), so a run of them comes down to
// its parity: three leave a lamp, 2000000000 leave none.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelLampTest,
    ::testing::Values(
        TLampCase{"TwoOnOneCellCancel", General("CountLights=2") + Light(1, 3, 4) + Light(2, 3, 4),
                  {}},
        TLampCase{"ThreeOnOneCellLeaveOne",
                  General("CountLights=3") + Light(1, 3, 4) + Light(2, 3, 4) + Light(3, 3, 4),
                  {{3, 4}}},
        TLampCase{"OneAbsentSectionPutsALampOnOneOne", General("CountLights=1"), {{1, 1}}},
        TLampCase{"TwoAbsentSectionsCancel", General("CountLights=2"), {}},
        TLampCase{"ThreeAbsentSectionsLeaveOne", General("CountLights=3"), {{1, 1}}},
        TLampCase{"EvenHugeAbsentCountCancels", General("CountLights=2000000000"), {}},
        TLampCase{"AbsentSectionCancelsAPresentOneOnOneOne",
                  General("CountLights=2") + Light(1, 1, 1), {}},
        TLampCase{"AbsentSectionsAroundAPresentOne",  // (1,1) on, (3,3) on, (1,1) off
                  General("CountLights=3") + Light(2, 3, 3), {{3, 3}}},
        // (1,1), (2,2), then two absent sections take (1,1) away and put it back last.
        TLampCase{"EvenRunOfAbsentSectionsMovesTheLampLast",
                  General("CountLights=4") + Light(1, 1, 1) + Light(2, 2, 2), {{2, 2}, {1, 1}}},
        TLampCase{"SectionsAboveTheCountAreIgnored",
                  General("CountLights=1") + Light(1, 5, 5) + Light(2, 6, 6), {{5, 5}}},
        TLampCase{"NoCountNoLamps", Light(1, 5, 5), {}},
        TLampCase{"NegativeCountNoLamps", General("CountLights=-3") + Light(1, 5, 5), {}},
        TLampCase{"LeadingZeroNamesNoSection",
                  General("CountLights=1") + "[LIGHT01]\nX=5\nY=5\n", {{1, 1}}},
        TLampCase{"SectionNamesIgnoreLetterCase",
                  General("CountLights=2") + "[light1]\nX=5\nY=5\n[Light2]\nX=6\nY=6\n",
                  {{5, 5}, {6, 6}}},
        TLampCase{"LampsBesideTheBoardArePlaced",
                  General("CountLights=2") + Light(1, 9, 4) + Light(2, 0, 0), {{9, 4}, {0, 0}}},
        TLampCase{"FarLampsBesideTheBoardCancelToo",
                  General("CountLights=2") + Light(1, 2147483000, 4) + Light(2, 2147483000, 4),
                  {}}),
    [](const ::testing::TestParamInfo<TLampCase>& info) { return info.param.Name; });

struct TFarLampCase {
  const char* Name;
  std::vector<TBoardCell> Written;   // lamp sections in file order, after one on (3, 3)
  std::vector<TBoardCell> Expected;  // lamps after (3, 3), in order
};

void PrintTo(const TFarLampCase& c, std::ostream* os) { *os << c.Name; }

class LevelFarLampTest : public LevelTest, public ::testing::WithParamInterface<TFarLampCase> {};

// Beyond 2^24 neighbouring whole numbers share one float. Each lamp keeps the cell its file
// named, so two lamps there stay two, and a lamp the robot can never reach keeps the level
// from being complete when the lamp on the board is lit.
TEST_P(LevelFarLampTest, KeepTheirOwnCellsAndNeverCompleteTheLevel) {
  const TFarLampCase& c = GetParam();
  // The lamp on (3, 3) takes section 1, so the count is one more than the written lamps and their
  // sections start at number 2.
  std::string text = General("CountLights=" + std::to_string(c.Written.size() + 1)) +
                     Light(1, 3, 3);
  for (size_t i = 0; i < c.Written.size(); ++i)
    text += Light(static_cast<int>(i) + 2, c.Written[i].X, c.Written[i].Y);
  Load(text);
  std::vector<TBoardCell> expected{{3, 3}};
  expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
  EXPECT_EQ(FLevel.LampCells(), expected);
  ASSERT_EQ(FBoard.dcLights->Count(), static_cast<int>(expected.size()));
  for (const TBoardCell& cell : c.Expected) {
    // Looked up by the cell as whole numbers. The scene position is a float and could not tell
    // 16777216 from 16777217.
    ASSERT_NE(FLevel.FindLight(cell.X, cell.Y), nullptr);
    EXPECT_NE(FLevel.FindLight(cell.X, cell.Y), FLevel.FindLight(3, 3));
  }
  FLevel.ToggleLight(3, 3);
  // With the lamp on the board lit, the level is complete exactly when no far lamp is left, which
  // is the case where the two cancel each other.
  EXPECT_EQ(FLevel.AllLightsOn(), c.Expected.empty());
  // Toggling one far lamp leaves its float neighbour as it was.
  if (c.Expected.size() == 2) {
    // Now the lamp on the board and the first far lamp are lit. Had the toggle reached both
    // neighbours, or the second one instead, the check below would find it on.
    FLevel.ToggleLight(c.Expected[0].X, c.Expected[0].Y);
    EXPECT_EQ(FLevel.FindLight(c.Expected[1].X, c.Expected[1].Y)->MaterialName, "LightOff");
    EXPECT_FALSE(FLevel.AllLightsOn());
  }
}

// 16777216 is 2^24, and 16777217 rounds to it as a float. At 2147483000 floats are 128 apart, so
// neighbours merge there too. The last case shows that equal cells still cancel at such distances.
INSTANTIATE_TEST_SUITE_P(
    Cells, LevelFarLampTest,
    ::testing::Values(
        TFarLampCase{"NeighboursInX", {{16777216, 4}, {16777217, 4}},
                     {{16777216, 4}, {16777217, 4}}},
        TFarLampCase{"NeighboursInY", {{4, 16777217}, {4, 16777216}},
                     {{4, 16777217}, {4, 16777216}}},
        TFarLampCase{"NegativeNeighbours", {{-16777217, 2}, {-16777216, 2}},
                     {{-16777217, 2}, {-16777216, 2}}},
        TFarLampCase{"NeighboursNearTheLimit", {{2147483000, 1}, {2147483001, 1}},
                     {{2147483000, 1}, {2147483001, 1}}},
        TFarLampCase{"OneCellTwiceCancels", {{16777217, 4}, {16777217, 4}}, {}}),
    [](const ::testing::TestParamInfo<TFarLampCase>& info) { return info.param.Name; });

struct TLampHeightCase {
  int Blocks;
  float Height;
};

class LevelLampHeightTest : public LevelTest,
                            public ::testing::WithParamInterface<TLampHeightCase> {};

// The lamp section comes first in the file; the lamp still lies on the final stack.
TEST_P(LevelLampHeightTest, LiesJustAboveTheStack) {
  // Reading the lamp when its section is met would put it on the ground at 0.01. It has to be
  // placed after the blocks, whatever the order in the file.
  Load(Light(1, 4, 5) + General("CountBlocks=1\nCountLights=1") + Block(1, GetParam().Blocks, 4, 5));
  ASSERT_EQ(FBoard.dcLights->Count(), 1);
  const TGLBaseSceneObject* lamp = FBoard.dcLights->Children(0);
  EXPECT_EQ(lamp->Position, glm::vec3(4.0f, GetParam().Height, 5.0f));
  // Flat, facing up.
  EXPECT_NEAR(lamp->Direction().y, 1.0f, 1e-6f);
  EXPECT_EQ(lamp->MaterialLibrary, &FBoard.Materials);
}

// The lamp lies 0.01 above the stack and a block is 0.5 high: three blocks give 3 * 0.5 + 0.01 =
// 1.51.
INSTANTIATE_TEST_SUITE_P(Stacks, LevelLampHeightTest,
                         ::testing::Values(TLampHeightCase{0, 0.01f}, TLampHeightCase{3, 1.51f},
                                           TLampHeightCase{1, 0.51f}));

TEST_F(LevelTest, ToggleSwitchesOnlyTheLampOfItsCell) {
  Load(General("CountLights=2") + Light(1, 2, 2) + Light(2, 3, 3));
  // The material name is the lamp's state, so this one name is what a toggle changes and what the
  // checks here read.
  FLevel.ToggleLight(2, 2);
  EXPECT_EQ(FLevel.FindLight(2, 2)->MaterialName, "LightOn");
  EXPECT_EQ(FLevel.FindLight(3, 3)->MaterialName, "LightOff");
  FLevel.ToggleLight(2, 2);
  EXPECT_EQ(FLevel.FindLight(2, 2)->MaterialName, "LightOff");
  FLevel.ToggleLight(5, 5);  // no lamp: nothing happens
  EXPECT_EQ(FBoard.dcLights->Count(), 2);
  FLevel.FindLight(3, 3)->MaterialName = "Something";
  FLevel.ToggleLight(3, 3);  // any name but "LightOff" becomes "LightOff"
  EXPECT_EQ(FLevel.FindLight(3, 3)->MaterialName, "LightOff");
}

TEST_F(LevelTest, AllLightsOnNeedsLampsAndEveryOneOn) {
  Load(General("CountLights=2") + Light(1, 2, 2) + Light(2, 3, 3));
  // Two lamps are used so that one lit lamp is told apart from all of them lit.
  EXPECT_FALSE(FLevel.AllLightsOn());
  FLevel.ToggleLight(2, 2);
  EXPECT_FALSE(FLevel.AllLightsOn());
  FLevel.ToggleLight(3, 3);
  EXPECT_TRUE(FLevel.AllLightsOn());
  // Switches the lamps off without removing them, so FindLight still returns an object two lines
  // below.
  FLevel.ResetLights();
  EXPECT_FALSE(FLevel.AllLightsOn());
  EXPECT_EQ(FLevel.FindLight(2, 2)->MaterialName, "LightOff");
  // Only the exact name "LightOff" counts as off.
  FLevel.FindLight(2, 2)->MaterialName = "lightoff";
  // The name set just above differs from "LightOff" in letter case and therefore counts as lit.
  // With this lamp on too, the level is complete.
  FLevel.FindLight(3, 3)->MaterialName = "LightOn";
  EXPECT_TRUE(FLevel.AllLightsOn());
}

TEST_F(LevelTest, AddLightOnALitCellRemovesTheLamp) {
  ASSERT_NE(FLevel.AddLight(4, 4), nullptr);
  // AddLight toggles the cell, as the lamp sections of a file do. The null result says that the
  // lamp was removed, so a caller must check it before use.
  EXPECT_EQ(FLevel.AddLight(4, 4), nullptr);
  EXPECT_EQ(FBoard.dcLights->Count(), 0);
  // Removing leaves AddLight with nothing to return, yet an update begun on the scene must still
  // be ended on that way out.
  EXPECT_FALSE(FBoard.Scene.IsUpdating());
}

TEST_F(LevelTest, PlaceBlockMovesABlockBetweenStacks) {
  TGLCube* block = FLevel.AddBlock(2, 2);
  FLevel.AddBlock(3, 3);
  // Both cells change in one call: (2, 2) gives up its block, and the block becomes the second on
  // (3, 3), with its centre at 2 * 0.5 = 1.0.
  FLevel.PlaceBlock(block, 3, 3);
  EXPECT_EQ(FLevel.GetHeight(2, 2), 0);
  EXPECT_EQ(FLevel.GetHeight(3, 3), 2);
  EXPECT_EQ(block->Position, glm::vec3(3.0f, 1.0f, 3.0f));
  FLevel.PlaceBlock(block, 0, 3);  // off the board: the table keeps only its own cells
  EXPECT_EQ(FLevel.GetHeight(3, 3), 1);
  // The cell beside the board held no block, so this one stands lowest there, at 0.5.
  EXPECT_EQ(block->Position, glm::vec3(0.0f, 0.5f, 3.0f));
  // The height table must come out the same here as after the moves above, with the block beside
  // the board still left out of it.
  FLevel.UpdateHeights();
  EXPECT_EQ(FLevel.GetHeight(3, 3), 1);
  // BlockCount also sees a block beside the board, where GetHeight answers 0.
  EXPECT_EQ(FLevel.BlockCount(0, 3), 1);
}

}  // namespace

// --- Slot limits ------------------------------------------------------------------------------

namespace {

struct TLimitCase {
  const char* Name;
  const char* Keys;
  TSlotLimits Limits;
  int Warnings;  // lines the load adds to the warning log
};

// Stands for an area without a limit, which is a different thing from 0: a limit of 0 closes the
// area.
constexpr int kAll = TSlotLimits::kAllSlots;

// Limits are listed as main program, first function, second function. An absent or empty key means
// no limit and is not reported, while a negative value or text gives no limit and one warning line
// per key. $A is hexadecimal for 10.
const TLimitCase kLimitCases[] = {
    {"NoKeys", "", {kAll, kAll, kAll}, 0},
    {"AllThree", "MainSlots=5\nFunc1Slots=3\nFunc2Slots=2", {5, 3, 2}, 0},
    {"OnlyFunction1", "Func1Slots=4", {kAll, 4, kAll}, 0},
    {"ZeroClosesTheArea", "Func2Slots=0", {kAll, kAll, 0}, 0},
    // The level cannot know the panel's slots; the panel opens at most what it has.
    {"PastAnyPanel", "MainSlots=1000", {1000, kAll, kAll}, 0},
    {"HexadecimalAsEverywhere", "MainSlots=$A", {10, kAll, kAll}, 0},
    {"EmptyValueIsNoLimit", "MainSlots=", {kAll, kAll, kAll}, 0},
    {"NegativeIsReportedAndOpensAll", "MainSlots=-3", {kAll, kAll, kAll}, 1},
    {"NotANumberIsReportedAndOpensAll", "Func1Slots=six\nFunc2Slots=2", {kAll, kAll, 2}, 1},
    {"BothBadReportedEach", "MainSlots=x\nFunc2Slots=-1", {kAll, kAll, kAll}, 2},
};

void PrintTo(const TLimitCase& c, std::ostream* out) { *out << c.Name; }

class LevelSlotLimitsTest : public LevelTest, public ::testing::WithParamInterface<TLimitCase> {};

TEST_P(LevelSlotLimitsTest, AreReadFromGeneralWithBadValuesReportedAsNoLimit) {
  // The warning log is shared by the whole process, so lines from earlier tests would otherwise be
  // counted here.
  WarningLog::Clear();
  // The newline after CountLights separates it from the keys of the case, which may be an empty
  // string.
  Load(General(std::string("CountLights=1\n") + GetParam().Keys) + Light(1, 2, 2));
  EXPECT_EQ(FLevel.SlotLimits(), GetParam().Limits);
  EXPECT_EQ(static_cast<int>(WarningLog::Lines().size()), GetParam().Warnings);
  // A level without the keys after it opens every slot again.
  Load(General("CountLights=1") + Light(1, 2, 2));
  // Limits belong to the loaded file. Those of the level before must not outlast it.
  EXPECT_EQ(FLevel.SlotLimits(), (TSlotLimits{kAll, kAll, kAll}));
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelSlotLimitsTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Keys the game would otherwise take silently: each is reported in one line of the warning
// log, which names the key, and read as absent. The panel here has the shipped 12, 8 and 8
// slots, so a level without limits opens 28.
struct TFallbackCase {
  const char* Name;
  std::string Text;  // the file, with one lamp
  TSlotLimits Limits;
  // 0 stands for no target, which is also what a rejected value becomes.
  int Target;
  const char* Said;  // in the warning line; nullptr when the file is read without one
};

// The text in after follows the lamp section, so it has to open a section of its own. It is used
// to repeat [GENERAL] or [LIGHT1].
std::string WithLamp(const std::string& keys, const std::string& after = "") {
  return General("CountLights=1\n" + keys) + Light(1, 2, 2) + after;
}

// A target may not exceed the slots that are open. Limits of 4, 3 and 0 open 7, so 7 is kept and 8
// is reported. A main limit of 1000 opens just the panel's 12, so the bound stays 12 + 8 + 8 = 28.
// With MainSlots=0 replaced by no limit, 12 + 2 + 0 = 14 is the bound, and a target of 14 is kept.
const TFallbackCase kFallbackCases[] = {
    {"MainClosedOpensEverySlot", WithLamp("MainSlots=0"), {kAll, kAll, kAll}, 0, "MainSlots=0"},
    {"FunctionClosedStaysClosed", WithLamp("Func1Slots=0\nFunc2Slots=0"), {kAll, 0, 0}, 0,
     nullptr},
    {"TargetZero", WithLamp("TargetSlots=0"), {kAll, kAll, kAll}, 0, "TargetSlots=0"},
    {"TargetNegative", WithLamp("TargetSlots=-1"), {kAll, kAll, kAll}, 0, "TargetSlots=-1"},
    {"TargetNoNumber", WithLamp("TargetSlots=five"), {kAll, kAll, kAll}, 0, "TargetSlots=five"},
    {"TargetEmptyIsAbsent", WithLamp("TargetSlots="), {kAll, kAll, kAll}, 0, nullptr},
    {"TargetPastTheLimits", WithLamp("MainSlots=4\nFunc1Slots=3\nFunc2Slots=0\nTargetSlots=8"),
     {4, 3, 0}, 0, "TargetSlots=8"},
    {"TargetAtTheLimitsKept", WithLamp("MainSlots=4\nFunc1Slots=3\nFunc2Slots=0\nTargetSlots=7"),
     {4, 3, 0}, 7, nullptr},
    {"TargetPastThePanel", WithLamp("TargetSlots=29"), {kAll, kAll, kAll}, 0, "TargetSlots=29"},
    {"TargetAtThePanelKept", WithLamp("TargetSlots=28"), {kAll, kAll, kAll}, 28, nullptr},
    {"TargetLargest", WithLamp("TargetSlots=2147483647"), {kAll, kAll, kAll}, 0,
     "TargetSlots=2147483647"},
    // A limit past the panel opens only the panel's slots.
    {"TargetPastALimitPastThePanel", WithLamp("MainSlots=1000\nTargetSlots=29"),
     {1000, kAll, kAll}, 0, "TargetSlots=29"},
    // The target is weighed against the main program opened by the fallback.
    {"TargetWithTheMainReopened",
     WithLamp("MainSlots=0\nFunc1Slots=2\nFunc2Slots=0\nTargetSlots=14"), {kAll, 2, 0}, 14,
     "MainSlots=0"},
    {"RepeatedKeyFirstRead", WithLamp("TargetSlots=5\ntargetslots=9"), {kAll, kAll, kAll}, 5,
     "key TargetSlots of [GENERAL]"},
    {"SecondGeneralUnread", WithLamp("MainSlots=3", "[GENERAL]\nMainSlots=5\nTargetSlots=4\n"),
     {3, kAll, kAll}, 0, "[GENERAL]"},
    {"ThirdGeneralOneLine", WithLamp("TargetSlots=6", "[General]\n[GENERAL]\nTargetSlots=4\n"),
     {kAll, kAll, kAll}, 6, "[GENERAL]"},
    {"RepeatedLampSection", WithLamp("", "[LIGHT1]\nX=5\nY=5\n"), {kAll, kAll, kAll}, 0,
     "[LIGHT1]"},
};

void PrintTo(const TFallbackCase& c, std::ostream* out) { *out << c.Name; }

class LevelKeyFallbackTest : public LevelTest,
                             public ::testing::WithParamInterface<TFallbackCase> {
 protected:
  // Set before any load, because the target is weighed against the panel while the file is read.
  void SetUp() override { FLevel.SetPanelSlots({12, 8, 8}); }
};

TEST_P(LevelKeyFallbackTest, IsReportedOnceAndReadAsAbsent) {
  WarningLog::Clear();
  const TFallbackCase& c = GetParam();
  Load(c.Text);
  // A key that is not taken leaves the level playable: it is a warning and not a load error.
  EXPECT_EQ(FLevel.LoadError(), "");
  EXPECT_EQ(FLevel.SlotLimits(), c.Limits);
  EXPECT_EQ(FLevel.TargetSlots(), c.Target);
  // In the case that repeats [LIGHT1], the first section is the one read, so no lamp appears on
  // (5, 5).
  EXPECT_EQ(FLevel.LampCells(), (std::vector<TBoardCell>{{2, 2}}));
  Load(c.Text);  // a reload, as a retry does, says nothing new
  const std::vector<std::string> lines = WarningLog::Lines();
  // Counts the lines of both loads together, so a warning repeated by the reload would make two.
  // It also guards the access to lines[0].
  ASSERT_EQ(lines.size(), c.Said ? 1u : 0u);
  if (c.Said) {
    // The line must name the file that Load wrote, so that whoever edits levels can tell which one
    // is meant.
    EXPECT_NE(lines[0].find("Level01.level: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.Said), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelKeyFallbackTest, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Before the panel is known, only the level's own limits bound the target.
TEST_F(LevelTest, TargetWithoutThePanelIsBoundByTheLevelsLimitsAlone) {
  // The same target is rejected in TargetPastThePanel, where the panel has 28 slots. This fixture
  // sets no panel, and a level without limits then sets no bound.
  Load(WithLamp("TargetSlots=29"));
  EXPECT_EQ(FLevel.TargetSlots(), 29);
  // Here the level's own limits open 2 + 2 + 0 = 4 slots, so a target of 5 is dropped even without
  // a panel.
  Load(WithLamp("MainSlots=2\nFunc1Slots=2\nFunc2Slots=0\nTargetSlots=5"));
  EXPECT_EQ(FLevel.TargetSlots(), 0);
}

}  // namespace
