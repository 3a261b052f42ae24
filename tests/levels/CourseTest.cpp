// What the course asks of its levels beyond completing them: a board of its own under the
// square's symmetries, a board the play camera shows, and across the levels the order of
// chapters, ideas and difficulty. Also that the course's keys leave the board as it was.
#include "Course.h"
#include "HeadlessBoard.h"
#include "LevelFixture.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace levelstest;

namespace {

// --- Boards under the square's symmetries ---------------------------------------------------------

struct TCell {
  int X, Y;
};

// An L of stacks with two lamps and the start, every cell passed through Move.
std::string LShape(const std::function<TCell(TCell)>& move) {
  const TCell start = move({2, 2});
  const TCell b1 = move({2, 3}), b2 = move({3, 3}), b3 = move({4, 3}), l1 = move({4, 3}),
              l2 = move({2, 5});
  return LevelText(start.X, start.Y, 1, 3, 2,
                   Block(1, 1, b1.X, b1.Y) + Block(2, 2, b2.X, b2.Y) + Block(3, 3, b3.X, b3.Y) +
                       Lamp(1, l1.X, l1.Y) + Lamp(2, l2.X, l2.Y));
}

TBoardShape ShapeOf(const std::string& text) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level", text));
  return CanonicalShape(board.Board());
}

TEST(BoardShape, IsTheSameTurnedMirroredAndShifted) {
  const TBoardShape shape = ShapeOf(LShape([](TCell c) { return c; }));
  const std::vector<std::function<TCell(TCell)>> moves = {
      [](TCell c) { return TCell{c.Y, 9 - c.X}; },      // a quarter turn
      [](TCell c) { return TCell{9 - c.X, 9 - c.Y}; },  // a half turn
      [](TCell c) { return TCell{9 - c.Y, c.X}; },      // three quarters
      [](TCell c) { return TCell{9 - c.X, c.Y}; },      // mirrored across X
      [](TCell c) { return TCell{c.X, 9 - c.Y}; },      // mirrored across Y
      [](TCell c) { return TCell{c.Y, c.X}; },          // mirrored on the diagonal
      [](TCell c) { return TCell{9 - c.Y, 9 - c.X}; },  // ... and on the other one
      [](TCell c) { return TCell{c.X + 3, c.Y + 2}; },  // shifted
  };
  for (size_t i = 0; i < moves.size(); ++i)
    EXPECT_EQ(ShapeOf(LShape(moves[i])), shape) << "way " << i;
}

TEST(BoardShape, DiffersWithAStackOrALampChanged) {
  const std::string base = LShape([](TCell c) { return c; });
  const TBoardShape shape = ShapeOf(base);
  std::string taller = base;
  taller.replace(taller.find("Count=3"), 7, "Count=4");
  EXPECT_NE(ShapeOf(taller), shape);
  std::string lampMoved = base;
  lampMoved.replace(lampMoved.rfind("Y=5"), 3, "Y=6");
  EXPECT_NE(ShapeOf(lampMoved), shape);
}

// --- The board at the play camera --------------------------------------------------------------------

std::vector<TScreenArea> ShippedCovers() {
  return CoveredAreas(TIniFile(ShippedFolder() + "gui/interface.ini"));
}

struct TViewCase {
  const char* Name;
  std::string Text;
  const char* Problem;  // a part of the one problem expected, or "" for none
};

