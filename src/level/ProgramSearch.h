// The fewest slots that complete a level within its limits: commands placed in the main
// program and the two functions, a call counting one. An exact search over programs,
// built on the robot's move rules of the breadth-first solver.
//
// A function body acts on the robot the same way wherever it is called from: it takes
// each position to another and switches a fixed set of lamps on the way. So bodies are
// searched by that effect, one body per effect, shortest first; and for each body the
// main program is a breadth-first search in which a call is one more step.
//
// The search is bounded by counted work, never by time, so that its answer is the same on
// any machine at any load: the states its main-program searches reach, the function
// bodies it builds (all added up), and the memory its tables and bodies hold at once.
#pragma once

#include "level/LevelSolver.h"
#include "level/ProgramLimits.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

struct TFoundProgram {
  TArrCommands Main, Function1, Function2;
  int Slots() const {
    return static_cast<int>(Main.size() + Function1.size() + Function2.size());
  }
};

// What stopped a search short of its end.
enum class TSearchBound : uint8_t {
  None,       // it ran to its end
  Lamps,      // more lamps than kMaxSolverLamps: not attempted
  States,     // the states reached by the main program's searches
  Bodies,     // the function bodies built
  Memory,     // the bytes held at once by the tables and the bodies
  Cancelled,  // given up on request
};

struct TSearchBounds {
  uint64_t States;
  uint64_t Bodies;
  uint64_t Bytes;
};

// The bounds of one check. The shipped levels need under a tenth of the states and bodies
// and under half the memory (a test keeps them so); at these bounds a search ends within
// about 12 s of processor time here (bench/solver), and the whole checker stays under
// 512 MB (the counted bytes leave room for the program itself).
constexpr TSearchBounds kCheckBounds{uint64_t{1} << 28, uint64_t{1} << 23, uint64_t{448} << 20};
// The bounds of a proof while a level is edited, run again at each change: a search ends
// within 0.7 s of processor time here (bench/solver, on the worst boards the checker knows,
// each stopped by its states or its bodies; the shared machine's wall clock ran up to twice
// the processor time; twice these counts took up to 1.5 s). The memory is at most 64 MiB a
// search: the main program's table takes a bit a state and 4 bytes a state it reaches, a
// function body 2 bytes a position (3 past 8 lamps), so 16 lamps on an open floor take
// under 30 MiB and the shipped levels the live bounds prove at most 44 MiB; level 39 stops
// at its states' bound with 59 MiB (at twice the states it would pass the memory).
constexpr TSearchBounds kLiveBounds{uint64_t{1} << 23, uint64_t{1} << 19, uint64_t{64} << 20};

// The phases in the order they run; each later one only adds programs.
enum class TSlotPhase : uint8_t { MainAlone, WithFunction1, WithFunction2, Done };

struct TSlotSearch {
  // Each the fewest slots within the limits with what it names, or none when nothing that
  // small completes the level: the main program alone; main and function 1; every area.
  // Past a bound each is only the fewest found before it stopped.
  std::optional<TFoundProgram> MainOnly;
  std::optional<TFoundProgram> WithFunction1;
  std::optional<TFoundProgram> Best;
  TSearchBounds Bounds{};                   // those the search ran under
  TSearchBound StoppedBy = TSearchBound::None;
  TSlotPhase StoppedIn = TSlotPhase::Done;  // the phases before it ran to their end
  uint64_t Bodies = 0;        // function bodies built
  uint64_t MainSearches = 0;  // breadth-first searches of a main program
  uint64_t States = 0;        // states those searches reached, all added up
  uint64_t PeakBytes = 0;     // the most the tables and bodies held at once

  bool Proven() const { return StoppedBy == TSearchBound::None; }
  // The phase ran to its end: what it found (or that it found nothing) is exact.
  bool Exact(TSlotPhase Phase) const { return Phase < StoppedIn; }
};

// Function 2 is searched unless WithFunction2 is false (Best is then WithFunction1).
TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              bool WithFunction2 = true,
                              const TSearchBounds& Bounds = kCheckBounds);
// The same search, given up soon after Cancel is set from another thread: Cancel is read
// before each table is allocated and every few thousand states and bodies.
TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              bool WithFunction2, const TSearchBounds& Bounds,
                              const std::atomic<bool>& Cancel);

// "the search with function 2 stopped at its bound of 268435456 states", for reports; empty
// when the search ran to its end.
std::string StoppedText(const TSlotSearch& Search);

// Whether a flat program lights every lamp by the search's rules.
bool CompletesOnRules(const TMoveRules& Rules, const TArrCommands& Program);
