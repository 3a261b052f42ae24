// Sections: steps undone, sets of positions and what a command does to them, one search
// for the fewest commands; then the move rules, the plain search over positions, the
// search's entry points and a program's path.
#include "level/LevelSolver.h"

#include "level/Heading.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace {

constexpr int kMoveIndex = 0;
constexpr int kJumpIndex = 1;
// States expanded between two looks at the cancel flag.
constexpr uint64_t kCancelCheckStates = 4096;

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

// A set of positions, one bit each; the cells of a word are whole (four headings each).
using TPositionWords = std::array<uint64_t, TMoveRules::kPositions / 64>;
constexpr int kBlockWords = static_cast<int>(std::tuple_size_v<TPositionWords>);
constexpr int kLightIndex = 4;  // ctLight's place in kRobotCommands
static_assert(kRobotCommands[kLightIndex] == ctLight);
// A state keeps its position in its low 8 bits, and a block is four words.
static_assert(TMoveRules::kPositions == 256 && kBlockWords == 4);

// Positions moved by Shift positions up (down when negative) at once.
TPositionWords Shifted(const TPositionWords& words, int shift) {
  TPositionWords out{};
  const int whole = std::abs(shift) / 64;
  const int bits = std::abs(shift) % 64;
  for (int i = 0; i < kBlockWords; ++i) {
    const int from = shift >= 0 ? i - whole : i + whole;
    const int spill = shift >= 0 ? from - 1 : from + 1;
    if (from < 0 || from >= kBlockWords) continue;
    const uint64_t word = words[static_cast<size_t>(from)];
    uint64_t moved = shift >= 0 ? word << bits : word >> bits;
    if (bits != 0 && spill >= 0 && spill < kBlockWords) {
      const uint64_t next = words[static_cast<size_t>(spill)];
      moved |= shift >= 0 ? next >> (64 - bits) : next << (64 - bits);
    }
    out[static_cast<size_t>(i)] = moved;
  }
  return out;
}

// What one command does to every position: the positions it takes somewhere else, in
// groups that all go the same number of positions up or down (one group per heading).
struct TShiftedMask {
  TPositionWords Mask{};
  int Shift = 0;
};
using TCommandImage = std::vector<TShiftedMask>;

TCommandImage ImageOf(const TMoveRules& rules, TCommandType command) {
  TCommandImage image;
  for (int p = 0; p < TMoveRules::kPositions; ++p) {
    const int shift = rules.Next(p, command) - p;
    if (shift == 0) continue;
    auto group = std::find_if(image.begin(), image.end(),
                              [shift](const TShiftedMask& g) { return g.Shift == shift; });
    if (group == image.end()) group = image.insert(image.end(), TShiftedMask{{}, shift});
    group->Mask[static_cast<size_t>(p / 64)] |= uint64_t{1} << (p % 64);
  }
  return image;
}

TPositionWords Apply(const TCommandImage& image, const TPositionWords& from) {
  TPositionWords to{};
  for (const TShiftedMask& group : image) {
    TPositionWords masked;
    for (size_t i = 0; i < masked.size(); ++i) masked[i] = from[i] & group.Mask[i];
    const TPositionWords moved = Shifted(masked, group.Shift);
    for (size_t i = 0; i < to.size(); ++i) to[i] |= moved[i];
  }
  return to;
}

// A lamp's cell as the word of a block that holds it and the four positions there.
struct TLampWord {
  int Word = 0;
  uint64_t Bits = 0;
};

// One search for the fewest commands. A state is (lamp bits << 8) | position; a block is
// the states of one lamp state. Its tables: a bit a state for reached, this level and the
// next, and a byte a state for the command that first reached it.
class TLevelSearch {
 public:
  TLevelSearch(const TMoveRules& rules, const std::atomic<bool>& cancel);
  TSolution Run();

 private:
  void ExpandBlock(uint32_t block);
  // Adds the states of Fresh (word Word of Block) not reached before, reached by Command.
  void Reach(uint32_t block, int word, uint64_t fresh, int command);
  bool Cancelled();
  TArrCommands PathTo(uint32_t state) const;
  uint64_t* Words(std::vector<uint64_t>& table, uint32_t block) {
    return table.data() + static_cast<size_t>(block) * kBlockWords;
  }

  const TMoveRules& FRules;
  const std::atomic<bool>& FCancel;
  const int FLamps;
  const uint32_t FAllLit;
  std::array<TCommandImage, kLightIndex> FImages;  // move, the two turns, jump
  std::vector<TLampWord> FLampWords;
  std::vector<uint64_t> FReached, FThisLevel, FNextLevel;
  std::vector<uint8_t> FHow;
  std::vector<uint32_t> FBlocks, FNextBlocks;  // the blocks with states in each level
  uint64_t FStates = 0;                        // reached
  uint64_t FExpanded = 0;
  uint64_t FNextCancelCheck = kCancelCheckStates;
  std::optional<uint32_t> FFound;  // the first state reached with every lamp lit
};

