/*
 * Slot counts come from the panel's layout file, are lowered by a level's own limits, and then
 * bound a program list by list.
 */
#include "level/ProgramLimits.h"

#include "level/uLevel.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {

// Same order as kShippedSlots and TProgramLimits::Slots, since one index walks all three.
constexpr std::array<const char*, 3> kAreaSections = {"AREA_MAIN_METHOD", "AREA_FUNCTION1",
                                                      "AREA_FUNCTION2"};
constexpr std::array<int, 3> kShippedSlots = {12, 8, 8};

// A key holding a whole number at least Lowest and at most Highest.
std::optional<int> KeyInRange(const TIniFile& ini, const char* key, int lowest, int highest) {
  // The default lies just below the range, so a missing key fails the test below: for 1 to 2 it
  // reads as 0.
  const int value = ini.ReadInteger("GENERAL", key, lowest - 1);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace

bool TProgramLimits::Fit(const TArrCommands& Main, const TArrCommands& Function1,
                         const TArrCommands& Function2) const {
  // Signed comparison: against an unsigned size, a negative slot count would turn huge and admit
  // any list.
  return static_cast<int>(Main.size()) <= Slots[paMain] &&
         static_cast<int>(Function1.size()) <= Slots[paFunction1] &&
         static_cast<int>(Function2.size()) <= Slots[paFunction2];
}

TProgramLimits PanelSlots() {
  const TIniFile layout(DataPath("gui\\interface.ini"));
  TProgramLimits panel;
  for (size_t i = 0; i < kAreaSections.size(); ++i)
    panel.Slots[i] = layout.ReadInteger(kAreaSections[i], "CountAreaButtons", kShippedSlots[i]);
  return panel;
}

TProgramLimits LevelLimits(const TLevel& Board, const TProgramLimits& Panel) {
  const TSlotLimits& level = Board.SlotLimits();
  TProgramLimits limits = Panel;
  const std::array<int, 3> open = {level.Main, level.Function1, level.Function2};
  // A level can only lower the panel's count: with 8 slots, a limit of 5 gives 5, and 12 still
  // gives 8.
  for (size_t i = 0; i < open.size(); ++i)
    if (open[i] != TSlotLimits::kAllSlots) limits.Slots[i] = std::min(open[i], Panel.Slots[i]);
  return limits;
}

std::optional<int> NeedsFunction(const TIniFile& Ini) { return KeyInRange(Ini, "NeedsFunction", 1, 2); }
