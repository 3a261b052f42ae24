/*
 * Keeps a row of slots for each program area and the number of them, counted from the first, that
 * are open. SetAreaSizes has to run before SetLimits, which clamps its limits to the slots that
 * exist; sizing again empties and opens everything. The command lists, the endless-call test and
 * the expansions are worked out from the slots at each call, so an edit needs no refresh.
 */
#include "program/PlayerProgram.h"

#include <algorithm>

void TPlayerProgram::SetAreaSizes(int Main, int Function1, int Function2) {
  const std::array<int, 3> sizes = {Main, Function1, Function2};
  for (size_t area = 0; area < FSlots.size(); ++area) {
    // A negative size counts as 0 and leaves the area without slots.
    FSlots[area].assign(static_cast<size_t>(std::max(sizes[area], 0)), ctNone);
    FOpen[area] = static_cast<int>(FSlots[area].size());
  }
}

void TPlayerProgram::SetLimits(int Main, int Function1, int Function2) {
  const std::array<int, 3> limits = {Main, Function1, Function2};
  for (size_t area = 0; area < FSlots.size(); ++area) {
    const int slots = static_cast<int>(FSlots[area].size());
    // With 8 slots, a limit of 3 opens 3, 0 locks them all, and 12 or -1 opens all 8.
    FOpen[area] = limits[area] < 0 ? slots : std::min(limits[area], slots);
    // Locked slots stay empty, since SetCommand refuses to fill them; that is why the lists can be
    // built without looking at FOpen.
    std::fill(FSlots[area].begin() + FOpen[area], FSlots[area].end(), ctNone);
  }
}

int TPlayerProgram::SlotCount(TProgramArea Area) const {
  return static_cast<int>(FSlots[Area].size());
}

bool TPlayerProgram::HasSlot(TSlotPlace Place) const {
  // The area is tested first because SlotCount indexes FSlots with it unchecked.
  return Place.Area <= paFunction2 && Place.Slot >= 0 && Place.Slot < SlotCount(Place.Area);
}

bool TPlayerProgram::Locked(TSlotPlace Place) const {
  return HasSlot(Place) && Place.Slot >= FOpen[Place.Area];
}

TCommandType TPlayerProgram::Command(TSlotPlace Place) const {
  return HasSlot(Place) ? FSlots[Place.Area][Place.Slot] : ctNone;
}

bool TPlayerProgram::SetCommand(TSlotPlace Place, TCommandType Command) {
  if (!HasSlot(Place)) return false;
  if (Command != ctNone && Locked(Place)) return false;
  FSlots[Place.Area][Place.Slot] = Command;
  return true;
}

void TPlayerProgram::ClearArea(TProgramArea Area) {
  std::fill(FSlots[Area].begin(), FSlots[Area].end(), ctNone);
}

void TPlayerProgram::Clear() {
  for (TProgramArea area : {paMain, paFunction1, paFunction2}) ClearArea(area);
}

TArrCommands TPlayerProgram::Commands(TProgramArea Area) const {
  TArrCommands list;
  for (TCommandType command : FSlots[Area])
    if (command != ctNone) list.push_back(command);
  return list;
}

int TPlayerProgram::PlacedSlots() const {
  int placed = 0;
  for (const TArrCommands& area : FSlots)
    placed += static_cast<int>(std::count_if(area.begin(), area.end(),
                                             [](TCommandType c) { return c != ctNone; }));
  return placed;
}

bool TPlayerProgram::HasEndlessCall() const {
  return ::HasEndlessCall(Commands(paMain), Commands(paFunction1), Commands(paFunction2));
}

TArrCommands TPlayerProgram::Expanded() const {
  return ExpandProgram(Commands(paMain), Commands(paFunction1), Commands(paFunction2));
}

void TPlayerProgram::ExpandTraced(TArrCommands& Program, TArrOrigins& Origins) const {
  // Passes the slots with their gaps, because the origins count slots with the empty ones;
  // Commands would renumber them. As with Expanded, endless calls must be ruled out first.
  ExpandTracedProgram(FSlots, Program, Origins);
}
