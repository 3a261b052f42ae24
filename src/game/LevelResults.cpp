/*
 * Grades completions, words counts and targets for the player, and keeps two maps of best results,
 * one by level number and one by name. Read fills a map from the INI after the range check of
 * IsBest; Record and Merge then improve it through KeepBetter. Values flattens it into key and
 * number pairs, built by the same key functions that Read uses, so that what is written is found
 * again. Read clears its map first, so bests recorded before it are gone unless they are merged
 * back.
 */
#include "game/LevelResults.h"

#include "platform/IniFile.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// A quarter more than Target, at most: Used * 4 <= Target * 5, in 64 bits.
bool WithinAQuarterMore(int Used, int Target) {
  // With a target of 7, 8 used gives 32 <= 35 and passes, 9 gives 36 and doesn't. Integers keep
  // the border exact, and widening before the multiplication keeps large counts from overflowing.
  return int64_t{Used} * 4 <= int64_t{Target} * 5;
}

// Expects a target above 0, which StarsFor checks: against a target of 0, 5 used would earn 1 star
// instead of counting as not graded.
int Grade(int Used, int Target) {
  if (Used <= Target) return kMostStars;
  return WithinAQuarterMore(Used, Target) ? 2 : 1;
}

// Read and Values both build their keys here; another format would leave the results already
// stored unfound.
std::string CommandsKey(int Level) { return Format("Level%dCommands", Level); }
std::string StarsKey(int Level) { return Format("Level%dStars", Level); }

// Keeps the better of a best and a completion; true when the best changed.
bool KeepBetter(TBestResult& Best, int Commands, int Stars) {
  // The two values improve independently, so a best may join two completions: {9, 2} and a
  // completion of 8 commands with 1 star give {8, 2}.
  const TBestResult before = Best;
  Best.Commands = std::min(Best.Commands, Commands);
  Best.Stars = std::max(Best.Stars, Stars);
  return Best.Commands != before.Commands || Best.Stars != before.Stars;
}

// 0 stars is a valid best, that of a level without a target, while 0 commands is not.
bool IsBest(int Commands, int Stars) {
  return Commands >= 1 && Stars >= 0 && Stars <= kMostStars;
}

}  // namespace

int StarsFor(const TLevelTargets& Targets, const TLevelPlay& Play) {
  int stars = 0;
  // A slot target decides alone, even where a command target is known too: 7 slots against 6 give
  // 28 <= 30, so 2 stars, however long the expanded program is.
  if (Targets.Slots > 0)
    stars = Grade(Play.Slots, Targets.Slots);
  else if (Targets.Commands > 0)
    stars = Grade(Play.Commands, Targets.Commands);
  // A cap, not a fixed grade: 3 falls to 2, while 1 and 0 stay as they are.
  return Play.HintUsed ? std::min(stars, kStarsAfterHint) : stars;
}

std::string CommandsCount(int Commands) {
  return Format("%d %s", Commands, WordForm(Commands, "команда", "команды", "команд"));
}

std::string SlotsCount(int Slots) {
  return Format("%d %s", Slots, WordForm(Slots, "ячейка", "ячейки", "ячеек"));
}

std::string TargetsText(const TLevelTargets& Targets, bool Searching) {
  std::string parts;
  if (Targets.Slots > 0) parts = SlotsCount(Targets.Slots);
  if (Targets.Commands > 0) {
    // The comma is needed only when the slot target was written first.
    if (!parts.empty()) parts += ", ";
    parts += CommandsCount(Targets.Commands);
  }
  // With no target known yet this gives "Цель: считаю…"; with 6 slots known, "Цель: 6 ячеек,
  // считаю…".
  if (Searching) parts += parts.empty() ? "считаю…" : ", считаю…";
  return parts.empty() ? std::string() : "Цель: " + parts;
}

std::string StarsText(int Stars, bool HintUsed) {
  if (Stars <= 0) return "";
  return Format("Звёзды: %d из %d", Stars, kMostStars) + (HintUsed ? " (с подсказкой)" : "");
}

std::string ResultText(int Commands, int TargetCommands) {
  std::string text = CommandsCount(Commands);
  if (TargetCommands > 0) text += Format(" · Цель %d", TargetCommands);
  return text;
}

void TBestResults::Read(const TIniFile& Ini, int Levels) {
  FBest.clear();
  std::string skipped;
  for (int level = 1; level <= Levels; ++level) {
    const std::string commandsKey = CommandsKey(level), starsKey = StarsKey(level);
    // The raw texts tell a level that was never completed from one with a damaged entry, and the
    // warning quotes them as they stand in the file.
    const std::string commandsText = Ini.ReadString(Section, commandsKey, "");
    const std::string starsText = Ini.ReadString(Section, starsKey, "");
    if (commandsText.empty() && starsText.empty()) continue;  // not completed yet
    // Both defaults lie outside what IsBest accepts, so a level with just one of its two keys is
    // skipped and reported.
    const int commands = Ini.ReadInteger(Section, commandsKey, 0);
    const int stars = Ini.ReadInteger(Section, starsKey, -1);
    if (IsBest(commands, stars)) {
      FBest[level] = {commands, stars};
      continue;
    }
    if (!skipped.empty()) skipped += ", ";
    skipped += commandsKey + "=" + commandsText + " " + starsKey + "=" + starsText;
  }
  if (!skipped.empty())
    WarningLog::Warn(Ini.FileName(),
                     std::string("[") + Section + "] " + skipped + ": not a best result, skipped");
}

