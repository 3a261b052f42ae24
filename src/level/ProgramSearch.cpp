// Sections: counted work, the reachable positions, function bodies by effect, the main
// program's search, the three phases (main alone, with function 1, with function 2).
#include "level/ProgramSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace {

constexpr int kNone = std::numeric_limits<int>::max();

// --- Counted work ---------------------------------------------------------------------------

// The work of one search against its bounds. Once a bound is passed, or the search is
// given up, every call answers false and the search winds up, keeping what it found.
class TWork {
 public:
  TWork(const TSearchBounds& Bounds, const std::atomic<bool>& Cancel)
      : FBounds(Bounds), FCancel(Cancel) {}

  bool State() { return Count(FStates, FBounds.States, TSearchBound::States); }
  bool Body() { return Count(FBodies, FBounds.Bodies, TSearchBound::Bodies); }
  // Also a look at the cancel flag: memory is held before a table is allocated.
  bool Hold(uint64_t Bytes) {
    FHeld += Bytes;
    FPeak = std::max(FPeak, FHeld);
    if (FHeld > FBounds.Bytes) Stop(TSearchBound::Memory);
    if (FCancel.load(std::memory_order_relaxed)) Stop(TSearchBound::Cancelled);
    return !Stopped();
  }
  void Release(uint64_t Bytes) { FHeld -= Bytes; }

  bool Stopped() const { return FStoppedBy != TSearchBound::None; }
  TSearchBound StoppedBy() const { return FStoppedBy; }
  uint64_t States() const { return FStates; }
  uint64_t Bodies() const { return FBodies; }
  uint64_t PeakBytes() const { return FPeak; }

 private:
  bool Count(uint64_t& counter, uint64_t bound, TSearchBound which) {
    if (++counter > bound) Stop(which);
    if (++FSinceCancelCheck == kCancelCheckWork) {
      FSinceCancelCheck = 0;
      if (FCancel.load(std::memory_order_relaxed)) Stop(TSearchBound::Cancelled);
    }
    return !Stopped();
  }
  // The first bound passed is the one reported.
  void Stop(TSearchBound bound) {
    if (!Stopped()) FStoppedBy = bound;
  }

  // States and bodies counted between two looks at the cancel flag.
  static constexpr uint64_t kCancelCheckWork = 4096;

  TSearchBounds FBounds;
  const std::atomic<bool>& FCancel;
  uint64_t FStates = 0, FBodies = 0, FHeld = 0, FPeak = 0, FSinceCancelCheck = 0;
  TSearchBound FStoppedBy = TSearchBound::None;
};

// --- The reachable positions ------------------------------------------------------------------

// What a step does from one position: (the next position's index << 16) | the lamps it
// switches. Positions number at most 256 and lamps at most 16, so a step takes 4 bytes.
uint32_t Pack(uint32_t index, uint32_t lamps) { return index << 16 | lamps; }
uint32_t EndOf(uint32_t step) { return step >> 16; }
uint32_t LampsOf(uint32_t step) { return step & 0xFFFF; }
static_assert(TMoveRules::kPositions <= 0x10000 && kMaxSolverLamps <= 16);

// Lit lamps of 16 bits by two looks into a table: without a popcount instruction in the
// target, std::popcount is a library call, and the main search counts lamps for nearly
// every state it reaches.
constexpr std::array<uint8_t, 256> kBitsInByte = [] {
  std::array<uint8_t, 256> bits{};
  for (size_t b = 0; b < bits.size(); ++b) bits[b] = static_cast<uint8_t>(std::popcount(b));
  return bits;
}();
int LampCount(uint32_t lamps) { return kBitsInByte[lamps & 0xFF] + kBitsInByte[(lamps >> 8) & 0xFF]; }

