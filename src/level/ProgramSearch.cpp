// Sections: counted work, the reachable positions, function bodies by effect, the main
// program's search, the three phases (main alone, with function 1, with function 2).
#include "level/ProgramSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
static_assert(TMoveRules::kPositions <= 0x100 && kMaxSolverLamps <= 16);

// Lit lamps of 16 bits by two looks into a table: without a popcount instruction in the
// target, std::popcount is a library call, and the main search counts lamps for nearly
// every state it reaches.
constexpr std::array<uint8_t, 256> kBitsInByte = [] {
  std::array<uint8_t, 256> bits{};
  for (size_t b = 0; b < bits.size(); ++b) bits[b] = static_cast<uint8_t>(std::popcount(b));
  return bits;
}();
int LampCount(uint32_t lamps) { return kBitsInByte[lamps & 0xFF] + kBitsInByte[(lamps >> 8) & 0xFF]; }

// What a step does from every position, stored in planes of a byte a position: the index
// it ends on (positions number at most 256), the lamps it switches (the low byte, and the
// high byte past 8 lamps); padded to whole words of 8 bytes for hashing. Most boards have
// few lamps, so a function body takes 2 bytes a position.
using TEffect = const uint8_t*;

// A step of a program: one of the robot's commands, or a call of a body.
struct TStep {
  TCommandType Command;
  TEffect Effect;
  int Reach = 1;  // the most lamps it switches from any one position
};

// The positions the robot can get to from its start, numbered densely: no program leaves
// them, so bodies and searches need nothing else; and the effects of the robot's commands.
class TSpace {
 public:
  explicit TSpace(const TMoveRules& Rules)
      : FLamps(Rules.LampCount()), FWide(Rules.LampCount() > 8) {
    const TPositionSet reached = ReachablePositions(Rules, Rules.Start());
    std::vector<int> positions, index(TMoveRules::kPositions, -1);
    for (int p = 0; p < TMoveRules::kPositions; ++p)
      if (reached.test(static_cast<size_t>(p))) {
        index[static_cast<size_t>(p)] = static_cast<int>(positions.size());
        positions.push_back(p);
      }
    FSize = static_cast<uint32_t>(positions.size());
    FStart = static_cast<uint32_t>(index[static_cast<size_t>(Rules.Start())]);
    for (TCommandType command : kRobotCommands) {
      std::vector<uint8_t>& effect = FCommands.emplace_back(EffectBytes(), 0);
      for (uint32_t i = 0; i < FSize; ++i) {
        const int p = positions[i];
        const int lamp = command == ctLight ? Rules.LampAt(p) : -1;
        SetEffectAt(effect.data(), i,
                    Pack(static_cast<uint32_t>(index[static_cast<size_t>(Rules.Next(p, command))]),
                         lamp < 0 ? 0u : 1u << lamp));
      }
    }
    for (size_t c = 0; c < kRobotCommands.size(); ++c)
      FRobotSteps.push_back({kRobotCommands[c], FCommands[c].data()});
  }

  uint32_t Size() const { return FSize; }
  uint32_t Start() const { return FStart; }
  int Lamps() const { return FLamps; }
  bool Wide() const { return FWide; }
  const std::vector<TStep>& RobotSteps() const { return FRobotSteps; }

  size_t EffectBytes() const { return (FSize * (FWide ? 3 : 2) + 7) / 8 * 8; }
  uint32_t EffectAt(TEffect Effect, uint32_t Index) const {
    uint32_t lamps = Effect[FSize + Index];
    if (FWide) lamps |= uint32_t{Effect[2 * FSize + Index]} << 8;
    return Pack(Effect[Index], lamps);
  }
  void SetEffectAt(uint8_t* Effect, uint32_t Index, uint32_t Step) const {
    Effect[Index] = static_cast<uint8_t>(EndOf(Step));
    Effect[FSize + Index] = static_cast<uint8_t>(LampsOf(Step));
    if (FWide) Effect[2 * FSize + Index] = static_cast<uint8_t>(LampsOf(Step) >> 8);
  }

 private:
  int FLamps;
  bool FWide;  // a second plane of lamps
  uint32_t FSize = 0, FStart = 0;
  std::vector<std::vector<uint8_t>> FCommands;  // in the order of kRobotCommands
  std::vector<TStep> FRobotSteps;
};

// --- Function bodies by effect -----------------------------------------------------------------

std::vector<TStep> With(std::vector<TStep> steps, TCommandType call, TEffect body, int reach) {
  steps.push_back({call, body, reach});
  return steps;
}