const TViewCase kViewCases[] = {
    {"LampInTheMiddle", LevelText(6, 4, 3, 0, 1, Lamp(1, 4, 4)), ""},
    // The far corners of the board's floor and the near right one are in view; the near
    // left one reaches past the view's left edge.
    {"LampsInTheCorners", LevelText(6, 4, 3, 0, 3, Lamp(1, 1, 1) + Lamp(2, 1, 8) + Lamp(3, 8, 1)), ""},
    {"LampInTheNearLeftCorner", LevelText(6, 4, 3, 0, 1, Lamp(1, 8, 8)),
     "the lamp on (8, 8) is outside the view"},
    // Far away, six blocks up: above the top of the view.
    {"LampHighOnTheFarSide", LevelText(6, 4, 3, 1, 1, Block(1, 6, 1, 4) + Lamp(1, 1, 4)),
     "the lamp on (1, 4) is outside the view"},
    // Far on the left, four blocks up: where the level's line is written.
    {"LampUnderTheLevelText", LevelText(6, 4, 3, 1, 1, Block(1, 4, 2, 8) + Lamp(1, 2, 8)),
     "the lamp on (2, 8) lies under the level text"},
    // A wall of four blocks between the camera and the lamp.
    {"LampBehindAWall", LevelText(6, 2, 3, 1, 1, Block(1, 4, 5, 4) + Lamp(1, 4, 4)),
     "the lamp on (4, 4) is hidden behind a stack"},
    // A one-block step beside a lamp on the ground hides a corner of it, not the lamp.
    {"LampBesideAStep", LevelText(6, 2, 3, 1, 1, Block(1, 1, 5, 6) + Lamp(1, 5, 7)), ""},
    {"RobotHighOnTheFarSide", LevelText(1, 1, 1, 1, 1, Block(1, 7, 1, 1) + Lamp(1, 4, 4)),
     "the robot on its start cell (1, 1) is outside the view"},
    {"RobotBehindAWall", LevelText(4, 4, 1, 1, 1, Block(1, 5, 5, 4) + Lamp(1, 6, 6)),
     "the robot on its start cell (4, 4) is hidden behind a stack"},
};

void PrintTo(const TViewCase& c, std::ostream* out) { *out << c.Name; }

class PlayView : public ::testing::TestWithParam<TViewCase> {};

