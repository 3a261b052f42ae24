// The kept programs. Sections: reading a level's keys, the file's text as lines, the store
// (reading, believing a best, merging with the file, writing).
#include "game/ProgramStore.h"

#include "level/LevelFiles.h"
#include "platform/FileReplace.h"
#include "platform/Locks.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"
#include "program/ProgramText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::array<const char*, 3> kAreaKeys = {"Main", "Function1", "Function2"};
// A level's areas hold far fewer slots; a longer entry is damaged.
constexpr size_t kMaxSlots = 256;
// A programs file of every level there can be files for stays far below this.
constexpr size_t kMaxFileBytes = size_t{16} << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";
// A newer version's file may hold thousands of lines this one can't read: the first few
// are named, the rest counted, so that the warning log has room for the rest of the game.
constexpr size_t kLinesSaid = 10;
constexpr const char* kNewFileText =
    "; Korvalin 3D: the programs kept per level, written by the game\n";

std::optional<int> Number(const std::string& Text, int Max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (ec != std::errc() || end != Text.data() + Text.size() || value < 0 || value > Max)
    return std::nullopt;
  return value;
}

// ---- Reading a level's keys ----

// What one level's lines gave, before they are put together.
struct TLevelLines {
  TAreaSlots Last, Best;
  bool HasLast = false, HasBest = false;
  std::optional<int> BestSlots, BestCommands;
  int BestLine = 0;
};

// One "Key=Value" line of a level's section; "" when it was read, else why not.
std::string ReadKey(const std::string& Key, const std::string& Value, TLevelLines& Level) {
  if (Key == "BestSlots" || Key == "BestCommands") {
    const auto number = Number(Value, 1 << 20);
    if (!number) return "not a count: \"" + Value + "\"";
    (Key == "BestSlots" ? Level.BestSlots : Level.BestCommands) = number;
    return "";
  }
  for (size_t area = 0; area < kAreaKeys.size(); ++area) {
    const bool best = Key == std::string("Best") + kAreaKeys[area];
    if (!best && Key != kAreaKeys[area]) continue;
    const TParsedProgram parsed = ParseSlots(Value);
    if (!parsed.Error.empty()) return parsed.Error;
    if (parsed.Commands.size() > kMaxSlots) return "more slots than an area has";
    TArrCommands& slots = (best ? Level.Best : Level.Last)[area];
    slots = parsed.Commands;
    while (!slots.empty() && slots.back() == ctNone) slots.pop_back();  // as written
    (best ? Level.HasBest : Level.HasLast) = true;
    return "";
  }
  return "unknown key \"" + Key + "\"";
}

// The length of the program the areas expand to, counted without expanding it (three
// areas of 256 slots can call for millions of commands). No endless calls.
int ExpandedLength(const TAreaSlots& Areas) {
  std::array<int64_t, 3> length{};
  // Function 2 first when function 1 calls it, else function 1 first.
  const bool twoFirst = std::find(Areas[paFunction1].begin(), Areas[paFunction1].end(), ctF2) !=
                        Areas[paFunction1].end();
  const std::array<TProgramArea, 3> order = twoFirst
      ? std::array{paFunction2, paFunction1, paMain}
      : std::array{paFunction1, paFunction2, paMain};
  for (const TProgramArea area : order)
    for (const TCommandType command : Areas[area])
      length[area] = std::min<int64_t>(
          length[area] + (command == ctF1 ? length[paFunction1] : command == ctF2 ? length[paFunction2] : 1),
          INT32_MAX);
  return static_cast<int>(length[paMain]);
}

// The best of a level's lines, its counts those of its slots; why not, when it is none.
std::optional<TKeptProgram> BestOf(int Number, const TLevelLines& Lines, std::string& Why) {
  if (!Lines.HasBest && !Lines.BestSlots && !Lines.BestCommands) return std::nullopt;
  const std::string level = "the best program of level " + std::to_string(Number);
  if (!Lines.HasBest || !Lines.BestSlots || !Lines.BestCommands) {
    Why = level + " lacks its slots, commands or counts";
    return std::nullopt;
  }
  const TAreaSlots filled = FilledSlots(Lines.Best);
  if (HasEndlessCall(filled[paMain], filled[paFunction1], filled[paFunction2])) {
    Why = level + " calls its functions without end";
    return std::nullopt;
  }
  const size_t slots = filled[paMain].size() + filled[paFunction1].size() + filled[paFunction2].size();
  TKeptProgram best{Lines.Best, static_cast<int>(slots), ExpandedLength(filled)};
  // Counts that are not the program's own would rank it wrongly against real completions.
  if (best.SlotsUsed != *Lines.BestSlots || best.Commands != *Lines.BestCommands)
    Why = level + Format(" has %d slots and %d commands, not the %d and %d written; counted again",
                         best.SlotsUsed, best.Commands, *Lines.BestSlots, *Lines.BestCommands);
  return best;
}

}  // namespace

