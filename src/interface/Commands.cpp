#include "interface/Commands.h"

#include <cassert>
#include <optional>

namespace {

// The two function lists and, once worked out, their expanded lengths.
class TExpansion {
 public:
  TExpansion(const TArrCommands& function1, const TArrCommands& function2)
      : FFunction1(function1), FFunction2(function2) {}

  // Length of a list with every call expanded; the calls form no cycle, so this ends.
  // Each function's length is worked out once, so this costs the lists' own lengths.
  size_t Length(const TArrCommands& list) {
    size_t length = 0;
    for (TCommandType c : list) length += IsCall(c) ? CalledLength(c) : 1;
    return length;
  }

  // Depth-first, in list order: each call is replaced where it stands and its own calls
  // before anything to its right, which is the order of always expanding the leftmost
  // call first, without rescanning.
  void Append(const TArrCommands& list, TArrCommands& out) const {
    for (TCommandType c : list) {
      if (IsCall(c))
        Append(Called(c), out);
      else
        out.push_back(c);
    }
  }

 private:
  static bool IsCall(TCommandType c) { return c == ctF1 || c == ctF2; }
  const TArrCommands& Called(TCommandType call) const {
    return call == ctF1 ? FFunction1 : FFunction2;
  }
  size_t CalledLength(TCommandType call) {
    std::optional<size_t>& known = call == ctF1 ? FLength1 : FLength2;
    if (!known) known = Length(Called(call));
    return *known;
  }

  const TArrCommands& FFunction1;
  const TArrCommands& FFunction2;
  std::optional<size_t> FLength1;
  std::optional<size_t> FLength2;
};

bool Holds(const TArrCommands& list, TCommandType command) {
  for (TCommandType c : list)
    if (c == command) return true;
  return false;
}

}  // namespace

TArrCommands ExpandProgram(const TArrCommands& main, const TArrCommands& function1,
                           const TArrCommands& function2) {
  assert(!HasEndlessCall(main, function1, function2));
  TExpansion expansion(function1, function2);
  TArrCommands program;
  program.reserve(expansion.Length(main));
  expansion.Append(main, program);
  return program;
}

bool HasEndlessCall(const TArrCommands& main, const TArrCommands& function1,
                    const TArrCommands& function2) {
  if (main.empty()) return false;
  if (function1.empty() && function2.empty()) return false;
  const bool oneCallsOne = Holds(function1, ctF1);
  const bool oneCallsTwo = Holds(function1, ctF2);
  const bool twoCallsOne = Holds(function2, ctF1);
  const bool twoCallsTwo = Holds(function2, ctF2);
  return oneCallsOne || twoCallsTwo || (oneCallsTwo && twoCallsOne);
}

std::string CommandText(TCommandType command) {
  switch (command) {
    case ctNone: return "ctNone";
    case ctMove: return "ctMove";
    case ctRotateCCW: return "ctRotateCCW";
    case ctRotateCW: return "ctRotateCW";
    case ctJump: return "ctJump";
    case ctLight: return "ctLight";
    case ctInterface:
    case ctF1:
    case ctF2:
    case ctFall: return "";
  }
  return "";
}

std::string CommandsToText(const TArrCommands& commands) {
  std::string text;
  for (size_t i = 0; i < commands.size(); ++i) {
    const std::string one = CommandText(commands[i]);
    if (one.empty()) continue;
    text += one;
    if (i + 1 < commands.size()) text += " - ";
  }
  return text;
}