// Effects stored back to back in blocks of 64 KiB: an effect never moves once stored, and
// storing one seldom allocates. The blocks stay below the size at which an allocator maps
// fresh pages for each, and are kept when the effects are cleared for the next bodies.
class TEffects {
 public:
  explicit TEffects(size_t Bytes)
      : FBytes(Bytes), FPerBlock(std::max<size_t>(1, kBlockBytes / Bytes)) {}

  size_t Count() const { return FCount; }
  TEffect operator[](size_t Index) const {
    return FBlocks[Index / FPerBlock].data() + (Index % FPerBlock) * FBytes;
  }
  // The bytes of the block the next effect needs, or nothing while the last has room.
  uint64_t NeededBytes() const {
    return FCount < FBlocks.size() * FPerBlock ? 0 : FPerBlock * FBytes;
  }
  void AddBlock() { FBlocks.emplace_back(FPerBlock * FBytes); }
  // Precondition: NeededBytes() is 0.
  void Push(const std::vector<uint8_t>& Effect) {
    uint8_t* to = FBlocks[FCount / FPerBlock].data() + (FCount % FPerBlock) * FBytes;
    std::copy(Effect.begin(), Effect.end(), to);
    ++FCount;
  }
  void Clear() { FCount = 0; }

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;

  size_t FBytes, FPerBlock, FCount = 0;
  std::vector<std::vector<uint8_t>> FBlocks;
};

// Every effect the bodies over an alphabet reach, each once with one of its shortest
// bodies; in order of length, the empty body first. A body's effect follows from its
// prefix's effect and its last step, so extending only the new effects of each length
// finds them all. The lengths are built as they are asked for, so a search that finds a
// short program never builds the long bodies. Past a bound of Work the bodies stop at those
// built so far. Effects are told apart by an open-addressing table of their indices.
// Starting over with another alphabet keeps the storage, counted as it is allocated.
class TBodies {
 public:
  TBodies(const TSpace& Space, TWork& Work)
      : FSpace(Space), FWork(Work), FEffects(Space.EffectBytes()),
        FScratch(Space.EffectBytes(), 0) {}
  ~TBodies() { FWork.Release(FHeld); }
  TBodies(const TBodies&) = delete;
  TBodies& operator=(const TBodies&) = delete;

  // The bodies over Alphabet: the empty body alone until more are asked for.
  void Start(const std::vector<TStep>& Alphabet) {
    FAlphabet = Alphabet;
    ClearTable();
    FEffects.Clear();
    FLinks.clear();
    FBuiltLength = 0;
    FLengthBegin = 0;
    for (uint32_t i = 0; i < FSpace.Size(); ++i) FSpace.SetEffectAt(FScratch.data(), i, Pack(i, 0));
    Add(-1, 0, 0);
  }

  // Whether there is a body Index of at most MostLength steps, the bodies of the next
  // lengths built as far as it takes; false as well once a bound has stopped the search.
  bool Has(size_t Index, int MostLength) {
    while (Index >= Count() && FBuiltLength < MostLength && FLengthBegin < Count() &&
           !FWork.Stopped())
      BuildNextLength();
    return Index < Count() && Length(Index) <= MostLength && !FWork.Stopped();
  }

  size_t Count() const { return FEffects.Count(); }
  TEffect Effect(size_t Index) const { return FEffects[Index]; }
  int Length(size_t Index) const { return FLinks[Index].Length; }
  int Reach(size_t Index) const { return FLinks[Index].Reach; }
  TArrCommands Body(size_t Index) const {
    TArrCommands body;
    for (int i = static_cast<int>(Index); FLinks[static_cast<size_t>(i)].Parent >= 0;
         i = FLinks[static_cast<size_t>(i)].Parent)
      body.push_back(FAlphabet[FLinks[static_cast<size_t>(i)].Step].Command);
    std::reverse(body.begin(), body.end());
    return body;
  }

 private:
  struct TLink {
    uint32_t Hash;
    int32_t Parent;  // -1 for the empty body
    uint8_t Step, Length, Reach;
  };

  void BuildNextLength() {
    const size_t end = Count();
    ++FBuiltLength;
    for (size_t parent = FLengthBegin; parent < end; ++parent)
      for (size_t s = 0; s < FAlphabet.size(); ++s) {
        if (!FWork.Body()) return;
        Extend(parent, s);
        if (!Add(static_cast<int>(parent), s, FBuiltLength)) return;
      }
    FLengthBegin = end;
  }

