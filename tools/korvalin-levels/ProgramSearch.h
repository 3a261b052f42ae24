// The fewest slots that complete a level within its limits: commands placed in the main
// program and the two functions, a call counting one. An exact search over programs,
// built on the robot's move rules of the breadth-first solver.
//
// A function body acts on the robot the same way wherever it is called from: it takes
// each position to another and switches a fixed set of lamps on the way. So bodies are
// searched by that effect, one body per effect, shortest first; and for each body the
// main program is a breadth-first search in which a call is one more step.
#pragma once

#include "level/LevelSolver.h"
#include "ProgramLimits.h"

#include <cstdint>
#include <optional>

struct TFoundProgram {
  TArrCommands Main, Function1, Function2;
  int Slots() const {
    return static_cast<int>(Main.size() + Function1.size() + Function2.size());
  }
};

struct TSlotSearch {
  // Each the fewest slots within the limits with what it names, or none when nothing that
  // small completes the level: the main program alone; main and function 1; every area.
  std::optional<TFoundProgram> MainOnly;
  std::optional<TFoundProgram> WithFunction1;
  std::optional<TFoundProgram> Best;
  // The search with function 2 ran to its end: Best is the fewest. Otherwise it stopped at
  // its time limit and Best is only the fewest found (main and function 1 are always
  // searched to the end).
  bool Proven = false;
  uint64_t Bodies = 0;        // distinct function effects tried
  uint64_t MainSearches = 0;  // breadth-first searches of a main program
  double Seconds = 0;
};

// Precondition: Rules.LampCount() <= kMaxSolverLamps. Function 2 is searched for at most
// Function2Seconds; a negative value leaves it out (Best is then WithFunction1, proven).
TSlotSearch SearchFewestSlots(const TMoveRules& Rules, const TProgramLimits& Limits,
                              double Function2Seconds = 60.0);

// Whether a flat program lights every lamp by the search's rules.
bool CompletesOnRules(const TMoveRules& Rules, const TArrCommands& Program);
