// Sections: the reachable positions, function bodies by effect, the main program's search,
// the three phases (main alone, with function 1, with function 2).
#include "ProgramSearch.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <unordered_set>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kNone = std::numeric_limits<int>::max();

// --- The reachable positions ------------------------------------------------------------------

// What a step does from one position: (the next position's index << 32) | the lamps it
// switches.
uint64_t Pack(uint32_t index, uint32_t lamps) { return uint64_t{index} << 32 | lamps; }
uint32_t EndOf(uint64_t step) { return static_cast<uint32_t>(step >> 32); }
uint32_t LampsOf(uint64_t step) { return static_cast<uint32_t>(step); }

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
  uint64_t Step(uint32_t Index, size_t Command) const {
    return FSteps[Index * kRobotCommands.size() + Command];
  }

 private:
  std::vector<int> FPositions;
  std::vector<uint64_t> FSteps;  // [index * commands + command]
  uint32_t FStart = 0;
  int FLamps;
};

// --- Function bodies by effect -----------------------------------------------------------------

// What a body does from every position: the step it amounts to.
using TEffect = std::vector<uint64_t>;

// A step of a program: one of the robot's commands, or a call of a body.
struct TStep {
  TCommandType Command;
  size_t Basic = 0;               // the index in kRobotCommands, for a command
  const TEffect* Body = nullptr;  // for a call
};

uint64_t Take(const TSpace& space, const TStep& step, uint32_t index) {
  return step.Body ? (*step.Body)[index] : space.Step(index, step.Basic);
}

std::vector<TStep> RobotSteps() {
  std::vector<TStep> steps;
  for (size_t c = 0; c < kRobotCommands.size(); ++c) steps.push_back({kRobotCommands[c], c});
  return steps;
}

std::vector<TStep> With(std::vector<TStep> steps, TCommandType call, const TEffect& body) {
  steps.push_back({call, 0, &body});
  return steps;
}

// Every effect the bodies of up to a length reach over an alphabet, each once with one of
// its shortest bodies; in order of length, the empty body first. A body's effect follows
// from its prefix's effect and its last step, so extending only the new effects of each
// length finds them all.
class TBodies {
 public:
  TBodies(const TSpace& Space, const std::vector<TStep>& Alphabet, int MaxLength)
      : FAlphabet(Alphabet), FSeen(0, THash{this}, TEqual{this}) {
    TEffect empty;
    for (uint32_t i = 0; i < Space.Size(); ++i) empty.push_back(Pack(i, 0));
    Add(std::move(empty), -1, 0, 0);
    size_t begin = 0;
    for (int length = 1; length <= MaxLength; ++length) {
      const size_t end = FEffects.size();
      for (size_t parent = begin; parent < end; ++parent)
        for (size_t s = 0; s < FAlphabet.size(); ++s) Add(Extend(Space, parent, s), static_cast<int>(parent), s, length);
      begin = end;
    }
  }

  TBodies(const TBodies&) = delete;  // the hash set points back at this object
  TBodies& operator=(const TBodies&) = delete;

  size_t Count() const { return FEffects.size(); }
  const TEffect& Effect(size_t Index) const { return FEffects[Index]; }
  int Length(size_t Index) const { return FLength[Index]; }
  TArrCommands Body(size_t Index) const {
    TArrCommands body;
    for (int i = static_cast<int>(Index); FParent[static_cast<size_t>(i)] >= 0; i = FParent[static_cast<size_t>(i)])
      body.push_back(FAlphabet[FStep[static_cast<size_t>(i)]].Command);
    std::reverse(body.begin(), body.end());
    return body;
  }

