/*
 * Keeps the states in one vector with an index to the present one; the vector is never empty, so
 * reading at the index needs no check.
 */
#include "game/ProgramHistory.h"

void TProgramHistory::Begin(const TAreaSlots& Start) {
  FStates.assign(1, Start);
  FNow = 0;
}

void TProgramHistory::Record(const TAreaSlots& Now) {
  if (FStates[FNow] == Now) return;
  FStates.resize(FNow + 1);
  FStates.push_back(Now);
  // One more than MaxSteps, as the present state is no step: 201 states allow 200 undos.
  if (FStates.size() > MaxSteps + 1) FStates.erase(FStates.begin());
  FNow = static_cast<int>(FStates.size()) - 1;
}

std::optional<TAreaSlots> TProgramHistory::Undo() {
  if (FNow == 0) return std::nullopt;
  return FStates[--FNow];
}

std::optional<TAreaSlots> TProgramHistory::Redo() {
  if (RedoSteps() == 0) return std::nullopt;
  return FStates[++FNow];
}

void TProgramHistory::PutBefore(const TAreaSlots& Earlier) {
  if (FStates[FNow] == Earlier) return;
  FStates.insert(FStates.begin() + FNow, Earlier);
  // The present state moved up by one; states to redo stay behind it.
  ++FNow;
}
