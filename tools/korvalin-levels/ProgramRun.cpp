/*
 * Replays a flat program on a headless board and reads off the outcome. Robot and lamps are reset
 * first, then TRunSequencer feeds in the commands while the frame loop advances the robot, and
 * ReadEnd copies the end state into the result.
 */
#include "ProgramRun.h"

#include "bot/RunSequencer.h"
#include "engine/scene/GLScene.h"
#include "level/Heading.h"

#include <cassert>
#include <cmath>

namespace {

void ReadEnd(THeadlessBoard& board, TRunResult& result) {
  const TBot& robot = *board.Robot();
  const TGLDummyCube& carrier = *robot.Carrier();
  robot.GetCell(result.Cell.X, result.Cell.Y);
  // Heights count in steps of 0.5, so y = 1.0 gives 2; rounding absorbs small floating-point
  // drift.
  result.Height = static_cast<int>(std::lround(carrier.Position.y / 0.5));
  result.HeadingCode = HeadingCodeOf(carrier.Direction());
  result.Lamps = board.LampCells();
  result.Lit = board.LampsLit();
}

}  // namespace

TRunResult RunProgram(THeadlessBoard& Board, const TArrCommands& Program, double FrameStep) {
  assert(Board.Robot());
  TBot& robot = *Board.Robot();
  TLevel& level = Board.Board();
  TRunResult result;
  result.CommandCount = Program.size();
  robot.ResetToStart();
  level.ResetLights();
  TRunSequencer run(robot, level);
  robot.OnCommandDone = [&](TBot*) {
    result.Complete = run.CommandDone();
    result.Finished = run.Queue().empty();
  };
  // An empty program starts nothing, and so never completes the level.
  if (Program.empty()) result.Finished = true;
  else run.Start(Program);
  // Three commands allow 5000 * 4 = 20000 frames.
  const long long frameLimit =
      static_cast<long long>(kRunFramesPerCommand) * static_cast<long long>(Program.size() + 1);
  while (!result.Finished && robot.Busy() && result.Frames < frameLimit) {
    robot.Progress(FrameStep);
    ++result.Frames;
  }
  // The callback holds references to locals of this function, so it must go before they do.
  robot.OnCommandDone = nullptr;
  ReadEnd(Board, result);
  return result;
}