// ---- The file's text as lines ----

TProgramText::TProgramText(const std::string& Bytes, const TSkippedLine& Skipped) {
  FBom = Bytes.compare(0, 3, kBom) == 0;
  const size_t start = FBom ? 3 : 0;
  for (size_t at = start; at < Bytes.size();) {
    size_t end = Bytes.find('\n', at);
    end = end == std::string::npos ? Bytes.size() : end + 1;
    FLines.push_back(Bytes.substr(at, end - at));
    at = end;
  }
  if (!FLines.empty() && FLines.front().ends_with("\r\n")) FEol = "\r\n";
  Parse(Skipped);
}

void TProgramText::Parse(const TSkippedLine& Skipped) {
  std::map<int, TLevelLines> levels;
  TPlace* place = nullptr;
  TLevelLines* level = nullptr;
  bool otherSection = false;  // its lines are not read, said once at its header
  int lineNumber = 0;
  for (auto it = FLines.begin(); it != FLines.end(); ++it) {
    const std::string line = Trim(*it);
    ++lineNumber;
    if (line.empty() || line[0] == ';') continue;
    FHasLines = true;
    std::string problem;
    if (line.front() == '[' && line.back() == ']') {
      const int number = LevelNumberIn(Trim(line.substr(1, line.size() - 2)));
      const bool first = number > 0 && !FPlaces.contains(number);
      place = first ? &FPlaces.emplace(number, TPlace{it, it, {}}).first->second : nullptr;
      level = first ? &levels[number] : nullptr;
      otherSection = !first;
      if (number > 0 && !first)
        problem = "a second section of level " + std::to_string(number) + "; it is not read";
      else if (!first)
        problem = "not a level's section; it is not read";
    } else if (otherSection) {
      continue;
    } else if (const size_t equals = line.find('='); equals == std::string::npos) {
      problem = "not a key=value line";
    } else if (!place) {
      problem = "a key outside a level's section";
    } else {
      const std::string key = Trim(line.substr(0, equals));
      if (place->Keys.contains(key)) {
        problem = "\"" + key + "\" again; the first is read";
      } else {
        problem = ReadKey(key, Trim(line.substr(equals + 1)), *level);
        if (problem.empty()) place->Keys.emplace(key, it);
        if (problem.empty() && key.rfind("Best", 0) == 0) level->BestLine = lineNumber;
      }
    }
    if (place) place->End = it;
    if (!problem.empty() && Skipped) Skipped(lineNumber, problem + " (kept in the file)");
  }
  for (const auto& [number, lines] : levels) {
    TLevelPrograms programs;
    if (lines.HasLast) programs.Last = lines.Last;
    std::string why;
    programs.Best = BestOf(number, lines, why);
    if (!why.empty() && Skipped) Skipped(lines.BestLine, why);
    if (programs.Last || programs.Best) FPrograms[number] = std::move(programs);
  }
}

// A key's line replaced in place, added after the section's last line, or (no value) taken
// out; only lines this text read for the key are changed.
void TProgramText::WriteKey(TPlace& Place, const std::string& Key,
                            const std::optional<std::string>& Value) {
  const auto found = Place.Keys.find(Key);
  if (!Value) {
    if (found == Place.Keys.end()) return;
    if (Place.End == found->second) Place.End = std::prev(found->second);
    FLines.erase(found->second);
    Place.Keys.erase(found);
    return;
  }
  const std::string text = Key + "=" + *Value;
  if (found != Place.Keys.end()) {
    std::string& line = *found->second;
    const std::string end = line.ends_with("\r\n") ? "\r\n" : line.ends_with("\n") ? "\n" : "";
    line = text + end;
    return;
  }
  if (!Place.End->ends_with("\n")) *Place.End += FEol;
  Place.End = FLines.insert(std::next(Place.End), text + FEol);
  Place.Keys.emplace(Key, Place.End);
}