// The positions the robot can get to from its start, numbered densely: no program leaves
// them, so bodies and searches need nothing else.
class TSpace {
 public:
  explicit TSpace(const TMoveRules& Rules) : FLamps(Rules.LampCount()) {
    const TPositionSet reached = ReachablePositions(Rules, Rules.Start());
    std::vector<int> index(TMoveRules::kPositions, -1);
    for (int p = 0; p < TMoveRules::kPositions; ++p)
      if (reached.test(static_cast<size_t>(p))) {
        index[static_cast<size_t>(p)] = static_cast<int>(FPositions.size());
        FPositions.push_back(p);
      }
    for (int p : FPositions)
      for (TCommandType command : kRobotCommands) {
        const int lamp = command == ctLight ? Rules.LampAt(p) : -1;
        FSteps.push_back(Pack(static_cast<uint32_t>(index[static_cast<size_t>(Rules.Next(p, command))]),
                              lamp < 0 ? 0u : 1u << lamp));
      }
    FStart = static_cast<uint32_t>(index[static_cast<size_t>(Rules.Start())]);
  }

  uint32_t Size() const { return static_cast<uint32_t>(FPositions.size()); }
  uint32_t Start() const { return FStart; }
  int Lamps() const { return FLamps; }
  uint32_t Step(uint32_t Index, size_t Command) const {
    return FSteps[Index * kRobotCommands.size() + Command];
  }

 private:
  std::vector<int> FPositions;
  std::vector<uint32_t> FSteps;  // [index * commands + command]
  uint32_t FStart = 0;
  int FLamps;
};

// --- Function bodies by effect -----------------------------------------------------------------

// What a body does from every position: the step it amounts to, one per position of the
// space, held where a TEffects keeps it.
using TEffect = const uint32_t*;

// A step of a program: one of the robot's commands, or a call of a body.
struct TStep {
  TCommandType Command;
  size_t Basic = 0;         // the index in kRobotCommands, for a command
  TEffect Body = nullptr;   // for a call
  int Reach = 1;            // the most lamps it switches from any one position
};

uint32_t Take(const TSpace& space, const TStep& step, uint32_t index) {
  return step.Body ? step.Body[index] : space.Step(index, step.Basic);
}

std::vector<TStep> RobotSteps() {
  std::vector<TStep> steps;
  for (size_t c = 0; c < kRobotCommands.size(); ++c) steps.push_back({kRobotCommands[c], c});
  return steps;
}

std::vector<TStep> With(std::vector<TStep> steps, TCommandType call, TEffect body, int reach) {
  steps.push_back({call, 0, body, reach});
  return steps;
}

// Effects of one size stored back to back in blocks of 64 KiB: an effect never moves once
// stored, and storing one seldom allocates. The blocks stay below the size at which an
// allocator maps fresh pages for each (the search builds and drops many small sets).
class TEffects {
 public:
  explicit TEffects(uint32_t Size)
      : FSize(Size), FPerBlock(std::max<size_t>(1, kBlockBytes / (Size * sizeof(uint32_t)))) {}

  size_t Count() const { return FCount; }
  TEffect operator[](size_t Index) const {
    return FBlocks[Index / FPerBlock].data() + (Index % FPerBlock) * FSize;
  }
  void Push(const std::vector<uint32_t>& Effect) {
    if (FCount % FPerBlock == 0) FBlocks.emplace_back().reserve(FPerBlock * FSize);
    FBlocks.back().insert(FBlocks.back().end(), Effect.begin(), Effect.end());
    ++FCount;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;

  size_t FSize, FPerBlock, FCount = 0;
  std::vector<std::vector<uint32_t>> FBlocks;
};

// Every effect the bodies of up to a length reach over an alphabet, each once with one of
// its shortest bodies; in order of length, the empty body first. A body's effect follows
// from its prefix's effect and its last step, so extending only the new effects of each
// length finds them all. Past a bound of Work the bodies stop at those built so far.
// Effects are told apart by an open-addressing table of their indices.
class TBodies {
 public:
  TBodies(const TSpace& Space, const std::vector<TStep>& Alphabet, int MaxLength, TWork& Work)
      : FAlphabet(Alphabet), FWork(Work), FSize(Space.Size()), FEffects(Space.Size()),
        FBodyBytes(FSize * sizeof(uint32_t) + kLinkBytes) {
    for (uint32_t i = 0; i < FSize; ++i) FScratch.push_back(Pack(i, 0));
    if (!Add(-1, 0, 0)) return;
    size_t begin = 0;
    for (int length = 1; length <= MaxLength; ++length) {
      const size_t end = Count();
      for (size_t parent = begin; parent < end; ++parent)
        for (size_t s = 0; s < FAlphabet.size(); ++s) {
          if (!FWork.Body()) return;
          Extend(Space, parent, s);
          if (!Add(static_cast<int>(parent), s, length)) return;
        }
      begin = end;
    }
  }
  ~TBodies() { FWork.Release(FHeld); }
  TBodies(const TBodies&) = delete;
  TBodies& operator=(const TBodies&) = delete;

