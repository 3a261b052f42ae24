#include "game/ProgramStore.h"

#include "platform/FileReplace.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"
#include "program/ProgramText.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

constexpr std::array<const char*, 3> kAreaKeys = {"Main", "Function1", "Function2"};
// A level's areas hold far fewer slots; a longer entry is damaged.
constexpr size_t kMaxSlots = 256;
constexpr int kMaxLevel = 9999;
// Forty levels of programs are a few KiB; a file far larger is not one of ours.
constexpr size_t kMaxFileBytes = size_t{4} << 20;

std::optional<int> Number(const std::string& Text, int Max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (ec != std::errc() || end != Text.data() + Text.size() || value < 0 || value > Max)
    return std::nullopt;
  return value;
}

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

}  // namespace

TProgramFile ParseProgramFile(const std::string& Text,
                              const std::function<void(int, const std::string&)>& Skipped) {
  std::map<int, TLevelLines> levels;
  TLevelLines* level = nullptr;
  bool badSection = false;  // its lines go with it, said once at its header
  int lineNumber = 0;
  for (size_t start = 0; start < Text.size();) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    const std::string line = Trim(Text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == ';') continue;
    std::string problem;
    if (line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      const auto number = name.rfind("Level", 0) == 0 ? Number(name.substr(5), kMaxLevel) : std::nullopt;
      level = number && *number > 0 ? &levels[*number] : nullptr;
      badSection = !level;
      if (badSection) problem = "not a level's section; its lines are left out too";
    } else if (badSection) {
      continue;
    } else if (const size_t equals = line.find('='); equals == std::string::npos) {
      problem = "not a key=value line";
    } else if (!level) {
      problem = "a key outside a level's section";
    } else {
      problem = ReadKey(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), *level);
      if (problem.empty() && line.rfind("Best", 0) == 0) level->BestLine = lineNumber;
    }
    if (!problem.empty() && Skipped) Skipped(lineNumber, problem);
  }
  TProgramFile file;
  for (const auto& [number, lines] : levels) {
    TLevelPrograms& programs = file[number];
    if (lines.HasLast) programs.Last = lines.Last;
    if (lines.HasBest && lines.BestSlots && lines.BestCommands)
      programs.Best = TKeptProgram{lines.Best, *lines.BestSlots, *lines.BestCommands};
    else if ((lines.HasBest || lines.BestSlots || lines.BestCommands) && Skipped)
      Skipped(lines.BestLine, "the best program of level " + std::to_string(number) +
                                  " lacks its slots, commands or counts");
    if (!programs.Last && !programs.Best) file.erase(number);
  }
  return file;
}

std::string ProgramFileText(const TProgramFile& File) {
  std::string text = "; Korvalin 3D: the programs kept per level, written by the game\n";
  for (const auto& [level, programs] : File) {
    text += "\n[Level" + std::to_string(level) + "]\n";
    if (programs.Last)
      for (size_t area = 0; area < kAreaKeys.size(); ++area)
        text += std::string(kAreaKeys[area]) + "=" + SlotWords((*programs.Last)[area]) + "\n";
    if (!programs.Best) continue;
    for (size_t area = 0; area < kAreaKeys.size(); ++area)
      text += std::string("Best") + kAreaKeys[area] + "=" + SlotWords(programs.Best->Slots[area]) + "\n";
    text += Format("BestSlots=%d\nBestCommands=%d\n", programs.Best->SlotsUsed,
                   programs.Best->Commands);
  }
  return text;
}

TProgramStore::TProgramStore(std::string FileName)
    : FFileName(std::move(FileName)) {
  std::string error;
  FPrograms = ReadFile(error);
}

bool TProgramStore::Better(const TKeptProgram& A, const TKeptProgram& B) {
  return A.SlotsUsed != B.SlotsUsed ? A.SlotsUsed < B.SlotsUsed : A.Commands < B.Commands;
}

const TLevelPrograms* TProgramStore::Find(int Level) const {
  const auto found = FPrograms.find(Level);
  return found == FPrograms.end() ? nullptr : &found->second;
}

// The file as it is now (nothing when it is missing); what can't be read is said once in
// the warning log. Error says why when the file exists but can't be read.
TProgramFile TProgramStore::ReadFile(std::string& Error) {
  const TWholeFile file = ReadWholeFile(FFileName, kMaxFileBytes);
  const auto warnOnce = [this](const std::string& where, const std::string& why) {
    if (FWarned.insert(where + why).second) WarningLog::Warn(where, why);
  };
  if (file.Status != TWholeFileStatus::Read) {
    if (file.Status != TWholeFileStatus::Missing) {
      Error = "the file can't be read: " + file.Error;
      warnOnce(FFileName, "the kept programs are left out: " + Error);
    }
    return {};
  }
  return ParseProgramFile(file.Bytes, [&](int Line, const std::string& Why) {
    warnOnce(FFileName + ":" + std::to_string(Line), "left out: " + Why);
  });
}

bool TProgramStore::KeepLast(int Level, const TAreaSlots& Slots) {
  FPrograms[Level].Last = Slots;
  return Write(Level);
}

bool TProgramStore::KeepCompletion(int Level, const TKeptProgram& Program) {
  std::optional<TKeptProgram>& best = FPrograms[Level].Best;
  if (best && !Better(Program, *best)) return true;
  best = Program;
  return Write(Level);
}

// The file is read again and only Level's programs are replaced: another copy of the game
// may have kept programs of other levels meanwhile. A file that could not be read is not
// written over.
bool TProgramStore::Write(int Level) {
  std::string error;
  TProgramFile file = ReadFile(error);
  if (error.empty()) {
    file[Level] = FPrograms[Level];
    const auto real = FollowLinks(FFileName, error);
    if (real) error = ReplaceFile(*real, ProgramFileText(file));
  }
  if (error.empty()) return true;
  WarningLog::Warn(FFileName, "the programs of level " + std::to_string(Level) +
                                  " could not be kept: " + error);
  return false;
}