 private:
  struct THash {
    const TBodies* Bodies;
    size_t operator()(size_t i) const {
      uint64_t h = 1469598103934665603ull;
      for (uint64_t v : Bodies->FEffects[i]) h = (h ^ v) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  struct TEqual {
    const TBodies* Bodies;
    bool operator()(size_t a, size_t b) const { return Bodies->FEffects[a] == Bodies->FEffects[b]; }
  };

  TEffect Extend(const TSpace& space, size_t parent, size_t step) const {
    TEffect effect = FEffects[parent];
    for (uint64_t& at : effect) {
      const uint64_t next = Take(space, FAlphabet[step], EndOf(at));
      at = Pack(EndOf(next), LampsOf(at) ^ LampsOf(next));
    }
    return effect;
  }

  void Add(TEffect effect, int parent, size_t step, int length) {
    FEffects.push_back(std::move(effect));
    FParent.push_back(parent);
    FStep.push_back(step);
    FLength.push_back(length);
    if (!FSeen.insert(FEffects.size() - 1).second) {
      FEffects.pop_back();
      FParent.pop_back();
      FStep.pop_back();
      FLength.pop_back();
    }
  }

  std::vector<TStep> FAlphabet;
  std::vector<TEffect> FEffects;
  std::vector<int> FParent;
  std::vector<size_t> FStep;
  std::vector<int> FLength;
  std::unordered_set<size_t, THash, TEqual> FSeen;
};

// --- The main program's search ------------------------------------------------------------------

// Breadth-first over (position, lamp states) from the start to every lamp lit, each step a
// command or a call; the buffers are kept from one search to the next.
class TMainSearch {
 public:
  explicit TMainSearch(const TSpace& Space)
      : FSpace(Space), FAllLit((1u << Space.Lamps()) - 1),
        FVisited(static_cast<size_t>(Space.Size()) << Space.Lamps(), 0),
        FFrom(FVisited.size()), FHow(FVisited.size()) {}

  // The fewest steps, at most MaxSteps, that light every lamp; false when there are none.
  bool Shortest(const std::vector<TStep>& Alphabet, int MaxSteps, TArrCommands& Main) {
    ++FSearches;
    ++FGeneration;
    const int lamps = FSpace.Lamps();
    const uint32_t start = FSpace.Start() << lamps;
    std::vector<uint32_t> frontier{start}, next;
    FVisited[start] = FGeneration;
    for (int depth = 1; depth <= MaxSteps && !frontier.empty(); ++depth) {
      next.clear();
      for (uint32_t state : frontier) {
        const uint32_t index = state >> lamps;
        const uint32_t lit = state & FAllLit;
        for (size_t s = 0; s < Alphabet.size(); ++s) {
          const uint64_t step = Take(FSpace, Alphabet[s], index);
          const uint32_t to = EndOf(step) << lamps | (lit ^ LampsOf(step));
          if (FVisited[to] == FGeneration) continue;
          FVisited[to] = FGeneration;
          FFrom[to] = state;
          FHow[to] = static_cast<uint8_t>(s);
          if ((to & FAllLit) == FAllLit) {
            Main = PathTo(to, start, Alphabet);
            return true;
          }
          next.push_back(to);
        }
      }
      frontier.swap(next);
    }
    return false;
  }

  uint64_t Searches() const { return FSearches; }

 private:
  TArrCommands PathTo(uint32_t state, uint32_t start, const std::vector<TStep>& alphabet) const {
    TArrCommands path;
    for (; state != start; state = FFrom[state]) path.push_back(alphabet[FHow[state]].Command);
    std::reverse(path.begin(), path.end());
    return path;
  }

  const TSpace& FSpace;
  uint32_t FAllLit;
  std::vector<uint32_t> FVisited;  // the generation that reached a state
  std::vector<uint32_t> FFrom;
  std::vector<uint8_t> FHow;
  uint32_t FGeneration = 0;
  uint64_t FSearches = 0;
};

// --- The three phases -----------------------------------------------------------------------------

class TSearch {
 public:
  TSearch(const TMoveRules& Rules, const TProgramLimits& Limits)
      : FSpace(Rules), FMain(FSpace), FLimits(Limits) {}

  void MainAlone(TSlotSearch& result) {
    TArrCommands main;
    if (FMain.Shortest(RobotSteps(), FLimits[paMain], main)) Keep({main, {}, {}});
    result.MainOnly = FBest;
  }

