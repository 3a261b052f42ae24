// Sections: the ideas of one run, the reachable positions, the shortest bodies of every
// effect, the main programs of a given length, the census.
#include "LevelIdeas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <functional>
#include <unordered_set>

// --- The ideas of one run -------------------------------------------------------------------

namespace {

constexpr std::array<const char*, kIdeaCount> kIdeaNames = {
    "a call from main",        "a call from the other function", "a wasted command",
    "a lamp lit twice",        "a function called from two places",
    "a function that ends where it began"};

// Function 1 is 0, function 2 is 1.
int FunctionOf(TCommandType Call) { return Call == ctF1 ? 0 : 1; }
bool IsCall(TCommandType Command) { return Command == ctF1 || Command == ctF2; }

// Carries a program out on the search's rules and notes what it does on the way.
class TIdeaTrace {
 public:
  TIdeaTrace(const TMoveRules& Rules, const TFoundProgram& Program)
      : FRules(Rules), FProgram(Program), FPosition(Rules.Start()),
        FSwitched(static_cast<size_t>(Rules.LampCount()), 0) {}

  TIdeas Run() {
    RunList(FProgram.Main, -1);
    TIdeas ideas;
    ideas[idCallFromMain] = FCalledFrom[0][0] || FCalledFrom[1][0];
    ideas[idCallFromFunction] = FCalledFrom[0][1] || FCalledFrom[1][1];
    ideas[idWastedCommand] = FWasted;
    ideas[idLampLitTwice] = std::any_of(FSwitched.begin(), FSwitched.end(), [](int n) { return n > 1; });
    for (int f = 0; f < 2; ++f) {
      ideas[idCalledFromBoth] = ideas[idCalledFromBoth] || (FCalledFrom[f][0] && FCalledFrom[f][1]);
      ideas[idEndsWhereBegan] = ideas[idEndsWhereBegan] || (FCalls[f] > 0 && FReturns[f] == FCalls[f]);
    }
    return ideas;
  }

 private:
  struct TCallFrame {
    int Cell;
    bool Left = false;
  };

  const TArrCommands& Body(int function) const {
    return function == 0 ? FProgram.Function1 : FProgram.Function2;
  }

  // Caller: -1 for the main program, else the calling function.
  void RunList(const TArrCommands& list, int caller) {
    for (TCommandType command : list) {
      if (IsCall(command)) {
        Call(FunctionOf(command), caller);
      } else {
        Step(command);
      }
    }
  }

  void Call(int function, int caller) {
    assert(FFrames.size() < 2 && "functions calling each other without end");
    FCalledFrom[function][caller < 0 ? 0 : 1] = true;
    ++FCalls[function];
    FFrames.push_back({CellOf(FPosition)});
    RunList(Body(function), function);
    const TCallFrame frame = FFrames.back();
    FFrames.pop_back();
    if (frame.Left && CellOf(FPosition) == frame.Cell) ++FReturns[function];
  }

  void Step(TCommandType command) {
    const int next = FRules.Next(FPosition, command);
    if ((command == ctMove || command == ctJump) && next == FPosition) FWasted = true;
    if (command == ctLight) {
      const int lamp = FRules.LampAt(FPosition);
      if (lamp < 0) {
        FWasted = true;
      } else {
        ++FSwitched[static_cast<size_t>(lamp)];
      }
    }
    FPosition = next;
    for (TCallFrame& frame : FFrames) frame.Left = frame.Left || CellOf(FPosition) != frame.Cell;
  }

  static int CellOf(int position) { return position / 4; }

  const TMoveRules& FRules;
  const TFoundProgram& FProgram;
  int FPosition;
  std::vector<int> FSwitched;  // per lamp: how often it was switched
  std::vector<TCallFrame> FFrames;
  bool FWasted = false;
  std::array<std::array<bool, 2>, 2> FCalledFrom{};  // [function][from main, from a function]
  std::array<int, 2> FCalls{};
  std::array<int, 2> FReturns{};  // calls that ended on their first cell, having left it
};

}  // namespace

