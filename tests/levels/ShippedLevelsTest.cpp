// Every shipped level is proven solvable with the shipped panel: its reference solution
// fits the panel's slots, has no endless call, and completes the level when the game's
// robot carries it out on the game's board. The checker finds nothing wrong with it, and
// the solver's shortest program also completes it, in exactly its own length.
#include "HeadlessBoard.h"
#include "LevelCheck.h"
#include "LevelFixture.h"
#include "ProgramRun.h"
#include "ReferenceSolutions.h"
#include "level/ProgramLimits.h"
#include "level/ProgramSearch.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace levelstest;

// Found by GoogleTest next to the type, in the global namespace.
void PrintTo(const TReferenceSolution& r, std::ostream* out) { *out << "level " << r.Level; }

namespace {

using TReference = TReferenceSolution;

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

  const TLevelReport report = CheckLevel(ShippedLevel(ref.Level), TCheckDepth::FewestCommands);
  EXPECT_TRUE(report.Findings.empty()) << report.Findings.front().Text;
  ASSERT_TRUE(report.Completable);
  ASSERT_TRUE(report.Fewest && report.Fewest->Solved());
  EXPECT_GE(program.size(), report.Fewest->Commands.size());
}

// The solver's answer, carried out by the robot, completes the level: its rules are the
// game's.
TEST_P(ShippedLevelSolution, SolversShortestProgramCompletesTheLevel) {
  const TReference& ref = GetParam();
  const TLevelReport report = CheckLevel(ShippedLevel(ref.Level), TCheckDepth::FewestCommands);
  ASSERT_TRUE(report.Fewest && report.Fewest->Solved());
  const TRunResult run = RunOnLevel(ref.Level, report.Fewest->Commands);
  EXPECT_TRUE(run.Complete);
  EXPECT_EQ(run.CommandCount, report.Fewest->Commands.size());
}

// Within the level's own slot limits the reference fits, its slots are the level's
// target, and the search proves the target the fewest; a level that says it needs a
// function has no program without it.
TEST_P(ShippedLevelSolution, ReferenceFitsTheLevelsLimitsAndReachesItsProvenTarget) {
  const TReference& ref = GetParam();
  const TLevelReport report = CheckLevel(ShippedLevel(ref.Level));
  EXPECT_TRUE(report.Findings.empty()) << report.Findings.front().Text;
  ASSERT_TRUE(report.Target) << "no TargetSlots";
  ASSERT_TRUE(report.Slots && report.Slots->Best);
  const TArrCommands main = Words(ref.Main);
  const TArrCommands function1 = Words(ref.Function1);
  const TArrCommands function2 = Words(ref.Function2);
  EXPECT_TRUE(report.Limits.Fit(main, function1, function2));
  EXPECT_EQ(static_cast<int>(main.size() + function1.size() + function2.size()), *report.Target);
  EXPECT_TRUE(report.Slots->Proven());
  EXPECT_EQ(report.Slots->Best->Slots(), *report.Target);
  // Well within every bound, so that a slower machine or a sanitizer build proves it alike.
  EXPECT_LT(report.Slots->States, kCheckBounds.States / 10);
  EXPECT_LT(report.Slots->Bodies, kCheckBounds.Bodies / 10);
  EXPECT_LT(report.Slots->PeakBytes, kCheckBounds.Bytes / 2);
  ASSERT_TRUE(report.Fewest);
  EXPECT_LT(report.Fewest->StatesVisited,
            (uint64_t{TMoveRules::kPositions} << kMaxSolverLamps) / 10);
  if (report.NeedsFunction >= 1) {
    EXPECT_FALSE(report.Slots->MainOnly);
  }
  if (report.NeedsFunction == 2) {
    EXPECT_FALSE(report.Slots->WithFunction1);
    // The same search with function 2 left out finds nothing at all.
    THeadlessBoard board;
    board.Load(ShippedLevel(ref.Level));
    const TMoveRules rules(board.Board(), board.LampCells());
    const TSlotSearch withoutFunction2 = SearchFewestSlots(rules, report.Limits, false);
    EXPECT_TRUE(withoutFunction2.Proven());
    EXPECT_FALSE(withoutFunction2.Best);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelSolution, ::testing::ValuesIn(ReferenceSolutions().begin(), ReferenceSolutions().end()),
                         [](const ::testing::TestParamInfo<TReference>& info) {
                           return "Level" + std::to_string(info.param.Level);
                         });

// The game loads levels by consecutive numbers and stops at the first missing file, so a
// gap would hide the levels after it; and each shipped level has its reference above.
TEST(ShippedLevels, AreNumberedWithoutGapsAndEachHasAReference) {
  int count = 0;
  while (FileExists(ShippedLevel(count + 1))) ++count;
  EXPECT_GE(count, 20);
  EXPECT_EQ(static_cast<size_t>(count), ReferenceSolutions().size());
  for (size_t i = 0; i < ReferenceSolutions().size(); ++i)
    EXPECT_EQ(ReferenceSolutions()[i].Level, static_cast<int>(i) + 1);
}

// The editor's live proof bounds, 64 MiB of memory among them, prove the shipped levels'
// targets as the checker does, all but the largest few, and those stop at their bound of
// states or of function bodies: no shipped level is too large for the memory.
TEST(ShippedLevels, TheLiveBoundsProveAllButTheLargestWithinTheirMemory) {
  int proven = 0;
  for (const TReference& ref : ReferenceSolutions()) {
    SCOPED_TRACE("level " + std::to_string(ref.Level));
    THeadlessBoard board;
    board.Load(ShippedLevel(ref.Level));
    const TSlotSearch live =
        SearchFewestSlots(TMoveRules(board.Board(), board.LampCells()),
                          LevelLimits(board.Board(), PanelSlots()), true, kLiveBounds);
    EXPECT_NE(live.StoppedBy, TSearchBound::Memory) << StoppedText(live);
    if (!live.Proven()) continue;
    ++proven;
    ASSERT_TRUE(live.Best);
    const size_t slots =
        Words(ref.Main).size() + Words(ref.Function1).size() + Words(ref.Function2).size();
    EXPECT_EQ(live.Best->Slots(), static_cast<int>(slots));
  }
  EXPECT_GE(proven, 37);
}

// The course: at least forty levels in chapters played in order, each level with its
// chapter and title; the function chapters prove their functions needed.
TEST(ShippedLevels, CourseHasFortyLevelsInChaptersAndItsFunctionChaptersNeedTheirFunctions) {
  int needsFunction1 = 0;
  int needsFunction2 = 0;
  int chapter = 0;
  for (const TReference& ref : ReferenceSolutions()) {
    const TIniFile ini(ShippedLevel(ref.Level));
    const std::optional<int> needs = NeedsFunction(ini);
    needsFunction1 += needs == 1 ? 1 : 0;
    needsFunction2 += needs == 2 ? 1 : 0;
    const int levelChapter = ini.ReadInteger("GENERAL", "Chapter", 0);
    EXPECT_GE(levelChapter, std::max(chapter, 1)) << "level " << ref.Level;
    chapter = levelChapter;
    EXPECT_NE(ini.ReadString("GENERAL", "Title", ""), "") << "level " << ref.Level;
  }
  EXPECT_GE(ReferenceSolutions().size(), 40u);
  EXPECT_GE(chapter, 8);
  EXPECT_GE(needsFunction1, 6);
  EXPECT_GE(needsFunction2, 4);
}

}  // namespace
