// The solver's own limits, met as values: past the lamp cap it is not attempted, up to it
// the search runs to its answer, and a set cancel flag stops it before it takes its table.
// The solver on its worker thread: the answer is handed over once; a new start or a cancel
// abandons the search under way without waiting for it, and its answer never shows; the
// destructor gives up what runs and joins it; a search that throws gives an empty answer
// and one warning line. Searches that a test holds on purpose stand in for long ones, so
// that nothing here depends on how fast the machine is.
#include "level/BoardFixture.h"

#include "level/SolverWorker.h"
#include "level/uLevel.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace boardtest {
namespace {

// Yields until Flag is set, at most this many times: far more than any scheduler needs to
// let the other thread set it, so running out means the flag was never going to be set.
constexpr long kMostYields = 20'000'000;

bool WaitFor(const std::atomic<bool>& flag) {
  for (long i = 0; i < kMostYields; ++i) {
    if (flag.load()) return true;
    std::this_thread::yield();
  }
  return false;
}

class SolverWorker : public ::testing::Test {
 protected:
  TMoveRules Rules(int lamps) {
    FLevel.LoadFromFile(FBoard.Folder.Write("Level.level", RowsOfLampsLevel(lamps)));
    return TMoveRules(FLevel, FLevel.LampCells());
  }

  TBoardScene FBoard;
  TLevel FLevel{&FBoard.Scene, &FBoard.Materials};
};

using SolverLimits = SolverWorker;

TEST_F(SolverLimits, PastTheLampCapTheSearchIsNotAttempted) {
  const TSolution solution = SolveLevel(Rules(kMaxSolverLamps + 1));
  EXPECT_EQ(solution.Outcome, TSolveOutcome::NotAttempted);
  EXPECT_EQ(solution.StatesVisited, 0u);
  EXPECT_NE(SolveOutcomeText(solution, kMaxSolverLamps + 1).find("17 lamps"), std::string::npos);
}

// Sixteen lamps over two rows of a flat board, millions of states: lit along the first row,
// two turns and a move onto the second, lit back along it (15 + 3 + 15 commands; one turn
// fewer covers one row and one column at most). The program found lights every lamp.
TEST_F(SolverLimits, AtTheLampCapTheSearchRunsToItsAnswer) {
  const TMoveRules rules = Rules(kMaxSolverLamps);
  const TSolution solution = SolveLevel(rules);
  ASSERT_EQ(solution.Outcome, TSolveOutcome::Solved);
  EXPECT_EQ(solution.Commands.size(), 33u);
  EXPECT_LE(solution.StatesVisited, uint64_t{TMoveRules::kPositions} << kMaxSolverLamps);
  int position = rules.Start();
  uint32_t lit = 0;
  for (TCommandType command : solution.Commands) {
    position = rules.Next(position, command);
    if (command == ctLight && rules.LampAt(position) >= 0) lit ^= 1u << rules.LampAt(position);
  }
  EXPECT_EQ(lit, (1u << kMaxSolverLamps) - 1);
}

TEST_F(SolverLimits, ACancelledSearchStopsBeforeItsTable) {
  const std::atomic<bool> cancelled{true};
  const TSolution solution = SolveLevel(Rules(4), cancelled);
  EXPECT_EQ(solution.Outcome, TSolveOutcome::Cancelled);
  EXPECT_EQ(solution.StatesVisited, 0u);
  EXPECT_TRUE(SolveLevel(Rules(4)).Solved());
}

// No lamps: nothing to light, and nothing searched.
TEST_F(SolverLimits, ALevelWithoutLampsHasNoProgram) {
  const TSolution solution = SolveLevel(Rules(0));
  EXPECT_EQ(solution.Outcome, TSolveOutcome::NoProgram);
}

TEST_F(SolverWorker, HandsOverTheAnswerOnce) {
  TSolverWorker worker;
  EXPECT_FALSE(worker.TakeResult());
  worker.Start(Rules(3));
  worker.Wait();
  EXPECT_FALSE(worker.Searching());
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->Solved());
  // The lamps on (1, 1), (2, 1) and (3, 1), the robot on the first facing the others.
  EXPECT_EQ(answer->Commands, (TArrCommands{ctLight, ctMove, ctLight, ctMove, ctLight}));
  EXPECT_FALSE(worker.TakeResult());
}