const char* IdeaName(TIdea Idea) { return kIdeaNames[Idea]; }

std::string IdeasText(const TIdeas& Ideas) {
  std::string text;
  for (size_t i = 0; i < kIdeaCount; ++i)
    if (Ideas[i]) text += (text.empty() ? "" : ", ") + std::string(kIdeaNames[i]);
  return text.empty() ? "none" : text;
}

TIdeas IdeasOf(const TMoveRules& Rules, const TFoundProgram& Program) {
  assert(!HasEndlessCall(Program.Main, Program.Function1, Program.Function2));
  return TIdeaTrace(Rules, Program).Run();
}

namespace {

// --- The work done -----------------------------------------------------------------------------

// The census counts its work against the slot search's bounds: the states its main-program
// searches reach, the bodies its catalogues keep and the bytes its tables and bodies hold.
class TWork {
 public:
  explicit TWork(const TSearchBounds& Bounds) : FBounds(Bounds) {}
  // False once a bound is passed; the census then stops.
  bool State() { return Within(++FStates <= FBounds.States); }
  bool Body() { return Within(++FBodies <= FBounds.Bodies); }
  bool Hold(uint64_t Bytes) { return Within((FHeld += Bytes) <= FBounds.Bytes); }
  void Free(uint64_t Bytes) { FHeld -= Bytes; }
  bool Stopped() const { return FStopped; }

 private:
  bool Within(bool within) {
    FStopped = FStopped || !within;
    return !FStopped;
  }
  TSearchBounds FBounds;
  uint64_t FStates = 0, FBodies = 0, FHeld = 0;
  bool FStopped = false;
};

// --- The reachable positions ------------------------------------------------------------------

// (the next position's index << 32) | the lamps a step switches
uint64_t Pack(uint32_t index, uint32_t lamps) { return uint64_t{index} << 32 | lamps; }
uint32_t EndOf(uint64_t step) { return static_cast<uint32_t>(step >> 32); }
uint32_t LampsOf(uint64_t step) { return static_cast<uint32_t>(step); }

// The positions the robot can get to, numbered densely, and each command's step from each.
class TReach {
 public:
  explicit TReach(const TMoveRules& Rules) : FLamps(Rules.LampCount()) {
    const TPositionSet reached = ReachablePositions(Rules, Rules.Start());
    std::vector<uint32_t> index(TMoveRules::kPositions, 0);
    std::vector<int> positions;
    for (int p = 0; p < TMoveRules::kPositions; ++p)
      if (reached.test(static_cast<size_t>(p))) {
        index[static_cast<size_t>(p)] = static_cast<uint32_t>(positions.size());
        positions.push_back(p);
      }
    for (int p : positions)
      for (TCommandType command : kRobotCommands) {
        const int lamp = command == ctLight ? Rules.LampAt(p) : -1;
        FSteps.push_back(Pack(index[static_cast<size_t>(Rules.Next(p, command))],
                              lamp < 0 ? 0u : 1u << lamp));
      }
    FSize = static_cast<uint32_t>(positions.size());
    FStart = index[static_cast<size_t>(Rules.Start())];
  }

  uint32_t Size() const { return FSize; }
  uint32_t Start() const { return FStart; }
  int Lamps() const { return FLamps; }
  uint64_t Step(uint32_t Index, size_t Command) const {
    return FSteps[Index * kRobotCommands.size() + Command];
  }

