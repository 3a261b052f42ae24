// How many commands each program area may hold: the slots of the shipped panel, and for a
// level those cut to the level's own limits. Also the level keys that only the tools read:
// the target (the fewest slots that complete the level) and the function it needs.
#pragma once

#include "program/Commands.h"

#include <array>
#include <optional>

class TIniFile;
class TLevel;

struct TProgramLimits {
  std::array<int, 3> Slots{};  // indexed by TProgramArea
  int operator[](TProgramArea Area) const { return Slots[Area]; }
  int Total() const { return Slots[paMain] + Slots[paFunction1] + Slots[paFunction2]; }
  // The program's lists each fit their area.
  bool Fit(const TArrCommands& Main, const TArrCommands& Function1,
           const TArrCommands& Function2) const;
};

// The slots of the shipped layout's program areas; the shipped 12, 8 and 8 without it.
TProgramLimits PanelSlots();

// The slots a loaded level opens on the given panel.
TProgramLimits LevelLimits(const TLevel& Board, const TProgramLimits& Panel);

// "TargetSlots" and "NeedsFunction" of "GENERAL" when written as whole numbers in range
// (1 or more; 1 or 2); nothing otherwise.
std::optional<int> TargetSlots(const TIniFile& Ini);
std::optional<int> NeedsFunction(const TIniFile& Ini);
