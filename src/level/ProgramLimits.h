// How many commands each program area may hold: the slots of the shipped panel, and for a
// level those cut to the level's own limits. Also the level key that only the tools read:
// the function the level needs.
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

// "NeedsFunction" of "GENERAL" when written as 1 or 2; nothing otherwise.
std::optional<int> NeedsFunction(const TIniFile& Ini);
