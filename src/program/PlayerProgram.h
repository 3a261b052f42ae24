// The player's program as a value: the slots of the three program areas (the main program
// and the two functions), each area with its number of slots and how many of them the level
// opens. The game owns it; the panel shows it and edits it through these operations, and the
// run, the undo history and the kept programs read it from here, never from the pictures.
#pragma once

#include "program/Commands.h"

#include <array>

class TPlayerProgram {
 public:
  // The slots each area has; all open and empty.
  void SetAreaSizes(int Main, int Function1, int Function2);
  // Opens the first Main, Function1 and Function2 slots of the areas and empties the
  // others; a negative limit, or one past the area's slots, opens them all.
  void SetLimits(int Main, int Function1, int Function2);

  int SlotCount(TProgramArea Area) const;
  // False for a slot the areas do not have.
  bool HasSlot(TSlotPlace Place) const;
  bool Locked(TSlotPlace Place) const;
  // ctNone for an empty slot or one the areas do not have.
  TCommandType Command(TSlotPlace Place) const;
  // Puts Command into the slot; a command for a locked or missing slot is refused (false),
  // emptying a slot always works.
  bool SetCommand(TSlotPlace Place, TCommandType Command);
  void ClearArea(TProgramArea Area);
  void Clear();

  // Every slot, the empty ones included.
  const TAreaSlots& Slots() const { return FSlots; }
  // The filled slots' commands of an area, in slot order.
  TArrCommands Commands(TProgramArea Area) const;
  // Commands placed in the three areas, a call counting one.
  int PlacedSlots() const;
  bool HasEndlessCall() const;
  // The main program with every call expanded. Precondition: !HasEndlessCall().
  TArrCommands Expanded() const;
  // The same, and beside each command the slots it came from.
  void ExpandTraced(TArrCommands& Program, TArrOrigins& Origins) const;

 private:
  TAreaSlots FSlots;
  std::array<int, 3> FOpen{};  // open slots of each area, from the first
};
