// The way of a program over the board: the cells in order from the start, a refused move
// adding none, and the lamps numbered in the order they are lit (one switched off again
// loses its number, and gets the next one when lit again).
#include "level/BoardFixture.h"

#include "level/LevelSolver.h"
#include "level/uLevel.h"

#include <gtest/gtest.h>

namespace boardtest {
namespace {

// The robot on (2, 2) facing +X; a one-block stack on (4, 2) in its way; lamps on the
// start and on (3, 2) and (3, 3).
const char* const kBoard =
    "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=1\nCountLights=3\n"
    "[BLOCK1]\nCount=1\nX=4\nY=2\n"
    "[LIGHT1]\nX=2\nY=2\n[LIGHT2]\nX=3\nY=2\n[LIGHT3]\nX=3\nY=3\n";

TEST(ProgramPath, FollowsTheCellsAndNumbersTheLampsAsTheyAreLit) {
  TBoardScene board;
  TLevel level(&board.Scene, &board.Materials);
  level.LoadFromFile(board.Folder.Write("Level.level", kBoard));
  const TMoveRules rules(level, level.LampCells());
  const struct {
    const char* Name;
    TArrCommands Program;
    std::vector<TPathStep> Path;
  } cases[] = {
      {"Nothing", {}, {{{2, 2}, 0}}},
      {"LightOnTheStart", {ctLight}, {{{2, 2}, 1}}},
      // The move onto the stack is refused: no cell is added.
      {"RefusedMove", {ctMove, ctLight, ctMove, ctRotateCW}, {{{2, 2}, 0}, {{3, 2}, 1}}},
      {"TwoLampsInOrder",
       {ctMove, ctLight, ctRotateCW, ctMove, ctLight},
       {{{2, 2}, 0}, {{3, 2}, 1}, {{3, 3}, 2}}},
      {"SwitchedOffAndOnAgain",
       {ctLight, ctMove, ctLight, ctLight, ctLight},
       {{{2, 2}, 1}, {{3, 2}, 3}}},
      {"BackToTheStart",
       {ctMove, ctRotateCW, ctRotateCW, ctMove, ctLight},
       {{{2, 2}, 0}, {{3, 2}, 0}, {{2, 2}, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramPath(rules, c.Program), c.Path) << c.Name;
}

}  // namespace
}  // namespace boardtest