void TProgramText::Set(int Level, const TLevelPrograms& Programs) {
  auto place = FPlaces.find(Level);
  if (place == FPlaces.end()) {
    if (!FLines.empty() && !FLines.back().ends_with("\n")) FLines.back() += FEol;
    if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.push_back(FEol);
    FLines.push_back("[Level" + std::to_string(Level) + "]" + FEol);
    place = FPlaces.emplace(Level, TPlace{std::prev(FLines.end()), std::prev(FLines.end()), {}}).first;
  }
  for (size_t area = 0; area < kAreaKeys.size(); ++area) {
    WriteKey(place->second, kAreaKeys[area],
             Programs.Last ? std::optional(SlotWords((*Programs.Last)[area])) : std::nullopt);
  }
  const auto& best = Programs.Best;
  for (size_t area = 0; area < kAreaKeys.size(); ++area) {
    WriteKey(place->second, std::string("Best") + kAreaKeys[area],
             best ? std::optional(SlotWords(best->Slots[area])) : std::nullopt);
  }
  WriteKey(place->second, "BestSlots", best ? std::optional(std::to_string(best->SlotsUsed)) : std::nullopt);
  WriteKey(place->second, "BestCommands",
           best ? std::optional(std::to_string(best->Commands)) : std::nullopt);
  if (Programs.Last || Programs.Best)
    FPrograms[Level] = Programs;
  else
    FPrograms.erase(Level);
}

std::string TProgramText::Bytes() const {
  std::string bytes = FBom ? kBom : "";
  for (const std::string& line : FLines) bytes += line;
  return bytes;
}

TProgramFile ParseProgramFile(const std::string& Text, const TSkippedLine& Skipped) {
  return TProgramText(Text, Skipped).Programs();
}

std::string ProgramFileText(const TProgramFile& File) {
  TProgramText text(kNewFileText, nullptr);
  for (const auto& [level, programs] : File) text.Set(level, programs);
  return text.Bytes();
}

// ---- The store ----

TProgramStore::TProgramStore(std::string FileName, std::string LockFileName, TCheck Check)
    : FFileName(std::move(FileName)), FLockFileName(std::move(LockFileName)), FCheck(std::move(Check)) {
  std::string error;
  if (const auto text = ReadFile(FFileName, error))
    Refresh(text->Programs());
  else
    SayFailure(error);
}

bool TProgramStore::Better(const TKeptProgram& A, const TKeptProgram& B) {
  return A.SlotsUsed != B.SlotsUsed ? A.SlotsUsed < B.SlotsUsed : A.Commands < B.Commands;
}

void TProgramStore::SayProblems() {
  if (!FForeign || FForeignSaid || !OnNotAProgramsFile) return;
  FForeignSaid = true;
  OnNotAProgramsFile();
}

// The file Name (FFileName, or the file its links lead to) as it is now: an empty text
// when it is missing; nothing, Error saying why, when it can't be read or holds no
// programs. The first lines it could not read are said once in the warning log (none of a
// file that is no programs file).
std::optional<TProgramText> TProgramStore::ReadFile(const std::string& Name, std::string& Error) {
  const TWholeFile file = ReadWholeFile(Name, kMaxFileBytes);
  if (file.Status == TWholeFileStatus::Missing) return TProgramText(kNewFileText, nullptr);
  if (!file) {
    Error = "the file can't be read: " + file.Error;
    return std::nullopt;
  }
  std::vector<std::pair<int, std::string>> skipped;
  TProgramText text(file.Bytes, [&](int Line, const std::string& Why) { skipped.emplace_back(Line, Why); });
  FForeign = text.Foreign();
  if (FForeign) {
    Error = "nothing in it reads as programs: it is some other file, and it is left as it is";
    SayProblems();
    return std::nullopt;
  }
  for (size_t i = 0; i < skipped.size() && i < kLinesSaid; ++i) {
    const std::string where = FFileName + ":" + std::to_string(skipped[i].first);
    if (FWarned.insert(where + skipped[i].second).second) WarningLog::Warn(where, skipped[i].second);
  }
  if (skipped.size() > kLinesSaid)
    WarningLog::Warn(FFileName, std::to_string(skipped.size() - kLinesSaid) +
                                    " more lines not read (kept in the file)");
  return text;
}