  size_t Count() const { return FEffects.Count(); }
  TEffect Effect(size_t Index) const { return FEffects[Index]; }
  int Length(size_t Index) const { return FLength[Index]; }
  int Reach(size_t Index) const { return FReach[Index]; }
  TArrCommands Body(size_t Index) const {
    TArrCommands body;
    for (int i = static_cast<int>(Index); FParent[static_cast<size_t>(i)] >= 0; i = FParent[static_cast<size_t>(i)])
      body.push_back(FAlphabet[FStep[static_cast<size_t>(i)]].Command);
    std::reverse(body.begin(), body.end());
    return body;
  }

 private:
  // What a kept body holds besides its effect, counted generously: its links, its hash, its
  // share of the table (at most half full) and the spare room of vectors that grow.
  static constexpr uint64_t kLinkBytes = 64;

  // The parent's effect followed by one more step, into the scratch effect.
  void Extend(const TSpace& space, size_t parent, size_t step) {
    const TEffect from = FEffects[parent];
    FScratch.resize(FSize);
    for (uint32_t i = 0; i < FSize; ++i) {
      const uint32_t next = Take(space, FAlphabet[step], EndOf(from[i]));
      FScratch[i] = Pack(EndOf(next), LampsOf(from[i]) ^ LampsOf(next));
    }
  }

  uint32_t ScratchHash() const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : FScratch) h = (h ^ v) * 1099511628211ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // Keeps the scratch effect unless an equal one is kept already. False when the memory
  // bound stops the bodies.
  bool Add(int parent, size_t step, int length) {
    if (2 * (Count() + 1) > FTable.size()) Grow();
    const uint32_t hash = ScratchHash();
    const size_t mask = FTable.size() - 1;
    size_t slot = hash & mask;
    for (; FTable[slot] != 0; slot = (slot + 1) & mask) {
      const size_t kept = FTable[slot] - 1;
      if (FHash[kept] == hash && std::equal(FScratch.begin(), FScratch.end(), FEffects[kept]))
        return true;
    }
    FTable[slot] = static_cast<uint32_t>(Count() + 1);
    FEffects.Push(FScratch);
    FHash.push_back(hash);
    FParent.push_back(parent);
    FStep.push_back(static_cast<uint8_t>(step));
    FLength.push_back(static_cast<uint8_t>(length));
    FReach.push_back(static_cast<uint8_t>(MostLamps(FScratch)));
    FHeld += FBodyBytes;
    return FWork.Hold(FBodyBytes);
  }

  void Grow() {
    std::vector<uint32_t> table(std::max<size_t>(16, FTable.size() * 2), 0);
    const size_t mask = table.size() - 1;
    for (size_t kept = 0; kept < Count(); ++kept) {
      size_t slot = FHash[kept] & mask;
      while (table[slot] != 0) slot = (slot + 1) & mask;
      table[slot] = static_cast<uint32_t>(kept + 1);
    }
    FTable.swap(table);
  }

  static int MostLamps(const std::vector<uint32_t>& effect) {
    int most = 0;
    for (uint32_t at : effect) most = std::max(most, LampCount(LampsOf(at)));
    return most;
  }