  // Bodies longer than the best program less its main program's one call can't help.
  void WithFunction1(TSlotSearch& result) {
    FLeaves.emplace(FSpace, RobotSteps(), std::min(std::max(FLimits[paFunction1], FLimits[paFunction2]),
                                                    Bound() - 2));
    for (size_t i = 1; i < FLeaves->Count() && FLeaves->Length(i) <= Bound() - 2; ++i) {
      if (FLeaves->Length(i) > FLimits[paFunction1]) break;
      TArrCommands main;
      const std::vector<TStep> steps = With(RobotSteps(), ctF1, FLeaves->Effect(i));
      if (FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - FLeaves->Length(i) - 1), main))
        Keep({main, FLeaves->Body(i), {}});
    }
    result.Bodies = FLeaves->Count();
    result.WithFunction1 = FBest;
  }

  // One function calls the other (or neither does: a caller may hold no call). Both ways
  // round are tried unless the two areas are alike, when the names are all that differ.
  // Precondition: WithFunction1 ran. False when the deadline passed first.
  bool WithFunction2(TSlotSearch& result, TClock::time_point deadline) {
    if (!Callers(paFunction1, paFunction2, result, deadline)) return false;
    if (FLimits[paFunction1] == FLimits[paFunction2]) return true;
    return Callers(paFunction2, paFunction1, result, deadline);
  }

  const std::optional<TFoundProgram>& Best() const { return FBest; }
  uint64_t MainSearches() const { return FMain.Searches(); }

 private:
  int Bound() const { return FBest ? FBest->Slots() : kNone / 2; }

  void Keep(TFoundProgram program) {
    if (!FBest || program.Slots() < FBest->Slots()) FBest = std::move(program);
  }

  // The callee is a body of robot commands; the caller's body may call it. False when the
  // deadline passed first.
  bool Callers(TProgramArea callee, TProgramArea caller, TSlotSearch& result,
               TClock::time_point deadline) {
    const TCommandType calleeCall = callee == paFunction1 ? ctF1 : ctF2;
    const TCommandType callerCall = caller == paFunction1 ? ctF1 : ctF2;
    // The empty callee stands for a program with the caller's area alone.
    for (size_t i = 0; i < FLeaves->Count(); ++i) {
      const int a = FLeaves->Length(i);
      // The caller's body and the main program's call to it take two slots at least.
      if (a > FLimits[callee] || a > Bound() - 3) break;
      const std::vector<TStep> callerSteps = With(RobotSteps(), calleeCall, FLeaves->Effect(i));
      const TBodies callers(FSpace, callerSteps, std::min(FLimits[caller], Bound() - a - 2));
      result.Bodies += callers.Count();
      for (size_t j = 1; j < callers.Count(); ++j) {
        const int b = callers.Length(j);
        if (b > Bound() - a - 2) break;
        if (TClock::now() > deadline) return false;
        const std::vector<TStep> steps = With(callerSteps, callerCall, callers.Effect(j));
        TArrCommands main;
        if (!FMain.Shortest(steps, std::min(FLimits[paMain], Bound() - a - b - 1), main)) continue;
        TFoundProgram found{main, {}, {}};
        (callee == paFunction1 ? found.Function1 : found.Function2) = FLeaves->Body(i);
        (caller == paFunction1 ? found.Function1 : found.Function2) = callers.Body(j);
        Keep(std::move(found));
      }
    }
    return true;
  }

  TSpace FSpace;
  TMainSearch FMain;
  TProgramLimits FLimits;
  std::optional<TBodies> FLeaves;
  std::optional<TFoundProgram> FBest;
};

}  // namespace

TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              double Function2Seconds) {
  assert(Rules.LampCount() <= kMaxSolverLamps);
  const TClock::time_point start = TClock::now();
  TSlotSearch result;
  // Without lamps, or without a main program, nothing completes the level.
  if (Rules.LampCount() == 0 || Limits[paMain] <= 0) {
    result.Proven = true;
    return result;
  }
  TSearch search(Rules, Limits);
  search.MainAlone(result);
  search.WithFunction1(result);
  result.Proven = true;
  if (Function2Seconds >= 0)
    result.Proven = search.WithFunction2(
        result, TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                    std::chrono::duration<double>(Function2Seconds)));
  result.Best = search.Best();
  result.MainSearches = search.MainSearches();
  result.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
  return result;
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