  // The parent's effect followed by one more step, into the scratch effect: plane by
  // plane, where each position ends up and the lamps switched on the way.
  void Extend(size_t parent, size_t step) {
    const TEffect from = FEffects[parent];
    const TEffect last = FAlphabet[step].Effect;
    uint8_t* to = FScratch.data();
    const uint32_t n = FSpace.Size();
    for (uint32_t i = 0; i < n; ++i) {
      to[i] = last[from[i]];
      to[n + i] = from[n + i] ^ last[n + from[i]];
    }
    if (FSpace.Wide())
      for (uint32_t i = 0; i < n; ++i) to[2 * n + i] = from[2 * n + i] ^ last[2 * n + from[i]];
  }

  uint32_t ScratchHash() const {
    uint64_t h = 1469598103934665603ull;
    for (size_t at = 0; at < FScratch.size(); at += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, FScratch.data() + at, sizeof word);
      h = (h ^ word) * 1099511628211ull;
      h ^= h >> 29;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // Keeps the scratch effect unless an equal one is kept already. False when the memory
  // bound stops the bodies.
  bool Add(int parent, size_t step, int length) {
    if (!Room()) return false;
    const uint32_t hash = ScratchHash();
    const size_t mask = FTable.size() - 1;
    size_t slot = hash & mask;
    for (; FTable[slot] != 0; slot = (slot + 1) & mask) {
      const size_t kept = FTable[slot] - 1;
      if (FLinks[kept].Hash == hash &&
          std::equal(FScratch.begin(), FScratch.end(), FEffects[kept]))
        return true;
    }
    FTable[slot] = static_cast<uint32_t>(Count() + 1);
    FEffects.Push(FScratch);
    FLinks.push_back({hash, parent, static_cast<uint8_t>(step), static_cast<uint8_t>(length),
                      static_cast<uint8_t>(MostLamps(FScratch))});
    return true;
  }

  // Room for one more body, each growth counted before it is allocated; false when the
  // memory bound stops the bodies.
  bool Room() {
    const uint64_t block = FEffects.NeededBytes();
    const size_t links = Count() < FLinks.capacity() ? 0 : std::max<size_t>(64, 2 * Count());
    const size_t table =
        2 * (Count() + 1) <= FTable.size() ? 0 : std::max<size_t>(16, 2 * FTable.size());
    const uint64_t more = block + (links == 0 ? 0 : (links - FLinks.capacity()) * sizeof(TLink)) +
                          table * sizeof(uint32_t);
    if (more == 0) return true;
    FHeld += more;
    if (!FWork.Hold(more)) return false;
    if (block != 0) FEffects.AddBlock();
    if (links != 0) FLinks.reserve(links);
    if (table != 0) Grow(table);
    return true;
  }

  // Empties the slots the kept bodies took; the rest are empty already.
  void ClearTable() {
    const size_t mask = FTable.size() - 1;
    for (size_t kept = 0; kept < Count(); ++kept) {
      size_t slot = FLinks[kept].Hash & mask;
      while (FTable[slot] != kept + 1) slot = (slot + 1) & mask;
      FTable[slot] = 0;
    }
  }

  void Grow(size_t size) {
    std::vector<uint32_t> table(size, 0);
    const size_t mask = table.size() - 1;
    for (size_t kept = 0; kept < Count(); ++kept) {
      size_t slot = FLinks[kept].Hash & mask;
      while (table[slot] != 0) slot = (slot + 1) & mask;
      table[slot] = static_cast<uint32_t>(kept + 1);
    }
    FHeld -= FTable.size() * sizeof(uint32_t);
    FWork.Release(FTable.size() * sizeof(uint32_t));
    FTable.swap(table);
  }

  int MostLamps(const std::vector<uint8_t>& effect) const {
    int most = 0;
    for (uint32_t i = 0; i < FSpace.Size(); ++i)
      most = std::max(most, LampCount(LampsOf(FSpace.EffectAt(effect.data(), i))));
    return most;
  }

  const TSpace& FSpace;
  TWork& FWork;
  std::vector<TStep> FAlphabet;
  TEffects FEffects;
  uint64_t FHeld = 0;
  std::vector<uint8_t> FScratch;
  std::vector<uint32_t> FTable;  // kept index + 1; 0 is an empty slot
  std::vector<TLink> FLinks;
  int FBuiltLength = 0;          // the bodies are built up to this length
  size_t FLengthBegin = 0;       // where the bodies of that length begin
};

// --- The main program's search ------------------------------------------------------------------

// Breadth-first over (position, lamp states) from the start to every lamp lit, each step a
// command or a call. A state is (lamp states << 8) | position index. The table holds a bit a
// state for reached; the states reached are kept level by level in the order they were
// reached, 4 bytes each, in chunks of 64 KiB. The way back is read from the levels: the
// first state of the level before that steps to a state, by the first step that does, is
// the one that reached it. The table and the first chunk are counted before they are
// allocated, each further chunk before it is; all are kept from one search to the next,
// and a search clears the bits it set through its levels.
class TMainSearch {
 public:
  TMainSearch(const TSpace& Space, TWork& Work)
      : FSpace(Space), FWork(Work), FAllLit((1u << Space.Lamps()) - 1),
        FTableBytes((((size_t{1} << Space.Lamps()) << 8) + 63) / 64 * sizeof(uint64_t)) {
    if (!FWork.Hold(FTableBytes + kChunkBytes)) return;
    FHeld = FTableBytes + kChunkBytes;
    FReached.assign(FTableBytes / sizeof(uint64_t), 0);
    FChunks.emplace_back(kChunkStates);
  }
  ~TMainSearch() { FWork.Release(FHeld); }
  TMainSearch(const TMainSearch&) = delete;
  TMainSearch& operator=(const TMainSearch&) = delete;

