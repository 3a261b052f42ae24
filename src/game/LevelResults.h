// How good a solution of a level is: the level's targets (the fewest slots its file asks
// for, the fewest commands the solver found), the stars a completed level earns against
// them, the lines the player reads about both, and each level's best result as the
// progress file keeps it beside the current level and the total.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class TIniFile;

// 0 stands for "no target": the level file names no slot target, or the solver has no
// answer (still searching, too many lamps, or no program completes the level).
struct TLevelTargets {
  int Slots = 0;     // "TargetSlots" in the level's "GENERAL" section
  int Commands = 0;  // the fewest commands, counted as the game counts them
};

// How a completed level was played.
struct TLevelPlay {
  int Slots = 0;     // commands placed in the program's slots, a call counting one
  int Commands = 0;  // the length of the expanded program
  bool HintUsed = false;
};

// A hint caps the stars at this.
constexpr int kStarsAfterHint = 2;
constexpr int kMostStars = 3;

// 3 at the target or under it, 2 for at most a quarter more, 1 for more; graded by slots
// against the slot target where the level has one, otherwise by commands against the
// fewest commands; 0 (not graded) when the level has neither target.
int StarsFor(const TLevelTargets& Targets, const TLevelPlay& Play);

// A count with its noun as Russian says it after the number: "1 команда", "3 команды",
// "9 команд"; "1 ячейка", "3 ячейки", "6 ячеек".
std::string CommandsCount(int Commands);
std::string SlotsCount(int Slots);

// "Цель: 6 ячеек, 9 команд", the targets known so far, and "считаю…" after them while the
// fewest commands are still being searched for; "" when there is nothing to say.
std::string TargetsText(const TLevelTargets& Targets, bool Searching = false);
// "Звёзды: 2 из 3", with " (с подсказкой)" after a hint; "" for no grade.
std::string StarsText(int Stars, bool HintUsed);
// "8 команд · Цель 7": a completion's commands against the fewest (left out when 0).
std::string ResultText(int Commands, int TargetCommands);

struct TBestResult {
  int Commands = 0;  // the fewest commands a completion took
  int Stars = 0;     // the most stars a completion earned
};

// The best result of each completed level, kept in the progress file's section "BEST" as
// "Level<n>Commands" and "Level<n>Stars".
class TBestResults {
 public:
  static constexpr const char* Section = "BEST";

  // Reads the levels 1 .. Levels. A level with a key missing or a value out of its range
  // is skipped; the skipped keys are reported in one warning.
  void Read(const TIniFile& Ini, int Levels);
  // Keeps the fewer commands and the more stars of the best and this completion; true
  // when the best changed.
  bool Record(int Level, int Commands, int Stars);
  // Records every best of Other, so that each level keeps the better of the two.
  void Merge(const TBestResults& Other);
  const TBestResult* Find(int Level) const;
  // The highest level with a best; 0 when none has.
  int LastCompleted() const;
  // The section's keys for every level with a best, level by level.
  std::vector<std::pair<std::string, int>> Values() const;

 private:
  std::map<int, TBestResult> FBest;
};

// The best result of each of the player's own levels, by the level's name, kept in the
// section "BEST_USER" as "<name>Commands" and "<name>Stars". The names are those of the
// level files; the characters a key can't hold ("%", "=", ";", "[", control characters,
// a leading blank, bytes that are no UTF-8) are written as "%" and their hex code, so every
// name round-trips and none can stop a save. Keys match without regard to letter case,
// as the file's names do.
class TNamedBestResults {
 public:
  static constexpr const char* Section = "BEST_USER";

  // Reads the bests of Names; a name whose keys are out of range is skipped and reported
  // in one warning.
  void Read(const TIniFile& Ini, const std::vector<std::string>& Names);
  bool Record(const std::string& Name, int Commands, int Stars);
  void Merge(const TNamedBestResults& Other);
  const TBestResult* Find(const std::string& Name) const;
  std::vector<std::string> Names() const;
  bool Empty() const { return FBest.empty(); }
  std::vector<std::pair<std::string, int>> Values() const;

  // The name as it stands in a key.
  static std::string KeyName(const std::string& Name);

 private:
  std::map<std::string, TBestResult> FBest;
};