TEST_P(PlayView, FindsWhatTheCameraDoesNotShow) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board;
  board.Load(folder.Write("Level01.level", GetParam().Text));
  const TLevelView view = CheckLevelView(board.Board(), ShippedCovers());
  const std::string expected = GetParam().Problem;
  if (expected.empty()) {
    EXPECT_TRUE(view.InView()) << view.Problems.front();
  } else {
    ASSERT_EQ(view.Problems.size(), 1u);
    EXPECT_NE(view.Problems.front().find(expected), std::string::npos) << view.Problems.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, PlayView, ::testing::ValuesIn(kViewCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The panel covers the view from the top of its highest part down.
TEST(PlayView, ThePanelCoversTheViewBelowItsTop) {
  const std::vector<TScreenArea> areas = ShippedCovers();
  const auto panel = std::find_if(areas.begin(), areas.end(), [](const TScreenArea& area) {
    return std::string(area.Name) == "the panel";
  });
  ASSERT_NE(panel, areas.end());
  EXPECT_EQ(panel->Top, 449.0f);
  EXPECT_EQ(panel->Bottom, 625.0f);
}

// --- The course across its levels ----------------------------------------------------------------------

// A level of the course with the figures the rules look at.
TCourseLevel Studied(const char* file, std::optional<int> chapter, int fewest, uint64_t searches,
                     std::vector<TIdea> needed = {}, int shape = 0) {
  TCourseLevel level;
  level.File = file;
  level.Chapter = chapter;
  level.Shape.Cells = {{shape, 0, 1, 1}};
  level.FewestSlots = fewest;
  level.Census.emplace();
  level.Census->MainSearches = searches;
  for (TIdea idea : needed) level.Census->Needed.set(idea);
  return level;
}

struct TCourseCase {
  const char* Name;
  std::vector<TCourseLevel> Levels;
  std::vector<std::string> Problems;
};

const TCourseCase kCourseCases[] = {
    {"Smooth",
     {Studied("Level01.level", 1, 4, 100, {}, 1), Studied("Level02.level", 1, 4, 200, {}, 2),
      Studied("Level03.level", 3, 3, 50, {idCallFromMain}, 3),
      Studied("Level04.level", 6, 9, 50, {idCallFromMain, idWastedCommand}, 4)},
     {}},
    {"Copy",
     {Studied("Level01.level", 1, 4, 100, {}, 1), Studied("Level02.level", 1, 5, 200, {}, 1)},
     {"Level02 plays the board of Level01 (mirrored, turned or shifted)"}},
    {"IdeaBeforeItsChapter",
     {Studied("Level01.level", 3, 4, 100, {idCallFromMain, idWastedCommand}, 1)},
     {"Level01 (chapter 3) needs a wasted command, which chapter 6 brings in"}},
    {"FewerSlotsLater",
     {Studied("Level01.level", 3, 8, 100, {}, 1), Studied("Level02.level", 3, 7, 200, {}, 2)},
     {"Level02 takes fewer slots (7) than Level01 (8) before it in chapter 3"}},
    {"SmallerSearchLater",
     {Studied("Level01.level", 3, 8, 300, {}, 1), Studied("Level02.level", 3, 8, 200, {}, 2)},
     {"Level02 has a smaller search (200) than Level01 (300) before it in chapter 3"}},
    {"ChapterBack",
     {Studied("Level01.level", 3, 8, 100, {}, 1), Studied("Level02.level", 2, 9, 200, {}, 2)},
     {"Level02 (chapter 2) comes after chapter 3"}},
    {"ChapterMissing",
     {Studied("Level01.level", 1, 8, 100, {}, 1), Studied("Level02.level", {}, 9, 200, {}, 2)},
     {"Level02 has no Chapter"}},
    // Without chapters only copies and views are looked at.
    {"NoChapters",
     {Studied("Level01.level", {}, 8, 300, {idWastedCommand}, 1),
      Studied("Level02.level", {}, 7, 200, {}, 2)},
     {}},
};

void PrintTo(const TCourseCase& c, std::ostream* out) { *out << c.Name; }

class CourseRules : public ::testing::TestWithParam<TCourseCase> {};

TEST_P(CourseRules, FindWhatBreaksThem) { EXPECT_EQ(CheckCourse(GetParam().Levels), GetParam().Problems); }

INSTANTIATE_TEST_SUITE_P(Courses, CourseRules, ::testing::ValuesIn(kCourseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- The course's keys ---------------------------------------------------------------------------------

// "Chapter" and "Title" are the course's: the board reads the level as it would without
// them, and the study reads them back (the title in UTF-8).
TEST(CourseKeys, LeaveTheBoardAsItIsAndAreReadBack) {
  const std::string plain = LevelText(3, 5, 2, 1, 1, Block(1, 1, 3, 6) + Lamp(1, 3, 6));
  std::string keyed = plain;
  keyed.insert(keyed.find('\n') + 1, "Chapter=4\nTitle=Лестница в небо\n");
  const boardtest::TTempFolder folder;
  THeadlessBoard a, b;
  a.Load(folder.Write("Level01.level", plain));
  const std::string keyedFile = folder.Write("Level02.level", keyed);
  b.Load(keyedFile);
  EXPECT_EQ(CanonicalShape(a.Board()), CanonicalShape(b.Board()));
  EXPECT_EQ(a.Board().StartPos, b.Board().StartPos);
  EXPECT_EQ(a.Board().StartDirection, b.Board().StartDirection);
  EXPECT_EQ(a.LampCells(), b.LampCells());
  const TCourseLevel level = StudyLevel(keyedFile, CheckLevel(keyedFile));
  EXPECT_EQ(level.Chapter, 4);
  EXPECT_EQ(level.Title, "Лестница в небо");
  EXPECT_EQ(level.FewestSlots, 2);  // jump light
  ASSERT_TRUE(level.Census);
  EXPECT_EQ(level.Census->Programs, 1u);
}

}  // namespace
