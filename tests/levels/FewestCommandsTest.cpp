// The fewest commands of every shipped level, as the game finds them on its worker thread
// when the level loads, equal the table below, and the level checker gives the same.
// A changed level or a changed rule of the robot shows here first.
#include "HeadlessBoard.h"
#include "LevelCheck.h"
#include "LevelFixture.h"
#include "level/SolverWorker.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <string>

using namespace levelstest;

namespace {

struct TFewestCase {
  int Level;
  int Fewest;
};

// The "fewest" column of the table of levels in docs/levels.md.
const TFewestCase kFewest[] = {
    {1, 4},   {2, 8},   {3, 9},   {4, 9},   {5, 11},  {6, 4},   {7, 5},   {8, 8},
    {9, 9},   {10, 9},  {11, 23}, {12, 14}, {13, 24}, {14, 14}, {15, 14}, {16, 19},
    {17, 21}, {18, 17}, {19, 34}, {20, 17}, {21, 17}, {22, 22}, {23, 20}, {24, 10},
    {25, 14}, {26, 24}, {27, 14}, {28, 21}, {29, 19}, {30, 14}, {31, 26}, {32, 32},
};

class ShippedLevelFewest : public ::testing::TestWithParam<TFewestCase> {};

TEST_P(ShippedLevelFewest, TheGameAndTheCheckerAgreeWithTheTable) {
  THeadlessBoard board;
  board.Load(ShippedLevel(GetParam().Level));
  const TMoveRules rules(board.Board(), board.LampCells());
  TSolverWorker worker;
  worker.Start(rules);
  worker.Wait();
  const std::optional<TSolution> game = worker.TakeResult();
  ASSERT_TRUE(game && game->Solved());
  EXPECT_EQ(static_cast<int>(game->Commands.size()), GetParam().Fewest);

  const TLevelReport report =
      CheckLevel(ShippedLevel(GetParam().Level), TCheckDepth::FewestCommands);
  ASSERT_TRUE(report.Fewest && report.Fewest->Solved());
  EXPECT_EQ(static_cast<int>(report.Fewest->Commands.size()), GetParam().Fewest);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelFewest, ::testing::ValuesIn(kFewest),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.Level);
                         });

TEST(ShippedLevelFewest, TheTableCoversEveryShippedLevel) {
  int count = 0;
  while (FileExists(ShippedLevel(count + 1))) ++count;
  EXPECT_EQ(static_cast<size_t>(count), std::size(kFewest));
}

}  // namespace