 private:
  std::vector<uint64_t> FSteps;  // [index * commands + command]
  uint32_t FSize = 0;
  uint32_t FStart = 0;
  int FLamps;
};

// --- The shortest bodies of every effect ------------------------------------------------------

// A letter of a program: a robot command, or a call of a body with its effect (one step
// per reachable position).
struct TLetter {
  TCommandType Command;
  size_t Basic = 0;
  const uint64_t* Effect = nullptr;
  int Reach = 1;  // the most lamps it switches from any one position
};

uint64_t Take(const TReach& reach, const TLetter& letter, uint32_t index) {
  return letter.Effect ? letter.Effect[index] : reach.Step(index, letter.Basic);
}

std::vector<TLetter> RobotLetters() {
  std::vector<TLetter> letters;
  for (size_t c = 0; c < kRobotCommands.size(); ++c) letters.push_back({kRobotCommands[c], c});
  return letters;
}

std::vector<TLetter> With(std::vector<TLetter> letters, TCommandType call, const uint64_t* effect,
                          const TReach& reach) {
  int most = 0;
  for (uint32_t p = 0; p < reach.Size(); ++p) most = std::max(most, std::popcount(LampsOf(effect[p])));
  letters.push_back({call, 0, effect, most});
  return letters;
}

// Every effect of the bodies up to a length over an alphabet, with how many shortest
// bodies have it (those with a call letter and those without apart) and every way each
// shortest body extends a shorter one, so that the bodies can be written out again.
class TCatalogue {
 public:
  // Stops short when Work runs out.
  TCatalogue(const TReach& Reach, std::vector<TLetter> Alphabet, int MaxLength, TWork& Work)
      : FReach(Reach), FAlphabet(std::move(Alphabet)), FWork(Work), FSeen(0, THash{this}, TEqual{this}) {
    for (uint32_t i = 0; i < Reach.Size(); ++i) FArena.push_back(Pack(i, 0));
    Keep(0);
    FTexts[0][0] = 1;
    size_t begin = 0;
    for (int length = 1; length <= MaxLength && !Work.Stopped(); ++length) {
      const size_t end = Count();
      for (size_t parent = begin; parent < end && !Work.Stopped(); ++parent)
        for (size_t letter = 0; letter < FAlphabet.size(); ++letter) Extend(parent, letter, length);
      begin = end;
    }
  }
  ~TCatalogue() { FWork.Free(FHeld); }

  TCatalogue(const TCatalogue&) = delete;  // the hash set points back at this object
  TCatalogue& operator=(const TCatalogue&) = delete;

  size_t Count() const { return FLength.size(); }
  int Length(size_t Effect) const { return FLength[Effect]; }
  const uint64_t* Effect(size_t Index) const { return &FArena[Index * FReach.Size()]; }
  // The shortest bodies of the effect with (WithCall) or without a call letter.
  uint64_t Texts(size_t Effect, bool WithCall) const { return FTexts[Effect][WithCall ? 1 : 0]; }

  // Hands each shortest body of the effect (with or without a call letter) to Visit until
  // Visit returns false; false then.
  bool ForEachText(size_t Effect, bool WithCall,
                   const std::function<bool(const TArrCommands&)>& Visit) const {
    TArrCommands suffix;
    return Write(Effect, WithCall, suffix, Visit);
  }

