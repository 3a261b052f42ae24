// Program text, runs on the game's robot, and the solver's steps checked against the robot:
// random programs on shipped levels end in the same cell, heading and lamp states either way.
#include "LevelFixture.h"
#include "level/LevelSolver.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace levelstest;

namespace {

struct TParseCase {
  const char* Text;
  TArrCommands Commands;
  const char* ErrorPart;  // "" when the text parses
};

const TParseCase kTexts[] = {
    {"move left right jump light f1 f2",
     {ctMove, ctRotateCCW, ctRotateCW, ctJump, ctLight, ctF1, ctF2}, ""},
    {"  MOVE,Light ,\tF2  ", {ctMove, ctLight, ctF2}, ""},
    {"", {}, ""},
    {"move jmup light", {}, "\"jmup\" (word 2, column 6)"},
    {"move,,forward", {}, "\"forward\" (word 2, column 7)"},
    {"f3", {}, "\"f3\" (word 1, column 1)"},
};

void PrintTo(const TParseCase& c, std::ostream* out) { *out << '"' << c.Text << '"'; }

class ProgramText : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ProgramText, ParsesCommandsOrNamesTheBadWord) {
  const TParsedProgram parsed = ParseProgram(GetParam().Text);
  EXPECT_EQ(parsed.Commands, GetParam().Commands);
  if (*GetParam().ErrorPart) {
    EXPECT_NE(parsed.Error.find(GetParam().ErrorPart), std::string::npos) << parsed.Error;
  } else {
    EXPECT_EQ(parsed.Error, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ProgramText, ::testing::ValuesIn(kTexts));

TEST(ProgramText, WordsReadBackAsTheSameCommands) {
  const TArrCommands commands = {ctF2, ctMove, ctRotateCW, ctLight, ctRotateCCW, ctJump, ctF1};
  EXPECT_EQ(ParseProgram(ProgramWords(commands)).Commands, commands);
}

class ProgramRunTest : public ::testing::Test {
 protected:
  ProgramRunTest() : FBoard(ShippedModel()) {
    // Start on (4, 4) facing +X; a lamp under the start and one ahead.
    FBoard.Load(FFolder.Write("Level01.level", LevelText(4, 4, 1, 0, 2, Lamp(1, 4, 4) + Lamp(2, 5, 4))));
  }
  boardtest::TTempFolder FFolder;
  THeadlessBoard FBoard;
};

// The game starts nothing for an empty program, so it never completes the level.
TEST_F(ProgramRunTest, EmptyProgramDoesNotComplete) {
  const TRunResult run = RunProgram(FBoard, {});
  EXPECT_FALSE(run.Complete);
  EXPECT_EQ(run.CommandCount, 0u);
}

// Completion is tested only when the program has run out: lamps lit on the way and
// switched off again do not count.
TEST_F(ProgramRunTest, LampSwitchedOffAgainBeforeTheEndDoesNotComplete) {
  EXPECT_TRUE(RunProgram(FBoard, Words("light move light")).Complete);
  const TRunResult run = RunProgram(FBoard, Words("light move light light"));
  EXPECT_TRUE(run.Finished);
  EXPECT_FALSE(run.Complete);
  EXPECT_EQ(run.Lit, (std::vector<bool>{true, false}));
}

// Each run starts anew: robot on the start, lamps off.
TEST_F(ProgramRunTest, EachRunStartsFromTheStartWithLampsOff) {
  RunProgram(FBoard, Words("light move light right"));
  const TRunResult run = RunProgram(FBoard, Words("move"));
  EXPECT_EQ(run.Cell, (TBoardCell{5, 4}));
  EXPECT_EQ(run.HeadingCode, 1);
  EXPECT_EQ(run.Lit, (std::vector<bool>{false, false}));
}

// A robot that can't arrive within the frame limit (one cell a second, frames of a
// microsecond) is stopped by it.
TEST(ProgramRun, RobotThatNeverArrivesStopsAtTheFrameLimit) {
  const boardtest::TTempFolder folder;
  THeadlessBoard board(folder.Write("model.ini", "[MODEL]\nSpeedMove=1\n"));
  board.Load(folder.Write("Level01.level", LevelText(4, 4, 1, 0, 1, Lamp(1, 5, 4))));
  const TRunResult run = RunProgram(board, Words("move light"), 1e-6);
  EXPECT_FALSE(run.Finished);
  EXPECT_FALSE(run.Complete);
  EXPECT_EQ(run.Frames, 3LL * kRunFramesPerCommand);
}

// The solver applies a command list to a position and lamp states as the robot does.
class SolverAgreesWithRobot : public ::testing::TestWithParam<int> {};

TEST_P(SolverAgreesWithRobot, OnRandomPrograms) {
  THeadlessBoard board(ShippedModel());
  board.Load(ShippedLevel(GetParam()));
  const TMoveRules rules(board.Board(), board.LampCells());
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  std::uniform_int_distribution<size_t> pick(0, kRobotCommands.size() - 1);
  for (int trial = 0; trial < 25; ++trial) {
    TArrCommands program;
    int position = rules.Start();
    std::vector<bool> lit(static_cast<size_t>(rules.LampCount()), false);
    for (int i = 0; i < 20; ++i) {
      const TCommandType command = kRobotCommands[pick(random)];
      program.push_back(command);
      if (command == ctLight && rules.LampAt(position) >= 0)
        lit[static_cast<size_t>(rules.LampAt(position))].flip();
      position = rules.Next(position, command);
    }
    const TRunResult run = RunProgram(board, program);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Cell, TMoveRules::CellAt(position)) << ProgramWords(program);
    EXPECT_EQ(run.HeadingCode, TMoveRules::HeadingAt(position)) << ProgramWords(program);
    EXPECT_EQ(run.Height, board.Board().GetHeight(run.Cell)) << ProgramWords(program);
    EXPECT_EQ(run.Lit, lit) << ProgramWords(program);
  }
}

// Levels with turns, drops, climbs and walls to hop against.
INSTANTIATE_TEST_SUITE_P(Levels, SolverAgreesWithRobot, ::testing::Values(5, 9, 15, 17, 19, 20));

}  // namespace
