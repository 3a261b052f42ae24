// Every shipped level is proven solvable with the shipped panel: its reference solution
// fits the panel's slots, has no endless call, and completes the level when the game's
// robot carries it out on the game's board. The checker finds nothing wrong with it, and
// the solver's shortest program also completes it, in exactly its own length.
#include "LevelCheck.h"
#include "LevelFixture.h"
#include "ProgramRun.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <string>

using namespace levelstest;

namespace {

struct TReference {
  int Level;
  const char* Main;
  const char* Function1;
  const char* Function2;
};

// Kept in step with the table in docs/levels.md.
const TReference kReferences[] = {
    {1, "move move move light", "", ""},
    {2, "move move move right move move move light", "", ""},
    {3, "move move right move move left move move light", "", ""},
    {4, "move move light move move light move move light", "", ""},
    {5, "move move light right move move light right move move light", "", ""},
    {6, "jump jump jump light", "", ""},
    {7, "jump light jump move light", "", ""},
    {8, "jump jump jump light jump jump jump light", "", ""},
    {9, "jump left jump light right jump right jump light", "", ""},
    {10, "f1 f1 f1 f1 f1 f1 f1", "move light", ""},
    {11, "f1 f1 f1 f1 f1", "move right move light left", ""},
    {12, "f1 f1 f1 f1", "move move light move move right", ""},
    {13, "f1 f1 f1 jump light", "jump light move light", ""},
    {14, "f1 f1 f1 f1 f1 f1 f1", "jump light", ""},
    {15, "f1 f1 f1 right move move right f1 f1 f1", "jump light jump", ""},
    {16, "f2 right move move right f2 left move move left f2", "move light", "f1 f1 f1 f1 move"},
    {17, "f1 left f2 f2 f1 f1", "jump light", "f1 f1 right"},
    {18, "f1 f1 f1 move right f1 f1", "move jump light", ""},
    {19, "f2 f2 f2 f2", "jump light jump", "f1 f1 right"},
    {20, "f2 right move move right f2 left move move left f2", "jump light", "f1 f1 f1 f1"},
};

void PrintTo(const TReference& r, std::ostream* out) { *out << "level " << r.Level; }

int AreaSlots(const char* section) {
  return TIniFile(ShippedFolder() + "gui/interface.ini").ReadInteger(section, "CountAreaButtons", 0);
}

TRunResult RunOnLevel(int level, const TArrCommands& program) {
  THeadlessBoard board(ShippedModel());
  board.Load(ShippedLevel(level));
  return RunProgram(board, program);
}

class ShippedLevelSolution : public ::testing::TestWithParam<TReference> {};

TEST_P(ShippedLevelSolution, ReferenceSolutionFitsThePanelAndCompletesTheLevel) {
  const TReference& ref = GetParam();
  ASSERT_TRUE(FileExists(ShippedLevel(ref.Level)));
  const TArrCommands main = Words(ref.Main);
  const TArrCommands function1 = Words(ref.Function1);
  const TArrCommands function2 = Words(ref.Function2);
  EXPECT_LE(main.size(), static_cast<size_t>(AreaSlots("AREA_MAIN_METHOD")));
  EXPECT_LE(function1.size(), static_cast<size_t>(AreaSlots("AREA_FUNCTION1")));
  EXPECT_LE(function2.size(), static_cast<size_t>(AreaSlots("AREA_FUNCTION2")));
  ASSERT_FALSE(HasEndlessCall(main, function1, function2));
  const TArrCommands program = ExpandProgram(main, function1, function2);

  const TRunResult run = RunOnLevel(ref.Level, program);
  EXPECT_TRUE(run.Finished);
  EXPECT_TRUE(run.Complete);
  EXPECT_EQ(run.CommandCount, program.size());

  const TLevelReport report = CheckLevel(ShippedLevel(ref.Level));
  EXPECT_TRUE(report.Findings.empty()) << report.Findings.front().Text;
  ASSERT_TRUE(report.Completable);
  ASSERT_TRUE(report.Fewest && report.Fewest->Solved);
  EXPECT_GE(program.size(), report.Fewest->Commands.size());
}

// The solver's answer, carried out by the robot, completes the level: its rules are the
// game's.
TEST_P(ShippedLevelSolution, SolversShortestProgramCompletesTheLevel) {
  const TReference& ref = GetParam();
  const TLevelReport report = CheckLevel(ShippedLevel(ref.Level));
  ASSERT_TRUE(report.Fewest && report.Fewest->Solved);
  const TRunResult run = RunOnLevel(ref.Level, report.Fewest->Commands);
  EXPECT_TRUE(run.Complete);
  EXPECT_EQ(run.CommandCount, report.Fewest->Commands.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelSolution, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<TReference>& info) {
                           return "Level" + std::to_string(info.param.Level);
                         });

// The game loads levels by consecutive numbers and stops at the first missing file, so a
// gap would hide the levels after it; and each shipped level has its reference above.
TEST(ShippedLevels, AreNumberedWithoutGapsAndEachHasAReference) {
  int count = 0;
  while (FileExists(ShippedLevel(count + 1))) ++count;
  EXPECT_GE(count, 20);
  EXPECT_EQ(static_cast<size_t>(count), std::size(kReferences));
  for (size_t i = 0; i < std::size(kReferences); ++i)
    EXPECT_EQ(kReferences[i].Level, static_cast<int>(i) + 1);
}

}  // namespace