  // The fewest steps, at most MaxSteps, that light every lamp; false when there are none
  // or a bound stopped the search first.
  bool Shortest(const std::vector<TStep>& Alphabet, int MaxSteps, TArrCommands& Main) {
    if (FWork.Stopped()) return false;
    ++FSearches;
    const bool found = Search(Alphabet, MaxSteps);
    if (found) Main = PathBack(Alphabet);
    Clear();
    return found;
  }

  bool Ready() const { return !FReached.empty(); }
  uint64_t Searches() const { return FSearches; }

 private:
  static constexpr size_t kChunkStates = size_t{1} << 14;
  static constexpr uint64_t kChunkBytes = kChunkStates * sizeof(uint32_t);

  uint32_t To(uint32_t state, const TStep& step) const {
    const uint32_t to = FSpace.EffectAt(step.Effect, state & 0xFF);
    return ((state >> 8) ^ LampsOf(to)) << 8 | EndOf(to);
  }
  bool IsReached(uint32_t state) const { return FReached[state / 64] >> (state % 64) & 1; }
  uint32_t At(size_t index) const { return FChunks[index / kChunkStates][index % kChunkStates]; }

  // Sets the state's bit and adds it to the newest level; false when the memory bound
  // stops the search first.
  bool Reach(uint32_t state) {
    if (FCount == FChunks.size() * kChunkStates) {
      FHeld += kChunkBytes;
      if (!FWork.Hold(kChunkBytes)) return false;
      FChunks.emplace_back(kChunkStates);
    }
    FReached[state / 64] |= uint64_t{1} << (state % 64);
    FChunks[FCount / kChunkStates][FCount % kChunkStates] = state;
    ++FCount;
    return true;
  }

  // The levels from the start until one holds a state with every lamp lit (it is then the
  // last state reached); false when none is within MaxSteps or a bound stopped it.
  bool Search(const std::vector<TStep>& alphabet, int maxSteps) {
    const int lamps = FSpace.Lamps();
    int reach = 1;
    for (const TStep& step : alphabet) reach = std::max(reach, step.Reach);
    FLevelStarts.assign(1, 0);
    if (!Reach(FSpace.Start())) return false;
    for (int depth = 1; depth <= maxSteps && FLevelStarts.back() < FCount; ++depth) {
      const size_t begin = FLevelStarts.back(), end = FCount;
      FLevelStarts.push_back(end);
      // Each step switches at most reach lamps: a state with more dark lamps than the
      // steps left can light leads nowhere within maxSteps.
      const int mostDark = (maxSteps - depth) * reach;
      for (size_t k = begin; k < end; ++k) {
        const uint32_t state = At(k);
        for (const TStep& step : alphabet) {
          const uint32_t to = To(state, step);
          if (IsReached(to)) continue;
          const bool allLit = (to >> 8) == FAllLit;
          if (!allLit && (mostDark == 0 || lamps - LampCount(to >> 8) > mostDark)) continue;
          if (!FWork.State() || !Reach(to)) return false;
          if (allLit) return true;
        }
      }
    }
    return false;
  }