// Said once for as long as the same problem lasts: a file that can't be read fails every
// write the same way.
void TProgramStore::SayFailure(const std::string& Error) {
  if (Error == FFailure) return;
  FFailure = Error;
  WarningLog::Warn(FFileName, Error + "; the programs of this run are kept while the game runs");
}

// The levels this copy has nothing new of are as the file holds them.
void TProgramStore::Refresh(const TProgramFile& File) {
  for (const auto& [level, programs] : File) {
    if (FNewLast.contains(level) || FNewBest.contains(level)) continue;
    if (programs.Best && programs.Best != FPrograms[level].Best) FUnchecked.insert(level);
    FPrograms[level] = programs;
  }
}

// A best of the file's is believed once it has been run on its level and completed it, or
// when there is no level file to run it on.
bool TProgramStore::Believed(int Level, const TKeptProgram& Best) {
  if (!FCheck) return true;
  const auto checked = FChecked.find(Level);
  if (checked != FChecked.end() && checked->second.first == Best) return checked->second.second;
  const bool completes = FCheck(Level, Best.Slots).value_or(true);
  FChecked[Level] = {Best, completes};
  if (!completes)
    WarningLog::Warn(FFileName, "the best program of level " + std::to_string(Level) +
                                    " does not complete the level; it is left out");
  return completes;
}

const TLevelPrograms* TProgramStore::Find(int Level) {
  const auto found = FPrograms.find(Level);
  if (found == FPrograms.end()) return nullptr;
  if (FUnchecked.erase(Level) && found->second.Best && !Believed(Level, *found->second.Best))
    found->second.Best.reset();
  return &found->second;
}

bool TProgramStore::KeepLast(int Level, const TAreaSlots& Slots) {
  FPrograms[Level].Last = Slots;
  FNewLast.insert(Level);
  return Write();
}

bool TProgramStore::KeepCompletion(int Level, const TKeptProgram& Program) {
  Find(Level);
  std::optional<TKeptProgram>& best = FPrograms[Level].Best;
  if (best && !Better(Program, *best)) return true;
  best = Program;
  FChecked[Level] = {Program, true};
  FNewBest.insert(Level);
  return Write();
}

// The better of the two bests, the file's once believed; the last run program this copy's
// when it ran one since its last write, else the file's.
void TProgramStore::Merge(int Level, const TLevelPrograms& InFile) {
  TLevelPrograms& mine = FPrograms[Level];
  if (!FNewLast.contains(Level) && InFile.Last) mine.Last = InFile.Last;
  if (FUnchecked.erase(Level) && mine.Best && !Believed(Level, *mine.Best)) mine.Best.reset();
  if (InFile.Best && (!mine.Best || Better(*InFile.Best, *mine.Best)) &&
      Believed(Level, *InFile.Best))
    mine.Best = InFile.Best;
}

// The file is read again under the lock and only the levels this copy has news of are
// changed in it; the other levels of this copy become the file's. A file that could not be
// read, or holds no programs, is not written over.
bool TProgramStore::Write() {
  std::optional<TFileLock> lock;
  if (!FLockFileName.empty()) lock.emplace(FLockFileName);
  std::string error;
  if (const auto real = FollowLinks(FFileName, error)) {
    if (auto text = ReadFile(*real, error)) {
      std::set<int> levels = FNewLast;
      levels.insert(FNewBest.begin(), FNewBest.end());
      const TProgramFile inFile = text->Programs();
      for (const int level : levels) {
        const auto found = inFile.find(level);
        Merge(level, found == inFile.end() ? TLevelPrograms{} : found->second);
        text->Set(level, FPrograms[level]);
      }
      Refresh(inFile);
      error = ReplaceFile(*real, text->Bytes());
      if (error.empty()) {
        FNewLast.clear();
        FNewBest.clear();
      }
    }
  }
  if (error.empty()) {
    FFailure.clear();
    return true;
  }
  SayFailure(error);
  return false;
}