// Commands should be at least 1 and Stars from 0 to 3, since Read skips other values when they
// come back from the file. A first completion counts as a change even with 0 stars.
bool TBestResults::Record(int Level, int Commands, int Stars) {
  const auto found = FBest.find(Level);
  if (found == FBest.end()) {
    FBest[Level] = {Commands, Stars};
    return true;
  }
  return KeepBetter(found->second, Commands, Stars);
}

void TBestResults::Merge(const TBestResults& Other) {
  for (const auto& [level, best] : Other.FBest) Record(level, best.Commands, best.Stars);
}

// The pointer leads into the map: it stays valid while other levels are recorded, but not after
// Read, which clears the map.
const TBestResult* TBestResults::Find(int Level) const {
  const auto found = FBest.find(Level);
  return found == FBest.end() ? nullptr : &found->second;
}

// The map is ordered by level, so its last entry is the highest; gaps below it don't matter.
int TBestResults::LastCompleted() const { return FBest.empty() ? 0 : FBest.rbegin()->first; }

std::vector<std::pair<std::string, int>> TBestResults::Values() const {
  std::vector<std::pair<std::string, int>> values;
  for (const auto& [level, best] : FBest) {
    values.emplace_back(CommandsKey(level), best.Commands);
    values.emplace_back(StarsKey(level), best.Stars);
  }
  return values;
}

// Besides the INI's own marks, a key can't hold a line break or other control character,
// begin with a blank, or hold bytes that are no UTF-8 (a file name on Linux may): each
// such byte is escaped too, so that no name can stop a save.
std::string TNamedBestResults::KeyName(const std::string& Name) {
  std::string key;
  // "%" is escaped as well, so a name that already holds "%3D" becomes "%253D" and can't collide
  // with an escaped "=".
  const auto escape = [&key](unsigned char c) { key += Format("%%%02X", c); };
  for (size_t i = 0; i < Name.size();) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and pass
    // for control characters.
    const auto c = static_cast<unsigned char>(Name[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(Name, i);
      // Just this one byte is escaped and the scan goes on at the next, so valid characters after
      // a broken byte are kept as they are.
      if (length == 0) {
        escape(c);
        ++i;
      } else {
        key.append(Name, i, length);
        i += length;
      }
      continue;
    }
    // A blank matters only at the start: " a=b c" becomes "%20a%3Db c".
    if (c == '%' || c == '=' || c == ';' || c == '[' || c < 0x20 || c == 0x7F || (i == 0 && c == ' '))
      escape(c);
    else
      key += static_cast<char>(c);
    ++i;
  }
  return key;
}

// Keys are built from the names and never decoded back, so a best in the file whose name is not in
// Names is not read. The map itself holds the plain names.
void TNamedBestResults::Read(const TIniFile& Ini, const std::vector<std::string>& Names) {
  FBest.clear();
  std::string skipped;
  for (const std::string& name : Names) {
    const std::string key = KeyName(name);
    const std::string commandsText = Ini.ReadString(Section, key + "Commands", "");
    const std::string starsText = Ini.ReadString(Section, key + "Stars", "");
    if (commandsText.empty() && starsText.empty()) continue;  // not completed yet
    const int commands = Ini.ReadInteger(Section, key + "Commands", 0);
    const int stars = Ini.ReadInteger(Section, key + "Stars", -1);
    if (IsBest(commands, stars)) {
      FBest[name] = {commands, stars};
      continue;
    }
    if (!skipped.empty()) skipped += ", ";
    skipped += key + "Commands=" + commandsText + " " + key + "Stars=" + starsText;
  }
  if (!skipped.empty())
    WarningLog::Warn(Ini.FileName(),
                     std::string("[") + Section + "] " + skipped + ": not a best result, skipped");
}

bool TNamedBestResults::Record(const std::string& Name, int Commands, int Stars) {
  // An existing entry is left untouched by try_emplace, and found points to the entry in both
  // cases; KeepBetter runs just for one that was there before.
  const auto [found, added] = FBest.try_emplace(Name, TBestResult{Commands, Stars});
  return added || KeepBetter(found->second, Commands, Stars);
}

void TNamedBestResults::Merge(const TNamedBestResults& Other) {
  for (const auto& [name, best] : Other.FBest) Record(name, best.Commands, best.Stars);
}

const TBestResult* TNamedBestResults::Find(const std::string& Name) const {
  const auto found = FBest.find(Name);
  return found == FBest.end() ? nullptr : &found->second;
}

std::vector<std::string> TNamedBestResults::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : FBest) names.push_back(entry.first);
  return names;
}

std::vector<std::pair<std::string, int>> TNamedBestResults::Values() const {
  std::vector<std::pair<std::string, int>> values;
  for (const auto& [name, best] : FBest) {
    // The name is escaped here as in Read; the plain name would miss its key whenever it holds an
    // escaped character.
    values.emplace_back(KeyName(name) + "Commands", best.Commands);
    values.emplace_back(KeyName(name) + "Stars", best.Stars);
  }
  return values;
}
