// The undo history of the program areas on one level: every state the player's edits
// left, so that undo steps back through them and redo forward again. It holds the areas'
// slots as a whole, so any kind of edit (a drop, a move, a removal, an area or all areas
// cleared, a kept program put back) is one step.
#pragma once

#include "program/Commands.h"

#include <optional>
#include <vector>

class TProgramHistory {
 public:
  // The steps kept; the oldest are let go beyond them.
  static constexpr int MaxSteps = 200;

  // A new level: the history holds only Start.
  void Begin(const TAreaSlots& Start);
  // The areas after an edit; the redo steps are let go. A state equal to the present one
  // is no step.
  void Record(const TAreaSlots& Now);
  // The state to put back, if there is one to step to.
  std::optional<TAreaSlots> Undo();
  std::optional<TAreaSlots> Redo();
  // Puts Earlier before the present state (the program a level load emptied), so that the
  // first undo brings it back.
  void PutBefore(const TAreaSlots& Earlier);

  int UndoSteps() const { return FNow; }
  int RedoSteps() const { return static_cast<int>(FStates.size()) - 1 - FNow; }

 private:
  std::vector<TAreaSlots> FStates{TAreaSlots{}};
  int FNow = 0;  // the present state's index
};