  std::vector<TStep> FAlphabet;
  TWork& FWork;
  uint32_t FSize;
  TEffects FEffects;
  uint64_t FBodyBytes;
  uint64_t FHeld = 0;
  std::vector<uint32_t> FScratch;
  std::vector<uint32_t> FTable;  // kept index + 1; 0 is an empty slot
  std::vector<uint32_t> FHash;
  std::vector<int> FParent;
  std::vector<uint8_t> FStep, FLength, FReach;
};

// --- The main program's search ------------------------------------------------------------------

// Breadth-first over (position, lamp states) from the start to every lamp lit, each step a
// command or a call; the table and the frontiers are kept from one search to the next.
// The table takes 9 bytes a state and the two frontiers at most 8 more; they are counted
// before they are allocated.
class TMainSearch {
 public:
  TMainSearch(const TSpace& Space, TWork& Work)
      : FSpace(Space), FWork(Work), FAllLit((1u << Space.Lamps()) - 1),
        FTableStates(static_cast<size_t>(Space.Size()) << Space.Lamps()) {
    if (!FWork.Hold(FTableStates * 17)) return;
    FVisited.assign(FTableStates, 0);
    FFrom.resize(FTableStates);
    FHow.resize(FTableStates);
  }
  ~TMainSearch() { FWork.Release(FTableStates * 17); }
  TMainSearch(const TMainSearch&) = delete;
  TMainSearch& operator=(const TMainSearch&) = delete;

  // The fewest steps, at most MaxSteps, that light every lamp; false when there are none
  // or a bound stopped the search first.
  bool Shortest(const std::vector<TStep>& Alphabet, int MaxSteps, TArrCommands& Main) {
    if (FWork.Stopped()) return false;
    ++FSearches;
    ++FGeneration;
    const int lamps = FSpace.Lamps();
    int reach = 1;
    for (const TStep& step : Alphabet) reach = std::max(reach, step.Reach);
    const uint32_t start = FSpace.Start() << lamps;
    FFrontier.assign(1, start);
    FVisited[start] = FGeneration;
    for (int depth = 1; depth <= MaxSteps && !FFrontier.empty(); ++depth) {
      FNext.clear();
      // Each step switches at most reach lamps: a state with more dark lamps than the
      // steps left can light leads nowhere within MaxSteps.
      const int mostDark = (MaxSteps - depth) * reach;
      for (uint32_t state : FFrontier) {
        const uint32_t index = state >> lamps;
        const uint32_t lit = state & FAllLit;
        for (size_t s = 0; s < Alphabet.size(); ++s) {
          const uint32_t step = Take(FSpace, Alphabet[s], index);
          const uint32_t to = EndOf(step) << lamps | (lit ^ LampsOf(step));
          if (FVisited[to] == FGeneration) continue;
          const bool allLit = (to & FAllLit) == FAllLit;
          if (!allLit && (mostDark == 0 || lamps - LampCount(to & FAllLit) > mostDark)) continue;
          if (!FWork.State()) return false;
          FVisited[to] = FGeneration;
          FFrom[to] = state;
          FHow[to] = static_cast<uint8_t>(s);
          if (allLit) {
            Main = PathTo(to, start, Alphabet);
            return true;
          }
          FNext.push_back(to);
        }
      }
      FFrontier.swap(FNext);
    }
    return false;
  }

  bool Ready() const { return !FVisited.empty(); }
  uint64_t Searches() const { return FSearches; }

 private:
  TArrCommands PathTo(uint32_t state, uint32_t start, const std::vector<TStep>& alphabet) const {
    TArrCommands path;
    for (; state != start; state = FFrom[state]) path.push_back(alphabet[FHow[state]].Command);
    std::reverse(path.begin(), path.end());
    return path;
  }

  const TSpace& FSpace;
  TWork& FWork;
  uint32_t FAllLit;
  size_t FTableStates;
  std::vector<uint32_t> FVisited;  // the generation that reached a state
  std::vector<uint32_t> FFrom;
  std::vector<uint8_t> FHow;
  std::vector<uint32_t> FFrontier, FNext;
  uint32_t FGeneration = 0;
  uint64_t FSearches = 0;
};

