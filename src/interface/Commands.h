// The robot's commands and the operations on plain command lists: expanding function
// calls into a flat program, the endless-call test and the text form of a list.
#pragma once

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

// The main program with every call replaced by the called function's list, the leftmost
// call first. Precondition: !HasEndlessCall(main, function1, function2).
TArrCommands ExpandProgram(const TArrCommands& main, const TArrCommands& function1,
                           const TArrCommands& function2);
// True when a function calls itself or the two functions call each other (and the main
// program and at least one function are not empty).
bool HasEndlessCall(const TArrCommands& main, const TArrCommands& function1,
                    const TArrCommands& function2);
// "ctMove - ctRotateCW - ctLight"; commands without a text add neither text nor separator.
std::string CommandsToText(const TArrCommands& commands);
// The text of one command ("ctMove"), or "" for those without one.
std::string CommandText(TCommandType command);
