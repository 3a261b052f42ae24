// What the player made on a level, kept: the undo history of the program areas, the
// program last run and the best one of each level in the program store, and putting a
// kept program back into the areas. A level load empties the areas as before; the program
// last run there is then one undo (or the restore action) away, and a replay starts with
// the level's best program.
#pragma once

#include "game/ProgramHistory.h"
#include "game/ProgramStore.h"

#include <optional>
#include <string>

class TGameInterface;
class TRunControl;

// Whether the areas' program completes the level of the file, run by the robot's rules on a
// board with no window; nothing when the file does not hold a level that can be played.
std::optional<bool> CompletesLevelFile(const std::string& FileName, const TAreaSlots& Slots);

class TProgramKeeper {
 public:
  // Panel and Run must outlive the keeper; FileName is the program store's file, written
  // under the lock of LockFileName. A best the file holds is run on its level's file before
  // it is believed.
  TProgramKeeper(TGameInterface& Panel, TRunControl& Run, std::string FileName,
                 std::string LockFileName);

  TProgramStore& Store() { return FStore; }

  // A level's board is up and its areas are empty: the history starts over. A replay puts
  // the level's best program into the areas.
  void LevelLoaded(int Level, bool Replay);
  // The player changed the areas: one step of the history. A held run, or one that has
  // run out, ends first.
  void Edited();
  void Undo();
  void Redo();
  // Puts the program last run on the level back into the areas (one step of the history);
  // false when none is kept.
  bool RestoreLast();

  // A run starts on Level: its program is kept as the level's last.
  void RunStarted(int Level);
  // The run that started last completed Level: kept as its best when better.
  void Completed(int Level, int Slots, int Commands);

  // The level's best program in words, a line for each area it uses after a line of its
  // counts; "" when none is kept.
  std::string BestText(int Level);

 private:
  void PutInAreas(const TAreaSlots& Slots);

  TGameInterface& FPanel;
  TRunControl& FRun;
  TProgramStore FStore;
  TProgramHistory FHistory;
  int FLevel = 0;
  TAreaSlots FRunSlots;  // the areas when the last run started
};