// --- The three phases -----------------------------------------------------------------------------

class TSearch {
 public:
  TSearch(const TMoveRules& Rules, const TProgramLimits& Limits, TWork& Work)
      : FSpace(Rules), FWork(Work), FMain(FSpace, Work), FLimits(Limits) {}

  // Each phase runs until its end or until a bound stops the work.
  void MainAlone() {
    TArrCommands main;
    if (FMain.Shortest(RobotSteps(), FLimits[paMain], main)) Keep({main, {}, {}});
  }

  // Bodies longer than the best program less its main program's one call can't help.
  void WithFunction1(bool thenFunction2) {
    const int longest = thenFunction2 ? std::max(FLimits[paFunction1], FLimits[paFunction2])
                                      : FLimits[paFunction1];
    FLeaves.emplace(FSpace, RobotSteps(), std::min(longest, Bound() - 2), FWork);
    for (size_t i = 1; i < FLeaves->Count() && FLeaves->Length(i) <= Bound() - 2; ++i) {
      if (FLeaves->Length(i) > FLimits[paFunction1] || FWork.Stopped()) break;
      TArrCommands main;
      const std::vector<TStep> steps =
          With(RobotSteps(), ctF1, FLeaves->Effect(i), FLeaves->Reach(i));
      if (FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - FLeaves->Length(i) - 1), main))
        Keep({main, FLeaves->Body(i), {}});
    }
  }

  // One function calls the other (or neither does: a caller may hold no call). Both ways
  // round are tried unless the two areas are alike, when the names are all that differ.
  // Precondition: WithFunction1 ran.
  void WithFunction2() {
    Callers(paFunction1, paFunction2);
    if (FLimits[paFunction1] != FLimits[paFunction2]) Callers(paFunction2, paFunction1);
  }

  bool Ready() const { return FMain.Ready(); }
  const std::optional<TFoundProgram>& Best() const { return FBest; }
  uint64_t MainSearches() const { return FMain.Searches(); }

 private:
  int Bound() const { return FBest ? FBest->Slots() : kNone / 2; }

  void Keep(TFoundProgram program) {
    if (!FBest || program.Slots() < FBest->Slots()) FBest = std::move(program);
  }

  // The callee is a body of robot commands; the caller's body may call it.
  void Callers(TProgramArea callee, TProgramArea caller) {
    const TCommandType calleeCall = callee == paFunction1 ? ctF1 : ctF2;
    const TCommandType callerCall = caller == paFunction1 ? ctF1 : ctF2;
    // The empty callee stands for a program with the caller's area alone.
    for (size_t i = 0; i < FLeaves->Count() && !FWork.Stopped(); ++i) {
      const int a = FLeaves->Length(i);
      // The caller's body and the main program's call to it take two slots at least.
      if (a > FLimits[callee] || a > Bound() - 3) break;
      const std::vector<TStep> callerSteps =
          With(RobotSteps(), calleeCall, FLeaves->Effect(i), FLeaves->Reach(i));
      const TBodies callers(FSpace, callerSteps, std::min(FLimits[caller], Bound() - a - 2), FWork);
      for (size_t j = 1; j < callers.Count() && !FWork.Stopped(); ++j) {
        const int b = callers.Length(j);
        if (b > Bound() - a - 2) break;
        const std::vector<TStep> steps =
            With(callerSteps, callerCall, callers.Effect(j), callers.Reach(j));
        TArrCommands main;
        if (!FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - a - b - 1), main)) continue;
        TFoundProgram found{main, {}, {}};
        (callee == paFunction1 ? found.Function1 : found.Function2) = FLeaves->Body(i);
        (caller == paFunction1 ? found.Function1 : found.Function2) = callers.Body(j);
        Keep(std::move(found));
      }
    }
  }

  TSpace FSpace;
  TWork& FWork;
  TMainSearch FMain;
  TProgramLimits FLimits;
  std::optional<TBodies> FLeaves;
  std::optional<TFoundProgram> FBest;
};

