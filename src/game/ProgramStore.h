// The player's programs, kept per level in "programs.ini" beside the progress file: the
// program last run on each level and the best one that completed it (fewest slots, then
// fewest commands), written as soon as they change, so that a crash or a kill loses at most
// the edit under way. Each area's slots are written as command words ("move - left", "-"
// an empty slot):
//
//   [Level5]
//   Main=move f1 - light
//   Function1=jump left
//   Function2=
//   BestMain=f1 f1
//   BestFunction1=move light
//   BestFunction2=
//   BestSlots=4
//   BestCommands=6
//
// What can't be read (a damaged line, an unknown word) is said once in the warning log
// and left out; it never stops the game.
#pragma once

#include "program/Commands.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

// A program that completed a level, and how it did.
struct TKeptProgram {
  TAreaSlots Slots;
  int SlotsUsed = 0;
  int Commands = 0;
  bool operator==(const TKeptProgram&) const = default;
};

// One level's kept programs.
struct TLevelPrograms {
  std::optional<TAreaSlots> Last;
  std::optional<TKeptProgram> Best;
  bool operator==(const TLevelPrograms&) const = default;
};

using TProgramFile = std::map<int, TLevelPrograms>;

// The programs of a file's text. Each line that can't be read is told to Skipped with its
// number (from 1) and why; a best program without its counts is left out as a whole.
TProgramFile ParseProgramFile(const std::string& Text,
                              const std::function<void(int Line, const std::string&)>& Skipped);
std::string ProgramFileText(const TProgramFile& File);

class TProgramStore {
 public:
  // Reads the file now; a missing file keeps nothing.
  explicit TProgramStore(std::string FileName);

  const std::string& FileName() const { return FFileName; }
  const TLevelPrograms* Find(int Level) const;

  // Keeps Slots as the program last run on Level. False when the file could not be
  // written (said in the warning log); the file then holds what it held.
  bool KeepLast(int Level, const TAreaSlots& Slots);
  // Keeps a completion as the level's best when it is better than the kept one.
  bool KeepCompletion(int Level, const TKeptProgram& Program);

  // Whether A is better than B: fewer slots, else fewer commands.
  static bool Better(const TKeptProgram& A, const TKeptProgram& B);

 private:
  TProgramFile ReadFile(std::string& Error);
  bool Write(int Level);

  std::string FFileName;
  TProgramFile FPrograms;
  std::set<std::string> FWarned;  // what the warning log has been told already
};