 private:
  struct THash {
    const TCatalogue* Catalogue;
    size_t operator()(size_t i) const {
      const uint64_t* effect = Catalogue->Effect(i);
      uint64_t h = 1469598103934665603ull;
      for (uint32_t p = 0; p < Catalogue->FReach.Size(); ++p) h = (h ^ effect[p]) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  struct TEqual {
    const TCatalogue* Catalogue;
    bool operator()(size_t a, size_t b) const {
      return std::equal(Catalogue->Effect(a), Catalogue->Effect(a) + Catalogue->FReach.Size(),
                        Catalogue->Effect(b));
    }
  };
  struct TLink {
    uint32_t Parent;
    uint8_t Letter;
  };

  bool IsCallLetter(size_t letter) const { return FAlphabet[letter].Effect != nullptr; }

  // An effect, its counts and links, and its place in the hash set.
  static constexpr uint64_t kBytesBeside = 64;

  size_t Keep(int length) {
    const uint64_t bytes = FReach.Size() * sizeof(uint64_t) + kBytesBeside;
    FHeld += bytes;
    FWork.Body();
    FWork.Hold(bytes);
    FLength.push_back(length);
    FLinks.emplace_back();
    FTexts.push_back({0, 0});
    const size_t index = FLength.size() - 1;
    FSeen.insert(index);
    return index;
  }

  void Extend(size_t parent, size_t letter, int length) {
    const uint32_t size = FReach.Size();
    const size_t candidate = Count();
    FArena.resize(FArena.size() + size);
    const uint64_t* from = Effect(parent);
    uint64_t* to = &FArena[candidate * size];
    for (uint32_t p = 0; p < size; ++p) {
      const uint64_t next = Take(FReach, FAlphabet[letter], EndOf(from[p]));
      to[p] = Pack(EndOf(next), LampsOf(from[p]) ^ LampsOf(next));
    }
    // The hash set looks at the arena by index, so the candidate takes its place there
    // before the lookup and gives it back when its effect is known already.
    const auto found = FSeen.find(candidate);
    size_t child = candidate;
    if (found != FSeen.end()) {
      FArena.resize(FArena.size() - size);
      child = *found;
      if (FLength[child] != length) return;  // a shorter body has this effect
    } else {
      Keep(length);
    }
    FLinks[child].push_back({static_cast<uint32_t>(parent), static_cast<uint8_t>(letter)});
    const bool call = IsCallLetter(letter);
    FTexts[child][1] += FTexts[parent][1] + (call ? FTexts[parent][0] : 0);
    if (!call) FTexts[child][0] += FTexts[parent][0];
  }

  bool Write(size_t effect, bool withCall, TArrCommands& suffix,
             const std::function<bool(const TArrCommands&)>& visit) const {
    if (FLength[effect] == 0) {
      if (withCall) return true;
      const TArrCommands body(suffix.rbegin(), suffix.rend());
      return visit(body);
    }
    for (const TLink& link : FLinks[effect]) {
      const bool call = IsCallLetter(link.Letter);
      if (call && !withCall) continue;
      suffix.push_back(FAlphabet[link.Letter].Command);
      // After a call letter the shorter body may hold a call or not.
      bool go = Write(link.Parent, withCall && !call, suffix, visit);
      if (go && call) go = Write(link.Parent, true, suffix, visit);
      suffix.pop_back();
      if (!go) return false;
    }
    return true;
  }

  const TReach& FReach;
  std::vector<TLetter> FAlphabet;
  TWork& FWork;
  uint64_t FHeld = 0;  // bytes counted against the work's bound
  std::vector<uint64_t> FArena;  // the effects, one after the other
  std::vector<int> FLength;
  std::vector<std::vector<TLink>> FLinks;
  std::vector<std::array<uint64_t, 2>> FTexts;  // [effect][without a call, with one]
  std::unordered_set<size_t, THash, TEqual> FSeen;
};

// --- The main programs of a given length ------------------------------------------------------

// Breadth-first over (position, lamp states) to the given depth; the main programs of
// exactly that many steps that light every lamp are counted backward through the depths,
// and can then be written out. The buffers are kept from one search to the next.
class TMainPrograms {
 public:
  // The table takes 13 bytes a state; none is made when Work cannot hold it.
  TMainPrograms(const TReach& Reach, TWork& Work)
      : FReach(Reach), FWork(Work), FAllLit((1u << Reach.Lamps()) - 1) {
    const size_t states = static_cast<size_t>(Reach.Size()) << Reach.Lamps();
    FHeld = states * kBytesAState;
    if (!Work.Hold(FHeld)) return;
    FStamp.assign(states, 0);
    FDepth.assign(states, 0);
    FWays.assign(states, 0);
  }
  ~TMainPrograms() { FWork.Free(FHeld); }

  TMainPrograms(const TMainPrograms&) = delete;
  TMainPrograms& operator=(const TMainPrograms&) = delete;

  struct TCount {
    uint64_t Ways = 0;   // main programs of exactly Steps steps that light every lamp
    bool Fewer = false;  // every lamp was lit in fewer steps
  };

