#include "program/Commands.h"

#include <cassert>
#include <optional>

namespace {

// Each call is replaced, where it stands, by the called function fully expanded: the same
// result as always expanding the leftmost call first and rescanning, built without
// rescanning. Each function is expanded once, so the cost is linear in the result.
class TExpansion {
 public:
  TExpansion(const TArrCommands& function1, const TArrCommands& function2)
      : FFunction1(function1), FFunction2(function2) {}

  TArrCommands Expand(const TArrCommands& list) {
    TArrCommands out;
    out.reserve(Length(list));
    auto run = list.begin();  // runs without calls are copied whole
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (!IsCall(*it)) continue;
      out.insert(out.end(), run, it);
      const TArrCommands& called = Expanded(*it);
      out.insert(out.end(), called.begin(), called.end());
      run = it + 1;
    }
    out.insert(out.end(), run, list.end());
    return out;
  }

 private:
  static bool IsCall(TCommandType c) { return c == ctF1 || c == ctF2; }

  size_t Length(const TArrCommands& list) {
    size_t length = 0;
    for (TCommandType c : list) length += IsCall(c) ? Expanded(c).size() : 1;
    return length;
  }

  // The calls form no cycle, so this ends.
  const TArrCommands& Expanded(TCommandType call) {
    std::optional<TArrCommands>& known = call == ctF1 ? FExpanded1 : FExpanded2;
    if (!known) known = Expand(call == ctF1 ? FFunction1 : FFunction2);
    return *known;
  }

  const TArrCommands& FFunction1;
  const TArrCommands& FFunction2;
  std::optional<TArrCommands> FExpanded1;
  std::optional<TArrCommands> FExpanded2;
};

// Each filled slot of Area in order: a call descends into the called function with its own
// slot added to the path; any other command is written with the path that leads to it.
void TraceArea(const TAreaSlots& slots, TProgramArea area, const TCommandOrigin& above,
               TArrCommands& program, TArrOrigins& origins) {
  assert(above.Depth < TCommandOrigin::MaxDepth && "an endless call");
  const TArrCommands& list = slots[area];
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == ctNone) continue;
    TCommandOrigin here = above;
    here.Places[here.Depth++] = {area, static_cast<int>(i)};
    if (list[i] == ctF1 || list[i] == ctF2) {
      TraceArea(slots, list[i] == ctF1 ? paFunction1 : paFunction2, here, program, origins);
    } else {
      program.push_back(list[i]);
      origins.push_back(here);
    }
  }
}

bool Holds(const TArrCommands& list, TCommandType command) {
  for (TCommandType c : list)
    if (c == command) return true;
  return false;
}

}  // namespace

TAreaSlots FilledSlots(const TAreaSlots& Slots) {
  TAreaSlots filled;
  for (size_t area = 0; area < Slots.size(); ++area)
    for (TCommandType command : Slots[area])
      if (command != ctNone) filled[area].push_back(command);
  return filled;
}

TArrCommands ExpandProgram(const TArrCommands& main, const TArrCommands& function1,
                           const TArrCommands& function2) {
  assert(!HasEndlessCall(main, function1, function2));
  return TExpansion(function1, function2).Expand(main);
}

void ExpandTracedProgram(const TAreaSlots& slots, TArrCommands& program, TArrOrigins& origins) {
  program.clear();
  origins.clear();
  TraceArea(slots, paMain, TCommandOrigin{}, program, origins);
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
