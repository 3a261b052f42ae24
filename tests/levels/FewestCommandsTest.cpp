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

// The "fewest commands" column of the table of levels in docs/levels.md.
const TFewestCase kFewest[] = {
    {1, 4},   {2, 6},   {3, 6},   {4, 7},   {5, 4},   {6, 4},   {7, 5},   {8, 5},
    {9, 6},   {10, 9},  {11, 8},  {12, 11}, {13, 8},  {14, 9},  {15, 9},  {16, 10},
    {17, 10}, {18, 24}, {19, 21}, {20, 19}, {21, 13}, {22, 20}, {23, 26}, {24, 32},
    {25, 14}, {26, 14}, {27, 14}, {28, 22}, {29, 18}, {30, 18}, {31, 25}, {32, 14},
    {33, 14}, {34, 14}, {35, 17}, {36, 17}, {37, 20}, {38, 9},  {39, 23}, {40, 34},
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