  // Nothing counted once the work has stopped.
  TCount Count(const std::vector<TLetter>& Alphabet, int Steps) {
    if (FWork.Stopped()) return {};
    ++FSearches;
    ++FGeneration;
    FAlphabet = &Alphabet;
    FSteps = Steps;
    int reach = 1;
    for (const TLetter& letter : Alphabet) reach = std::max(reach, letter.Reach);
    const uint32_t start = FReach.Start() << FReach.Lamps();
    FLayers.assign(1, {start});
    Mark(start, 0);
    for (int depth = 0; depth < Steps && !FLayers.back().empty(); ++depth) {
      FLayers.emplace_back();
      // Each step switches at most reach lamps: a state with more dark lamps than the
      // steps left can light reaches no main program of Steps steps.
      const int mostDark = (Steps - depth - 1) * reach;
      for (uint32_t state : FLayers[static_cast<size_t>(depth)])
        for (const TLetter& letter : Alphabet) {
          const uint32_t to = Next(state, letter);
          if (Seen(to)) continue;
          if (!Lit(to) && FReach.Lamps() - std::popcount(to & FAllLit) > mostDark) continue;
          if (!FWork.State()) return {};
          Mark(to, depth + 1);
          if (Lit(to) && depth + 1 < Steps) return {0, true};
          FLayers.back().push_back(to);
        }
    }
    if (static_cast<int>(FLayers.size()) <= Steps) return {};
    CountBackward();
    return {FWays[start], false};
  }

  // Hands each main program counted by the last Count to Visit until it returns false.
  bool ForEach(const std::function<bool(const TArrCommands&)>& Visit) const {
    TArrCommands main;
    return Write(FReach.Start() << FReach.Lamps(), 0, main, Visit);
  }

  uint64_t Searches() const { return FSearches; }

 private:
  uint32_t Next(uint32_t state, const TLetter& letter) const {
    const uint32_t lit = state & FAllLit;
    const uint64_t step = Take(FReach, letter, state >> FReach.Lamps());
    return EndOf(step) << FReach.Lamps() | (lit ^ LampsOf(step));
  }
  bool Lit(uint32_t state) const { return (state & FAllLit) == FAllLit; }
  bool Seen(uint32_t state) const { return FStamp[state] == FGeneration; }
  void Mark(uint32_t state, int depth) {
    FStamp[state] = FGeneration;
    FDepth[state] = static_cast<uint8_t>(depth);
    FWays[state] = 0;
  }
  bool OneDeeper(uint32_t from, uint32_t to) const {
    return Seen(to) && FDepth[to] == FDepth[from] + 1;
  }

  void CountBackward() {
    for (uint32_t state : FLayers[static_cast<size_t>(FSteps)]) FWays[state] = Lit(state) ? 1 : 0;
    for (int depth = FSteps - 1; depth >= 0; --depth)
      for (uint32_t state : FLayers[static_cast<size_t>(depth)])
        for (const TLetter& letter : *FAlphabet) {
          const uint32_t to = Next(state, letter);
          if (OneDeeper(state, to)) FWays[state] += FWays[to];
        }
  }

  bool Write(uint32_t state, int depth, TArrCommands& main,
             const std::function<bool(const TArrCommands&)>& visit) const {
    if (depth == FSteps) return visit(main);
    for (const TLetter& letter : *FAlphabet) {
      const uint32_t to = Next(state, letter);
      if (!OneDeeper(state, to) || FWays[to] == 0) continue;
      main.push_back(letter.Command);
      const bool go = Write(to, depth + 1, main, visit);
      main.pop_back();
      if (!go) return false;
    }
    return true;
  }

  static constexpr uint64_t kBytesAState = sizeof(uint32_t) + sizeof(uint8_t) + sizeof(uint64_t);

