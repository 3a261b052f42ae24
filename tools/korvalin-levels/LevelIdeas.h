// Every slot-minimal program of a level, and what the course asks of them: how many there
// are (a single one is a shape the padlocks give away), which "ideas" they show, and
// whether a program of more slots also completes the level within its limits.
//
// The programs are found by what their function bodies do, as the slot search finds its
// one program. Each body of a slot-minimal program is one of the shortest bodies with its
// effect (a shorter body would save a slot), so the shortest bodies of every effect, each
// with every main program exactly as long as the slots left, are all there is to look at.
// The counts multiply out; the programs themselves are run one by one for their ideas, up
// to kMaxListedPrograms of them. The work is counted against the slot search's bounds.
#pragma once

#include "level/ProgramSearch.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

// What a program does that a learner has to think of; the course brings them in one
// chapter at a time.
enum TIdea : uint8_t {
  idCallFromMain,      // the main program calls a function
  idCallFromFunction,  // a function calls the other one
  idWastedCommand,     // a refused move or jump, or a light on a cell without a lamp
  idLampLitTwice,      // a lamp switched more than once
  idCalledFromBoth,    // one function called from the main program and from the other function
  idEndsWhereBegan,    // every call of a function ends on the cell it began on, having left it
  kIdeaCount
};

using TIdeas = std::bitset<kIdeaCount>;

// "a call from main", ...
const char* IdeaName(TIdea Idea);
// The names of the ideas, joined by ", "; "none" for no idea.
std::string IdeasText(const TIdeas& Ideas);

// The ideas a run of the program shows. Precondition: the functions don't call each other
// without end (HasEndlessCall).
TIdeas IdeasOf(const TMoveRules& Rules, const TFoundProgram& Program);

// Programs run one by one for their ideas; past this many only their count goes on.
constexpr uint64_t kMaxListedPrograms = 100000;

struct TProgramCensus {
  uint64_t Programs = 0;  // the slot-minimal programs within the limits
  uint64_t Listed = 0;    // those run for their ideas: all of them up to kMaxListedPrograms
  TIdeas Needed;          // the ideas every listed program shows
  TIdeas Used;            // the ideas some listed program shows
  // The main programs searched, one for each combination of function effects that leaves
  // room for a main program: how much there is to try at this many slots.
  uint64_t MainSearches = 0;
  // A program of fewer slots completes the level: FewestSlots was not the fewest.
  bool FewerFound = false;
  // A bound of the work stopped the census: the counts and ideas are of what it saw.
  bool Stopped = false;
  // A program of one slot more than the fewest that completes the level within the
  // limits: one of the first slot-minimal programs listed with a command put in; none
  // when there is no room or no such command completes.
  std::optional<TFoundProgram> Looser;

  // Programs, Needed and Used are exact.
  bool Complete() const { return !Stopped && Listed == Programs; }
};

// Precondition: FewestSlots is the fewest slots within Limits (SearchFewestSlots, proven)
// and Rules.LampCount() <= kMaxSolverLamps.
TProgramCensus TakeCensus(const TMoveRules& Rules, const TProgramLimits& Limits, int FewestSlots,
                          const TSearchBounds& Bounds = kCheckBounds);
