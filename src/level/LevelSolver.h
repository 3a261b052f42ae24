// The fewest commands that complete a level: a breadth-first search over the robot's cell,
// heading and the on/off state of every lamp, each command applied by the board's own move
// and jump rules (a refused move or jump leaves the state as it was). Also the plain search
// over cell and heading alone, which finds where the robot can get to at all.
//
// The search owns its limit: past kMaxSolverLamps lamps it is not attempted. Up to it the
// search always runs to its answer: it holds at most every state there is (256 positions
// times the lamp states), a bit a state for its sets and a byte a state for the way back,
// 22 MiB at 16 lamps, so its work and memory are bounded by the lamp count alone and its
// answer is the same on any machine at any load.
#pragma once

#include "program/Commands.h"
#include "level/uLevel.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// Lamp states double the search for each lamp; past this many it is not attempted.
constexpr int kMaxSolverLamps = 16;

// The commands the robot carries out, in the order the search tries them.
constexpr std::array<TCommandType, 5> kRobotCommands = {ctMove, ctRotateCCW, ctRotateCW, ctJump,
                                                         ctLight};

// A robot position is a board cell and a heading code, numbered 0 .. kPositions - 1.
class TMoveRules {
 public:
  static constexpr int kCells = TLevel::kBoardSize * TLevel::kBoardSize;
  static constexpr int kPositions = kCells * 4;

  // Asks the board once for every position's move and jump. Lamps off the board are
  // counted but lie on no position, so they can never be lit.
  TMoveRules(const TLevel& Board, const std::vector<TBoardCell>& Lamps);

  int Start() const { return FStart; }
  // Where a command leaves the robot; a light, a refused move or a hop leave it in place.
  int Next(int Position, TCommandType Command) const;
  int LampAt(int Position) const { return FLampAt[static_cast<size_t>(Position / 4)]; }  // -1: none
  int LampCount() const { return FLampCount; }

  static int PositionOf(TBoardCell Cell, int HeadingCode);  // Cell on the board, code 1..4
  static TBoardCell CellAt(int Position);
  static int HeadingAt(int Position);  // 1..4

 private:
  std::array<std::array<int16_t, 2>, kPositions> FAhead{};  // after a move, after a jump
  std::array<int8_t, kCells> FLampAt{};
  int FLampCount = 0;
  int FStart = 0;
};

using TPositionSet = std::bitset<TMoveRules::kPositions>;

// Every position the robot can get to from From by any commands.
TPositionSet ReachablePositions(const TMoveRules& Rules, int From);

enum class TSolveOutcome : uint8_t {
  Solved,        // Commands is one shortest program
  NoProgram,     // searched to the end: no program completes the level (or it has no lamps)
  NotAttempted,  // more lamps than kMaxSolverLamps
  Cancelled,     // given up on request
  Failed,        // the search could not run (out of memory); said by whoever caught it
};

struct TSolution {
  TSolveOutcome Outcome = TSolveOutcome::NoProgram;
  TArrCommands Commands;        // one shortest program that completes the level
  uint64_t StatesVisited = 0;   // (position, lamp states) pairs the search reached
  bool Solved() const { return Outcome == TSolveOutcome::Solved; }
};

// What an outcome other than Solved means, for reports ("17 lamps: more than 16 ...").
std::string SolveOutcomeText(const TSolution& Solution, int Lamps);

TSolution SolveLevel(const TMoveRules& Rules);
// The same search, given up soon after Cancel is set from another thread: Cancel is read
// before the search's tables are allocated and every few thousand states after.
TSolution SolveLevel(const TMoveRules& Rules, const std::atomic<bool>& Cancel);

// A cell on the way of a program, and where the robot switches a lamp on there, that
// lamp's place in the order of lighting (1, 2, ...; 0 for none).
struct TPathStep {
  TBoardCell Cell;
  int LampOrder = 0;
  bool operator==(const TPathStep&) const = default;
};

// The cells Program takes the robot through from the start, in order, a cell again each
// time the robot comes back to it; the lamps numbered as they are lit.
std::vector<TPathStep> ProgramPath(const TMoveRules& Rules, const TArrCommands& Program);

// The plain search over positions only, lamps left out: the number of positions reached
// from the start.
uint64_t ExplorePositions(const TMoveRules& Rules);