  const TReach& FReach;
  TWork& FWork;
  uint64_t FHeld = 0;  // bytes counted against the work's bound
  uint32_t FAllLit;
  std::vector<uint32_t> FStamp;  // the generation that reached a state
  std::vector<uint8_t> FDepth;
  std::vector<uint64_t> FWays;  // main programs from a state to every lamp lit at the depth
  std::vector<std::vector<uint32_t>> FLayers;
  const std::vector<TLetter>* FAlphabet = nullptr;
  int FSteps = 0;
  uint32_t FGeneration = 0;
  uint64_t FSearches = 0;
};

// --- The census -------------------------------------------------------------------------------

// Slot-minimal programs tried, a command put into each, for one of a slot more.
constexpr size_t kLooserSeeds = 64;

TArrCommands Renamed(TArrCommands list) {
  for (TCommandType& command : list)
    if (IsCall(command)) command = command == ctF1 ? ctF2 : ctF1;
  return list;
}

// The programs are written with function 1 as the callee (or the one function) and
// function 2 as its caller, and renamed where the areas swap.
class TCensusTaker {
 public:
  TCensusTaker(const TMoveRules& Rules, const TProgramLimits& Limits, int Slots,
               const TSearchBounds& Bounds)
      : FRules(Rules), FWork(Bounds), FReach(Rules), FMain(FReach, FWork), FLimits(Limits),
        FSlots(Slots) {
    FResult.Needed.set();
  }

  TProgramCensus Take() {
    if (FSlots <= FLimits[paMain]) MainAlone();
    const int functionSlots = std::max(FLimits[paFunction1], FLimits[paFunction2]);
    const TCatalogue leaves(FReach, RobotLetters(), std::min(functionSlots, FSlots - 1), FWork);
    OneFunction(leaves);
    TwoFunctions(leaves);
    FResult.MainSearches = FMain.Searches();
    FResult.Stopped = FWork.Stopped();
    if (FResult.Listed == 0) FResult.Needed.reset();
    FResult.Looser = Looser();
    return FResult;
  }

 private:
  bool Fits(TProgramArea area, int length) const { return length <= FLimits[area]; }

  void MainAlone() {
    const std::vector<TLetter> letters = RobotLetters();
    const TMainPrograms::TCount count = FMain.Count(letters, FSlots);
    Add(count, 1, [&](const TArrCommands& main) { return List({main, {}, {}}); });
  }

  // One function of robot commands, in either area.
  void OneFunction(const TCatalogue& leaves) {
    for (size_t e = 1; e < leaves.Count() && !FWork.Stopped(); ++e) {
      const int a = leaves.Length(e);
      if (!Fits(paMain, FSlots - a)) continue;
      const std::vector<TLetter> letters = With(RobotLetters(), ctF1, leaves.Effect(e), FReach);
      const TMainPrograms::TCount count = FMain.Count(letters, FSlots - a);
      for (bool swap : {false, true}) {
        if (!Fits(swap ? paFunction2 : paFunction1, a)) continue;
        Add(count, leaves.Texts(e, false), [&](const TArrCommands& main) {
          return leaves.ForEachText(e, false, [&](const TArrCommands& body) {
            return swap ? List({Renamed(main), {}, body}) : List({main, body, {}});
          });
        });
      }
    }
  }