  // The steps to the last state reached, read back level by level.
  TArrCommands PathBack(const std::vector<TStep>& alphabet) const {
    TArrCommands path;
    uint32_t state = At(FCount - 1);
    for (size_t level = FLevelStarts.size() - 1; level-- > 0;) {
      bool stepped = false;
      for (size_t k = FLevelStarts[level]; k < FLevelStarts[level + 1] && !stepped; ++k)
        for (const TStep& step : alphabet)
          if (To(At(k), step) == state) {
            path.push_back(step.Command);
            state = At(k);
            stepped = true;
            break;
          }
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

  void Clear() {
    for (size_t k = 0; k < FCount; ++k) {
      const uint32_t state = At(k);
      FReached[state / 64] &= ~(uint64_t{1} << (state % 64));
    }
    FCount = 0;
  }

  const TSpace& FSpace;
  TWork& FWork;
  uint32_t FAllLit;
  size_t FTableBytes;
  uint64_t FHeld = 0;
  std::vector<uint64_t> FReached;               // a bit a state
  std::vector<std::vector<uint32_t>> FChunks;   // the states reached, level after level
  size_t FCount = 0;                            // of them in this search
  std::vector<size_t> FLevelStarts;             // where each level begins
  uint64_t FSearches = 0;
};

// --- The three phases -----------------------------------------------------------------------------

class TSearch {
 public:
  TSearch(const TMoveRules& Rules, const TProgramLimits& Limits, TWork& Work)
      : FSpace(Rules), FMain(FSpace, Work), FLeaves(FSpace, Work),
        FCallers(FSpace, Work), FLimits(Limits) {}

  // Each phase runs until its end or until a bound stops the work.
  void MainAlone() {
    TArrCommands main;
    if (FMain.Shortest(FSpace.RobotSteps(), FLimits[paMain], main)) Keep({main, {}, {}});
  }

  // Bodies longer than the best program less its main program's one call can't help.
  void WithFunction1() {
    FLeaves.Start(FSpace.RobotSteps());
    for (size_t i = 1; FLeaves.Has(i, std::min(FLimits[paFunction1], Bound() - 2)); ++i) {
      TArrCommands main;
      const std::vector<TStep> steps =
          With(FSpace.RobotSteps(), ctF1, FLeaves.Effect(i), FLeaves.Reach(i));
      if (FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - FLeaves.Length(i) - 1), main))
        Keep({main, FLeaves.Body(i), {}});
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
    // The empty callee stands for a program with the caller's area alone. The caller's
    // body and the main program's call to it take two slots at least.
    for (size_t i = 0; FLeaves.Has(i, std::min(FLimits[callee], Bound() - 3)); ++i) {
      const int a = FLeaves.Length(i);
      const std::vector<TStep> callerSteps =
          With(FSpace.RobotSteps(), calleeCall, FLeaves.Effect(i), FLeaves.Reach(i));
      FCallers.Start(callerSteps);
      for (size_t j = 1; FCallers.Has(j, std::min(FLimits[caller], Bound() - a - 2)); ++j) {
        const int b = FCallers.Length(j);
        const std::vector<TStep> steps =
            With(callerSteps, callerCall, FCallers.Effect(j), FCallers.Reach(j));
        TArrCommands main;
        if (!FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - a - b - 1), main)) continue;
        TFoundProgram found{main, {}, {}};
        (callee == paFunction1 ? found.Function1 : found.Function2) = FLeaves.Body(i);
        (caller == paFunction1 ? found.Function1 : found.Function2) = FCallers.Body(j);
        Keep(std::move(found));
      }
    }
  }

  TSpace FSpace;
  TMainSearch FMain;
  TBodies FLeaves;   // of robot commands: function 1's, and the callee's of function 2
  TBodies FCallers;  // the caller's, over robot commands and a call of one leaf
  TProgramLimits FLimits;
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
  search.WithFunction1();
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
  uint64_t lit = 0;
  for (TCommandType command : Program) {
    if (command == ctLight && Rules.LampAt(position) >= 0)
      lit ^= uint64_t{1} << Rules.LampAt(position);
    position = Rules.Next(position, command);
  }
  // More lamps than cells: some lie off the board and can never be lit.
  const int lamps = Rules.LampCount();
  if (lamps <= 0 || lamps > 64) return false;
  return lit == (lamps == 64 ? ~uint64_t{0} : (uint64_t{1} << lamps) - 1);
}
