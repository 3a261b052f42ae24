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
// Levels are numbered as the level files are ("[Level05]" is level 5, any number up to
// 2^31 - 1). What can't be read (a damaged line, an unknown word or key, a section that is
// no level's) is said once in the warning log and kept in the file byte for byte: a write
// changes only the lines of the levels it writes. Several copies of the game may share the
// file: each write reads it again and keeps per level the better best and the program run
// last. A file in which nothing reads as programs is never written over.
#pragma once

#include "program/Commands.h"

#include <functional>
#include <list>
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

// Told each line that is not read, with its number (from 1) and why.
using TSkippedLine = std::function<void(int Line, const std::string&)>;

// A programs file's text, read as programs and kept as its lines: a change of a level
// rewrites the lines read for it and adds the ones it lacks, every other byte (a byte-order
// mark, comments, lines and sections it could not read) staying as it was.
class TProgramText {
 public:
  TProgramText(const std::string& Bytes, const TSkippedLine& Skipped);

  const TProgramFile& Programs() const { return FPrograms; }
  // The text holds lines other than blanks and comments, and no level's section: it is
  // some other file, not a programs file.
  bool Foreign() const { return FHasLines && FPlaces.empty(); }
  // Writes the level's programs as given: a program it lacks loses its lines.
  void Set(int Level, const TLevelPrograms& Programs);
  std::string Bytes() const;

 private:
  using TLines = std::list<std::string>;  // each with its line end, the last maybe without
  struct TPlace {
    TLines::iterator Header;
    TLines::iterator End;  // the section's last line that is neither blank nor a comment
    std::map<std::string, TLines::iterator> Keys;  // the line each key was read from
  };
  void Parse(const TSkippedLine& Skipped);
  void WriteKey(TPlace& Place, const std::string& Key, const std::optional<std::string>& Value);

  TLines FLines;
  bool FBom = false;
  std::string FEol = "\n";
  bool FHasLines = false;
  std::map<int, TPlace> FPlaces;
  TProgramFile FPrograms;
};

// The programs of a file's text. Each line that can't be read is told to Skipped; a best
// program without its counts is left out as a whole, its counts are those of its slots.
TProgramFile ParseProgramFile(const std::string& Text, const TSkippedLine& Skipped);
// A new file holding File.
std::string ProgramFileText(const TProgramFile& File);

class TProgramStore {
 public:
  // Whether Slots complete Level, by running them on it; nothing when that can't be told
  // (the level has no file that plays).
  using TCheck = std::function<std::optional<bool>(int Level, const TAreaSlots& Slots)>;

  // Reads the file now; a missing file keeps nothing. LockFileName, when given, is held
  // while the file is read and written (the progress file's lock, shared by the copies of
  // the game). Check, when given, runs a best read from the file before it is believed.
  explicit TProgramStore(std::string FileName, std::string LockFileName = "",
                         TCheck Check = nullptr);

  const std::string& FileName() const { return FFileName; }
  // The level's programs. A best that came from the file is run on its level first, and
  // left out (said in the warning log) when it does not complete it.
  const TLevelPrograms* Find(int Level);

  // Keeps Slots as the program last run on Level. False when the file could not be
  // written (said in the warning log); the file then holds what it held, and this copy
  // keeps the program and writes it with its next write.
  bool KeepLast(int Level, const TAreaSlots& Slots);
  // Keeps a completion as the level's best when it is better than the kept one.
  bool KeepCompletion(int Level, const TKeptProgram& Program);

  // The file holds something other than programs: nothing is written into it, and this
  // run's programs are kept in memory only.
  bool NotAProgramsFile() const { return FForeign; }
  // Told once, the first time the file is found not to be a programs file after it is set.
  std::function<void()> OnNotAProgramsFile;
  // Tells OnNotAProgramsFile what the file's reading at start found, if it has not yet.
  void SayProblems();

  // Whether A is better than B: fewer slots, else fewer commands.
  static bool Better(const TKeptProgram& A, const TKeptProgram& B);

 private:
  std::optional<TProgramText> ReadFile(const std::string& Name, std::string& Error);
  void Refresh(const TProgramFile& File);
  void Merge(int Level, const TLevelPrograms& InFile);
  bool Believed(int Level, const TKeptProgram& Best);
  bool Write();
  void SayFailure(const std::string& Error);

  std::string FFileName;
  std::string FLockFileName;
  TCheck FCheck;
  TProgramFile FPrograms;
  std::set<int> FUnchecked;  // levels whose best came from the file and has not been run
  std::map<int, std::pair<TKeptProgram, bool>> FChecked;  // the last best run, and its answer
  std::set<int> FNewLast, FNewBest;  // what this copy has still to write
  bool FForeign = false;
  bool FForeignSaid = false;
  std::set<std::string> FWarned;  // the unread lines the warning log has been told of
  std::string FFailure;           // why the last write or read failed, as it was said
};
