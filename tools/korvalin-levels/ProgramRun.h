// A program run on a loaded board as the game's controller runs it: the robot back on its
// start, the lamps off, the flat program handed to the robot one command at a time, the
// next each time the robot reports the last one done, frames of a fixed length in between.
// The queue and the completion rule are the game's own (TRunSequencer).
#pragma once

#include "HeadlessBoard.h"
#include "program/Commands.h"

#include <cstddef>
#include <vector>

constexpr double kRunFrameStep = 0.02;   // seconds, about the game's frame
constexpr int kRunFramesPerCommand = 5000;  // the safety net against a robot that never arrives

struct TRunResult {
  bool Finished = false;  // the program ran out within the frame limit
  TBoardCell Cell;        // where the robot ends
  int Height = 0;         // blocks under the robot
  int HeadingCode = 0;
  std::vector<TBoardCell> Lamps;
  std::vector<bool> Lit;
  bool Complete = false;
  std::size_t CommandCount = 0;  // the length of the flat program, the game's count
  long long Frames = 0;
};

// Precondition: the board has a robot and a loaded level; Program holds no calls.
TRunResult RunProgram(THeadlessBoard& Board, const TArrCommands& Program,
                      double FrameStep = kRunFrameStep);
