/*
 * Turns folder entries into a list of level numbers and picks the level to play from it.
 * ExistingLevels parses a number from each name, builds the path back from that number and keeps
 * it if the file exists. LastConsecutiveLevel and LevelToPlay use binary searches, so their list
 * must be ascending.
 */
#include "level/LevelFiles.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>

namespace {

// The number of a file named like a level file ("Level07.level", any letter case), or 0.
int LevelNumberOfName(const std::string& name) {
  const std::string suffix = ".level";
  if (name.size() <= suffix.size() || !SameText(name.substr(name.size() - suffix.size()), suffix))
    return 0;
  return LevelNumberIn(name.substr(0, name.size() - suffix.size()));
}

}  // namespace

int LevelNumberIn(const std::string& Name) {
  const std::string prefix = "level";
  if (Name.size() <= prefix.size() || !SameText(Name.substr(0, prefix.size()), prefix)) return 0;
  const std::string digits = Name.substr(prefix.size());
  // Ten digits always fit a long long, so stoll cannot throw; the INT_MAX test then drops values
  // such as 9999999999.
  if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long long n = std::stoll(digits);
  return n <= INT_MAX ? static_cast<int>(n) : 0;
}

std::string LevelFileName(int n) {
  return n < 10 ? Format("levels\\Level0%d.level", n) : Format("levels\\Level%d.level", n);
}

std::string LevelFile(int n) { return FindFileNoCase(DataPath(LevelFileName(n))); }

std::vector<int> ExistingLevels() {
  std::vector<int> levels;
  for (const std::string& entry : FolderEntries(FindFileNoCase(DataPath("levels")))) {
    const int n = LevelNumberOfName(entry);
    // "Level7.level" is no level's name: only the file the number names counts.
    if (n >= 1 && FileExists(LevelFile(n))) levels.push_back(n);
  }
  // Level7.level beside Level07.level yields 7 twice, and unique removes only neighbours, so the
  // sort comes first.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

int LastConsecutiveLevel(const std::vector<int>& Levels) {
  int last = 0;
  while (std::binary_search(Levels.begin(), Levels.end(), last + 1)) ++last;
  return last;
}

int LevelToPlay(int Stored, const std::vector<int>& Levels) {
  if (std::binary_search(Levels.begin(), Levels.end(), Stored)) return Stored;
  if (Stored == LastConsecutiveLevel(Levels) + 1) return Stored;
  // With levels 1, 2, 5, 9 a stored 7 finds 9 here and steps back to 5; a stored 0 finds the first
  // entry and stays 0.
  const auto above = std::lower_bound(Levels.begin(), Levels.end(), Stored);
  return above == Levels.begin() ? Stored : *std::prev(above);
}