// Past the lamp cap the answer is a value, like any other.
TEST_F(SolverWorker, ALevelPastTheLampCapIsAnsweredNotAttempted) {
  TSolverWorker worker;
  worker.Start(Rules(kMaxSolverLamps + 1));
  worker.Wait();
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Outcome, TSolveOutcome::NotAttempted);
  EXPECT_TRUE(answer->Commands.empty());
}

// Sixteen lamps over two rows: a search of millions of states, given up at once.
TEST_F(SolverWorker, ANewStartDropsTheSearchUnderWay) {
  const TMoveRules slow = Rules(kMaxSolverLamps);
  const TMoveRules quick = Rules(1);
  TSolverWorker worker;
  worker.Start(slow);
  worker.Start(quick);
  worker.Wait();
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer && answer->Solved());
  EXPECT_EQ(answer->Commands, TArrCommands{ctLight});
}

TEST_F(SolverWorker, CancelForgetsTheAnswer) {
  TSolverWorker worker;
  worker.Start(Rules(2));
  worker.Wait();
  worker.Cancel();
  EXPECT_FALSE(worker.TakeResult());
  EXPECT_FALSE(worker.Searching());
}

// A search held until the test lets it go. If Cancel or Start waited for it, they would
// return only once it gave up waiting, and it would say it was never let go.
TEST_F(SolverWorker, CancelAndStartNeverWaitForTheSearchUnderWay) {
  std::atomic<bool> letGo{false};
  std::atomic<int> letGoSeen{0};
  TSolverWorker worker([&](const TMoveRules& rules, const std::atomic<bool>& cancel) {
    if (rules.LampCount() == 2 && WaitFor(letGo)) ++letGoSeen;
    return SolveLevel(rules, cancel);
  });
  worker.Start(Rules(2));
  EXPECT_TRUE(worker.Searching());
  worker.Cancel();
  EXPECT_FALSE(worker.Searching());
  worker.Start(Rules(2));
  worker.Start(Rules(1));
  EXPECT_EQ(worker.Abandoned(), 2u);
  letGo = true;
  worker.Wait();
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer && answer->Solved());
  EXPECT_EQ(answer->Commands, TArrCommands{ctLight});
  while (worker.Abandoned() > 0) worker.Cancel();  // each call joins those that have ended
  EXPECT_EQ(letGoSeen.load(), 2);
}

// The destructor sets the flag before it joins, and the search gives up before it takes
// its table.
TEST_F(SolverWorker, DestroyedInTheMiddleOfALongSearchGivesItUp) {
  const TMoveRules slow = Rules(kMaxSolverLamps);
  std::atomic<bool> sawCancel{false};
  TSolution given;
  {
    TSolverWorker worker([&](const TMoveRules& rules, const std::atomic<bool>& cancel) {
      sawCancel = WaitFor(cancel);
      given = SolveLevel(rules, cancel);
      return given;
    });
    worker.Start(slow);
  }
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(given.Outcome, TSolveOutcome::Cancelled);
  EXPECT_EQ(given.StatesVisited, 0u);
}

struct TThrowCase {
  const char* Name;
  void (*Throw)();
  const char* Said;  // a part of the warning line
};

const TThrowCase kThrows[] = {
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "out of memory"},
    {"StandardError", [] { throw std::runtime_error("broken table"); }, "broken table"},
    {"AnythingElse", [] { throw 42; }, "failed"},
};

void PrintTo(const TThrowCase& c, std::ostream* out) { *out << c.Name; }

class SolverWorkerThrowing : public SolverWorker, public ::testing::WithParamInterface<TThrowCase> {};

TEST_P(SolverWorkerThrowing, GivesAnEmptyAnswerAndOneWarningLine) {
  WarningLog::Clear();
  TSolverWorker worker([thrower = GetParam().Throw](const TMoveRules&,
                                                    const std::atomic<bool>&) -> TSolution {
    thrower();
    return {};
  });
  worker.Start(Rules(1));
  worker.Wait();
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Outcome, TSolveOutcome::Failed);
  EXPECT_TRUE(answer->Commands.empty());
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().Said), std::string::npos) << lines[0];
  WarningLog::Clear();
}

INSTANTIATE_TEST_SUITE_P(Throws, SolverWorkerThrowing, ::testing::ValuesIn(kThrows),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace boardtest