// Runs the phases in order, each result taken where its phase ends or the work stopped.
void RunPhases(TSearch& search, const TWork& work, bool withFunction2, TSlotSearch& result) {
  const auto stopped = [&](TSlotPhase phase) {
    if (!work.Stopped()) return false;
    result.StoppedIn = phase;
    return true;
  };
  search.MainAlone();
  result.MainOnly = result.WithFunction1 = result.Best = search.Best();
  if (stopped(TSlotPhase::MainAlone)) return;
  search.WithFunction1(withFunction2);
  result.WithFunction1 = result.Best = search.Best();
  if (stopped(TSlotPhase::WithFunction1) || !withFunction2) return;
  search.WithFunction2();
  result.Best = search.Best();
  stopped(TSlotPhase::WithFunction2);
}

const char* PhaseText(TSlotPhase phase) {
  switch (phase) {
    case TSlotPhase::MainAlone: return "the search of the main program alone";
    case TSlotPhase::WithFunction1: return "the search with function 1";
    case TSlotPhase::WithFunction2: return "the search with function 2";
    case TSlotPhase::Done: break;
  }
  return "the search";
}

}  // namespace

TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              bool WithFunction2, const TSearchBounds& Bounds) {
  const std::atomic<bool> never{false};
  return SearchFewestSlots(Rules, Limits, WithFunction2, Bounds, never);
}

TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              bool WithFunction2, const TSearchBounds& Bounds,
                              const std::atomic<bool>& Cancel) {
  TSlotSearch result;
  result.Bounds = Bounds;
  // Without lamps, or without a main program, nothing completes the level.
  if (Rules.LampCount() == 0 || Limits[paMain] <= 0) return result;
  if (Rules.LampCount() > kMaxSolverLamps) {
    result.StoppedBy = TSearchBound::Lamps;
    result.StoppedIn = TSlotPhase::MainAlone;
    return result;
  }
  TWork work(Bounds, Cancel);
  {
    TSearch search(Rules, Limits, work);
    if (search.Ready()) RunPhases(search, work, WithFunction2, result);
    else result.StoppedIn = TSlotPhase::MainAlone;
    result.MainSearches = search.MainSearches();
  }
  result.StoppedBy = work.StoppedBy();
  result.Bodies = work.Bodies();
  result.States = work.States();
  result.PeakBytes = work.PeakBytes();
  return result;
}

std::string StoppedText(const TSlotSearch& Search) {
  const TSearchBounds& bounds = Search.Bounds;
  const std::string phase = PhaseText(Search.StoppedIn);
  switch (Search.StoppedBy) {
    case TSearchBound::None: return "";
    case TSearchBound::Lamps:
      return "not searched: more than " + std::to_string(kMaxSolverLamps) + " lamps";
    case TSearchBound::States:
      return phase + " stopped at its bound of " + std::to_string(bounds.States) + " states";
    case TSearchBound::Bodies:
      return phase + " stopped at its bound of " + std::to_string(bounds.Bodies) +
             " function bodies";
    case TSearchBound::Memory:
      return phase + " stopped at its bound of " +
             (bounds.Bytes % (1 << 20) == 0 ? std::to_string(bounds.Bytes >> 20) + " MiB"
                                            : std::to_string(bounds.Bytes) + " bytes") +
             " of memory";
    case TSearchBound::Cancelled: return phase + " was given up";
  }
  return "";
}

bool CompletesOnRules(const TMoveRules& Rules, const TArrCommands& Program) {
  int position = Rules.Start();
  uint32_t lit = 0;
  for (TCommandType command : Program) {
    if (command == ctLight && Rules.LampAt(position) >= 0) lit ^= 1u << Rules.LampAt(position);
    position = Rules.Next(position, command);
  }
  return Rules.LampCount() > 0 && lit == (1u << Rules.LampCount()) - 1;
}