  // A callee of robot commands and a caller that may call it: function 1 and function 2
  // in either order (a caller without a call is counted in the first order only).
  void TwoFunctions(const TCatalogue& leaves) {
    for (size_t e1 = 1; e1 < leaves.Count() && !FWork.Stopped(); ++e1) {
      const int a = leaves.Length(e1);
      if (a > FSlots - 3) break;
      int callerSlots = 0;
      if (Fits(paFunction1, a)) callerSlots = std::max(callerSlots, FLimits[paFunction2]);
      if (Fits(paFunction2, a)) callerSlots = std::max(callerSlots, FLimits[paFunction1]);
      callerSlots = std::min(callerSlots, FSlots - a - 2);
      if (callerSlots < 1) continue;
      const TCatalogue callers(FReach, With(RobotLetters(), ctF1, leaves.Effect(e1), FReach),
                               callerSlots, FWork);
      for (size_t e2 = 1; e2 < callers.Count() && !FWork.Stopped(); ++e2) {
        const int b = callers.Length(e2);
        if (!Fits(paMain, FSlots - a - b)) continue;
        const std::vector<TLetter> letters = With(
            With(RobotLetters(), ctF1, leaves.Effect(e1), FReach), ctF2, callers.Effect(e2), FReach);
        const TMainPrograms::TCount count = FMain.Count(letters, FSlots - a - b);
        for (bool swap : {false, true}) {
          if (!Fits(swap ? paFunction2 : paFunction1, a) ||
              !Fits(swap ? paFunction1 : paFunction2, b))
            continue;
          for (bool withCall : {false, true}) {
            if (swap && !withCall) continue;
            Add(count, leaves.Texts(e1, false) * callers.Texts(e2, withCall),
                [&](const TArrCommands& main) {
                  return leaves.ForEachText(e1, false, [&](const TArrCommands& callee) {
                    return callers.ForEachText(e2, withCall, [&](const TArrCommands& caller) {
                      return swap ? List({Renamed(main), Renamed(caller), callee})
                                  : List({main, callee, caller});
                    });
                  });
                });
          }
        }
      }
    }
  }

  // Counts Bodies function texts with each main program counted, and lists them while
  // there is room.
  void Add(const TMainPrograms::TCount& count, uint64_t bodies,
           const std::function<bool(const TArrCommands&)>& listMains) {
    FResult.FewerFound = FResult.FewerFound || count.Fewer;
    if (count.Ways == 0 || bodies == 0) return;
    FResult.Programs += count.Ways * bodies;
    if (FResult.Listed < kMaxListedPrograms) FMain.ForEach(listMains);
  }

  // False once the list is full.
  bool List(const TFoundProgram& program) {
    if (FResult.Listed >= kMaxListedPrograms) return false;
    ++FResult.Listed;
    const TIdeas ideas = IdeasOf(FRules, program);
    FResult.Needed &= ideas;
    FResult.Used |= ideas;
    if (FSeeds.size() < kLooserSeeds) FSeeds.push_back(program);
    return true;
  }

  // A program listed first with one more command in some area that has room.
  std::optional<TFoundProgram> Looser() const {
    for (const TFoundProgram& seed : FSeeds)
      for (TProgramArea area : {paMain, paFunction1, paFunction2})
        if (auto looser = WithOneMore(seed, area)) return looser;
    return std::nullopt;
  }

  std::optional<TFoundProgram> WithOneMore(TFoundProgram program, TProgramArea area) const {
    TArrCommands& list = area == paMain        ? program.Main
                         : area == paFunction1 ? program.Function1
                                               : program.Function2;
    if (static_cast<int>(list.size()) >= FLimits[area]) return std::nullopt;
    for (size_t at = list.size() + 1; at-- > 0;)
      for (TCommandType command : kRobotCommands) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), command);
        if (CompletesOnRules(FRules, ExpandProgram(program.Main, program.Function1, program.Function2)))
          return program;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
      }
    return std::nullopt;
  }

  const TMoveRules& FRules;
  TWork FWork;
  TReach FReach;
  TMainPrograms FMain;
  TProgramLimits FLimits;
  int FSlots;
  TProgramCensus FResult;
  std::vector<TFoundProgram> FSeeds;  // the first programs listed
};

}  // namespace

TProgramCensus TakeCensus(const TMoveRules& Rules, const TProgramLimits& Limits, int FewestSlots,
                          const TSearchBounds& Bounds) {
  assert(Rules.LampCount() <= kMaxSolverLamps);
  if (Rules.LampCount() == 0 || FewestSlots < 1) return {};
  return TCensusTaker(Rules, Limits, FewestSlots, Bounds).Take();
}