TLevelSearch::TLevelSearch(const TMoveRules& rules, const std::atomic<bool>& cancel)
    : FRules(rules),
      FCancel(cancel),
      FLamps(rules.LampCount()),
      FAllLit((1u << FLamps) - 1),
      FLampWords(static_cast<size_t>(FLamps)) {
  for (size_t c = 0; c < FImages.size(); ++c) FImages[c] = ImageOf(rules, kRobotCommands[c]);
  for (int p = 0; p < TMoveRules::kPositions; ++p) {
    const int lamp = rules.LampAt(p);
    if (lamp < 0) continue;
    FLampWords[static_cast<size_t>(lamp)].Word = p / 64;
    FLampWords[static_cast<size_t>(lamp)].Bits |= uint64_t{1} << (p % 64);
  }
  const size_t words = static_cast<size_t>(kBlockWords) << FLamps;
  FReached.assign(words, 0);
  FThisLevel.assign(words, 0);
  FNextLevel.assign(words, 0);
  FHow.resize(static_cast<size_t>(TMoveRules::kPositions) << FLamps);
}

TSolution TLevelSearch::Run() {
  TSolution solution;
  const int start = FRules.Start();
  Words(FReached, 0)[start / 64] |= uint64_t{1} << (start % 64);
  Words(FThisLevel, 0)[start / 64] |= uint64_t{1} << (start % 64);
  FStates = 1;
  FBlocks.push_back(0);
  while (!FBlocks.empty() && !FFound) {
    for (uint32_t block : FBlocks) {
      ExpandBlock(block);
      if (FFound) break;
      if (Cancelled()) {
        solution.Outcome = TSolveOutcome::Cancelled;
        solution.StatesVisited = FStates;
        return solution;
      }
    }
    std::swap(FThisLevel, FNextLevel);
    std::swap(FBlocks, FNextBlocks);
    FNextBlocks.clear();
  }
  solution.StatesVisited = FStates;
  if (FFound) {
    solution.Outcome = TSolveOutcome::Solved;
    solution.Commands = PathTo(*FFound);
  }
  return solution;
}

// The block's states of this level go out by every command; the block is left empty for
// the level after next.
void TLevelSearch::ExpandBlock(uint32_t block) {
  uint64_t* level = Words(FThisLevel, block);
  TPositionWords from;
  for (int i = 0; i < kBlockWords; ++i) {
    from[static_cast<size_t>(i)] = level[i];
    FExpanded += static_cast<uint64_t>(std::popcount(level[i]));
    level[i] = 0;
  }
  for (size_t c = 0; c < FImages.size() && !FFound; ++c) {
    const TPositionWords to = Apply(FImages[c], from);
    for (int i = 0; i < kBlockWords; ++i)
      Reach(block, i, to[static_cast<size_t>(i)], static_cast<int>(c));
  }
  for (int lamp = 0; lamp < FLamps && !FFound; ++lamp) {
    const TLampWord& at = FLampWords[static_cast<size_t>(lamp)];
    Reach(block ^ (1u << lamp), at.Word, from[static_cast<size_t>(at.Word)] & at.Bits, kLightIndex);
  }
}

void TLevelSearch::Reach(uint32_t block, int word, uint64_t fresh, int command) {
  uint64_t* reached = Words(FReached, block);
  fresh &= ~reached[word];
  if (fresh == 0 || FFound) return;
  uint64_t* next = Words(FNextLevel, block);
  if ((next[0] | next[1] | next[2] | next[3]) == 0) FNextBlocks.push_back(block);
  reached[word] |= fresh;
  next[word] |= fresh;
  FStates += static_cast<uint64_t>(std::popcount(fresh));
  const uint32_t first = block << 8 | static_cast<uint32_t>(word * 64);
  for (uint64_t bits = fresh; bits != 0; bits &= bits - 1)
    FHow[first + static_cast<uint32_t>(std::countr_zero(bits))] = static_cast<uint8_t>(command);
  if (block == FAllLit) FFound = first + static_cast<uint32_t>(std::countr_zero(fresh));
}

bool TLevelSearch::Cancelled() {
  if (FExpanded < FNextCancelCheck) return false;
  FNextCancelCheck = FExpanded + kCancelCheckStates;
  return FCancel.load(std::memory_order_relaxed);
}

// The shortest command list to a state, read back through the command that reached each
// state: every command that changes a state can be undone from its result alone.
TArrCommands TLevelSearch::PathTo(uint32_t state) const {
  const uint32_t start = static_cast<uint32_t>(FRules.Start());
  TArrCommands path;
  while (state != start) {
    const TCommandType command = kRobotCommands[FHow[state]];
    path.push_back(command);
    const int position = static_cast<int>(state & 0xFF);
    uint32_t lit = state >> 8;
    if (command == ctLight) lit ^= 1u << FRules.LampAt(position);
    state = lit << 8 | static_cast<uint32_t>(PositionBefore(position, command));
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

// The search runs by levels of depth over sets of states, one bit a state, in blocks of
// the 256 positions that share one lamp state: a move, a turn or a jump of every position
// of a block at once is a few masked shifts of its four words, and only a light leaves the
// block. The search stops in the level that first reaches the block with every lamp lit,
// which makes the state it finds one of the nearest.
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
  TLevelSearch search(Rules, Cancel);
  return search.Run();
}

std::string SolveOutcomeText(const TSolution& Solution, int Lamps) {
  switch (Solution.Outcome) {
    case TSolveOutcome::Solved: return "solved";
    case TSolveOutcome::NoProgram: return "no program completes the level";
    case TSolveOutcome::NotAttempted:
      return std::to_string(Lamps) + " lamps: more than " + std::to_string(kMaxSolverLamps) +
             ", the fewest commands are not searched for";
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
