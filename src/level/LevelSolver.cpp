#include "level/LevelSolver.h"

#include "level/Heading.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr int kMoveIndex = 0;
constexpr int kJumpIndex = 1;
// The search's table holds for each state the command that first reached it.
constexpr uint8_t kUnvisited = 0xFF;
// States taken from the queue between two looks at the cancel flag.
constexpr size_t kCancelCheckStates = 4096;

int CellIndex(TBoardCell cell) { return (cell.X - 1) * TLevel::kBoardSize + (cell.Y - 1); }

// Where the robot stood before Command took it to Position. A move or a jump that went
// somewhere went one cell ahead and kept the heading; turns are undone by the other turn.
int PositionBefore(int position, TCommandType command) {
  const int heading = TMoveRules::HeadingAt(position);
  const TBoardCell cell = TMoveRules::CellAt(position);
  switch (command) {
    case ctMove:
    case ctJump: {
      const THeadingStep ahead = HeadingStep(heading);
      return TMoveRules::PositionOf({cell.X - ahead.DX, cell.Y - ahead.DY}, heading);
    }
    case ctRotateCCW:
    case ctRotateCW:
      return TMoveRules::PositionOf(cell, TurnedHeading(heading, command == ctRotateCCW));
    default: return position;
  }
}

// The shortest command list to a state, read back through the command that reached each
// state: every command that changes a state can be undone from its result alone.
TArrCommands PathTo(uint32_t state, uint32_t start, int lamps, const TMoveRules& rules,
                    const std::vector<uint8_t>& how) {
  TArrCommands path;
  while (state != start) {
    const TCommandType command = kRobotCommands[how[state]];
    path.push_back(command);
    const int position = static_cast<int>(state >> lamps);
    uint32_t lit = state & ((1u << lamps) - 1);
    if (command == ctLight) lit ^= 1u << rules.LampAt(position);
    state = static_cast<uint32_t>(PositionBefore(position, command)) << lamps | lit;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

TMoveRules::TMoveRules(const TLevel& Board, const std::vector<TBoardCell>& Lamps)
    : FLampCount(static_cast<int>(Lamps.size())) {
  for (int p = 0; p < kPositions; ++p) {
    const TBoardCell cell = CellAt(p);
    const int heading = HeadingAt(p);
    const THeadingStep ahead = HeadingStep(heading);
    const TBoardCell to{cell.X + ahead.DX, cell.Y + ahead.DY};
    FAhead[static_cast<size_t>(p)][kMoveIndex] = static_cast<int16_t>(
        Board.CanMove(cell.X, cell.Y, to.X, to.Y) ? PositionOf(to, heading) : p);
    FAhead[static_cast<size_t>(p)][kJumpIndex] = static_cast<int16_t>(
        Board.CanJump(cell.X, cell.Y, to.X, to.Y) ? PositionOf(to, heading) : p);
  }
  FLampAt.fill(-1);
  for (size_t i = 0; i < Lamps.size(); ++i)
    if (TLevel::InBoard(Lamps[i].X, Lamps[i].Y))
      FLampAt[static_cast<size_t>(CellIndex(Lamps[i]))] = static_cast<int8_t>(i);
  const int heading = HeadingCodeOf(Board.StartDirection);
  FStart = PositionOf(Board.StartPos, heading == 0 ? 1 : heading);
}

int TMoveRules::Next(int Position, TCommandType Command) const {
  switch (Command) {
    case ctMove: return FAhead[static_cast<size_t>(Position)][kMoveIndex];
    case ctJump: return FAhead[static_cast<size_t>(Position)][kJumpIndex];
    case ctRotateCCW:
    case ctRotateCW:
      return PositionOf(CellAt(Position), TurnedHeading(HeadingAt(Position), Command == ctRotateCW));
    default: return Position;
  }
}

int TMoveRules::PositionOf(TBoardCell Cell, int HeadingCode) {
  assert(TLevel::InBoard(Cell.X, Cell.Y) && HeadingCode >= 1 && HeadingCode <= 4);
  return CellIndex(Cell) * 4 + (HeadingCode - 1);
}

TBoardCell TMoveRules::CellAt(int Position) {
  const int cell = Position / 4;
  return {cell / TLevel::kBoardSize + 1, cell % TLevel::kBoardSize + 1};
}

int TMoveRules::HeadingAt(int Position) { return Position % 4 + 1; }

TPositionSet ReachablePositions(const TMoveRules& Rules, int From) {
  TPositionSet reached;
  std::vector<int> queue{From};
  reached.set(static_cast<size_t>(From));
  for (size_t head = 0; head < queue.size(); ++head) {
    for (TCommandType command : kRobotCommands) {
      const int next = Rules.Next(queue[head], command);
      if (reached.test(static_cast<size_t>(next))) continue;
      reached.set(static_cast<size_t>(next));
      queue.push_back(next);
    }
  }
  return reached;
}

uint64_t ExplorePositions(const TMoveRules& Rules) {
  return ReachablePositions(Rules, Rules.Start()).count();
}

// A state is (position << lamps) | lamp bits; the search stops at the first state with
// every bit set, which breadth-first order makes one of the nearest.
TSolution SolveLevel(const TMoveRules& Rules) {
  const std::atomic<bool> never{false};
  return SolveLevel(Rules, never);
}

TSolution SolveLevel(const TMoveRules& Rules, const std::atomic<bool>& Cancel) {
  TSolution solution;
  const int lamps = Rules.LampCount();
  if (lamps == 0) return solution;
  if (lamps > kMaxSolverLamps) {
    solution.Outcome = TSolveOutcome::NotAttempted;
    return solution;
  }
  if (Cancel.load(std::memory_order_relaxed)) {
    solution.Outcome = TSolveOutcome::Cancelled;
    return solution;
  }
  const uint32_t allLit = (1u << lamps) - 1;
  std::vector<uint8_t> how(static_cast<size_t>(TMoveRules::kPositions) << lamps, kUnvisited);
  const uint32_t start = static_cast<uint32_t>(Rules.Start()) << lamps;
  std::vector<uint32_t> queue{start};
  how[start] = 0;  // never read: the way back stops at the start
  for (size_t head = 0; head < queue.size(); ++head) {
    if (head % kCancelCheckStates == 0 && Cancel.load(std::memory_order_relaxed)) {
      solution.Outcome = TSolveOutcome::Cancelled;
      break;
    }
    const uint32_t state = queue[head];
    const int position = static_cast<int>(state >> lamps);
    const uint32_t lit = state & allLit;
    for (size_t c = 0; c < kRobotCommands.size(); ++c) {
      uint32_t nextLit = lit;
      if (kRobotCommands[c] == ctLight) {
        const int lamp = Rules.LampAt(position);
        if (lamp < 0) continue;
        nextLit ^= 1u << lamp;
      }
      const uint32_t next =
          static_cast<uint32_t>(Rules.Next(position, kRobotCommands[c])) << lamps | nextLit;
      if (how[next] != kUnvisited) continue;
      how[next] = static_cast<uint8_t>(c);
      queue.push_back(next);
      if (nextLit == allLit) {
        solution.Outcome = TSolveOutcome::Solved;
        solution.Commands = PathTo(next, start, lamps, Rules, how);
        solution.StatesVisited = queue.size();
        return solution;
      }
      if (queue.size() >= kSolverStateBudget) {
        solution.Outcome = TSolveOutcome::GaveUp;
        solution.StatesVisited = queue.size();
        return solution;
      }
    }
  }
  solution.StatesVisited = queue.size();
  return solution;
}

std::string SolveOutcomeText(const TSolution& Solution, int Lamps) {
  switch (Solution.Outcome) {
    case TSolveOutcome::Solved: return "solved";
    case TSolveOutcome::NoProgram: return "no program completes the level";
    case TSolveOutcome::NotAttempted:
      return std::to_string(Lamps) + " lamps: more than " + std::to_string(kMaxSolverLamps) +
             ", the fewest commands are not searched for";
    case TSolveOutcome::GaveUp:
      return "the search for the fewest commands stopped at its bound of " +
             std::to_string(kSolverStateBudget) + " states";
    case TSolveOutcome::Cancelled: return "the search was given up";
    case TSolveOutcome::Failed: return "the search failed";
  }
  return "";
}

std::vector<TPathStep> ProgramPath(const TMoveRules& Rules, const TArrCommands& Program) {
  int position = Rules.Start();
  std::vector<TPathStep> path{{TMoveRules::CellAt(position)}};
  std::vector<bool> lit(static_cast<size_t>(Rules.LampCount()), false);
  int order = 0;
  for (TCommandType command : Program) {
    const int next = Rules.Next(position, command);
    if (TMoveRules::CellAt(next) != TMoveRules::CellAt(position))
      path.push_back({TMoveRules::CellAt(next)});
    position = next;
    const int lamp = command == ctLight ? Rules.LampAt(position) : -1;
    if (lamp < 0) continue;
    lit[static_cast<size_t>(lamp)] = !lit[static_cast<size_t>(lamp)];
    path.back().LampOrder = lit[static_cast<size_t>(lamp)] ? ++order : 0;
  }
  return path;
}
