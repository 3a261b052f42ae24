// The solver on its worker thread: the answer is the plain search's, handed over once; a
// new start drops the search under way, whose answer never shows; a worker destroyed in
// the middle of a long search gives it up and joins.
#include "level/BoardFixture.h"

#include "level/SolverWorker.h"
#include "level/uLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace boardtest {
namespace {

// The robot on (1, 1) facing +X on flat ground, lamps on the first Count cells, row by row.
std::string LampsLevel(int count) {
  std::string text = "[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\n"
                     "CountLights=" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i)
    text += "[LIGHT" + std::to_string(i + 1) + "]\nX=" + std::to_string(i % 8 + 1) + "\nY=" +
            std::to_string(i / 8 + 1) + "\n";
  return text;
}

class SolverWorker : public ::testing::Test {
 protected:
  TMoveRules Rules(int lamps) {
    FLevel.LoadFromFile(FBoard.Folder.Write("Level.level", LampsLevel(lamps)));
    return TMoveRules(FLevel, FLevel.LampCells());
  }

  TBoardScene FBoard;
  TLevel FLevel{&FBoard.Scene, &FBoard.Materials};
};

TEST_F(SolverWorker, HandsOverThePlainSearchsAnswerOnce) {
  const TMoveRules rules = Rules(3);
  TSolverWorker worker;
  EXPECT_FALSE(worker.TakeResult());
  worker.Start(rules);
  EXPECT_TRUE(worker.Searching());
  worker.Wait();
  const std::optional<TSolution> answer = worker.TakeResult();
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->Solved);
  EXPECT_EQ(answer->Commands, SolveLevel(rules).Commands);
  EXPECT_EQ(answer->Commands.size(), 5u);  // light move light move light
  EXPECT_FALSE(worker.Searching());
  EXPECT_FALSE(worker.TakeResult());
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
  ASSERT_TRUE(answer && answer->Solved);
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

TEST_F(SolverWorker, DestroyedInTheMiddleOfALongSearchGivesItUp) {
  const TMoveRules slow = Rules(kMaxSolverLamps);
  const auto before = std::chrono::steady_clock::now();
  {
    TSolverWorker worker;
    worker.Start(slow);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

TEST(CancelledSearch, IsNotSolved) {
  TBoardScene board;
  TLevel level(&board.Scene, &board.Materials);
  level.LoadFromFile(board.Folder.Write("Level.level", LampsLevel(4)));
  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(SolveLevel(TMoveRules(level, level.LampCells()), cancelled).Solved);
  EXPECT_TRUE(SolveLevel(TMoveRules(level, level.LampCells())).Solved);
}

}  // namespace
}  // namespace boardtest
