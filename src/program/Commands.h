// The robot's commands and the operations on plain command lists: expanding function
// calls into a flat program, the endless-call test and the text form of a list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Stored in one byte; the ordinals are part of the layout file's "Action" numbers
// (a palette icon's command is its Action plus one).
enum TCommandType : uint8_t {
  ctInterface = 0,  // held by the panel's interface buttons; never in a program
  ctNone = 1,       // an empty slot; also "queue exhausted"
  ctMove = 2,
  ctRotateCCW = 3,
  ctRotateCW = 4,
  ctJump = 5,
  ctLight = 6,
  ctF1 = 7,
  ctF2 = 8,
  ctFall = 9,  // reserved; nothing produces it
};

using TArrCommands = std::vector<TCommandType>;

// The program areas of the panel.
enum TProgramArea : uint8_t { paMain = 0, paFunction1 = 1, paFunction2 = 2 };

// A slot of a program area, counted from 0 with the empty slots.
struct TSlotPlace {
  TProgramArea Area = paMain;
  int Slot = 0;
  bool operator==(const TSlotPlace&) const = default;
};

// Where a command of the expanded program came from: the call slots from the main program
// down, then the command's own slot. Without endless calls a command is at most two calls
// deep (the main program, one function, the other).
struct TCommandOrigin {
  static constexpr int MaxDepth = 3;
  std::array<TSlotPlace, MaxDepth> Places{};
  int Depth = 0;
  bool operator==(const TCommandOrigin&) const = default;
};

using TArrOrigins = std::vector<TCommandOrigin>;

// The commands of each program area's slots in slot order, the empty slots (ctNone)
// included, indexed by TProgramArea.
using TAreaSlots = std::array<TArrCommands, 3>;

// Each area's commands without its empty slots.
TAreaSlots FilledSlots(const TAreaSlots& Slots);

// The main program with every call replaced by the called function's list, the leftmost
// call first. Precondition: !HasEndlessCall(main, function1, function2).
TArrCommands ExpandProgram(const TArrCommands& main, const TArrCommands& function1,
                           const TArrCommands& function2);
// The same program ExpandProgram makes of the areas' filled slots, and beside each of its
// commands where it came from. Precondition: no endless call among the filled slots.
void ExpandTracedProgram(const TAreaSlots& slots, TArrCommands& program, TArrOrigins& origins);
// True when a function calls itself or the two functions call each other (and the main
// program and at least one function are not empty).
bool HasEndlessCall(const TArrCommands& main, const TArrCommands& function1,
                    const TArrCommands& function2);
// "ctMove - ctRotateCW - ctLight"; commands without a text add neither text nor separator.
std::string CommandsToText(const TArrCommands& commands);
// The text of one command ("ctMove"), or "" for those without one.
std::string CommandText(TCommandType command);
