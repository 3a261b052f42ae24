#include "editor/UserLevels.h"

#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/GameHost.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <system_error>

std::string LevelNameProblem(const std::string& Name) {
  if (Trim(Name).empty()) return "Имя уровня пустое.";
  if (Trim(Name) != Name) return "Имя уровня не может начинаться или кончаться пробелом.";
  if (!IsValidUtf8(Name)) return "В имени уровня есть недопустимые символы.";
  const std::vector<char32_t> characters = Utf8ToCodePoints(Name);
  if (characters.size() > TUserLevels::kMaxName)
    return Format("Имя уровня длиннее %zu знаков.", TUserLevels::kMaxName);
  for (char32_t c : characters)
    if (c < 0x20 || c == 0x7f) return "В имени уровня есть управляющие символы.";
  if (Name.find_first_of("/\\") != std::string::npos || Name.find("..") != std::string::npos ||
      Name.front() == '.')
    return "Имя уровня не может содержать «/», «\\», «..» или начинаться с точки.";
  return "";
}

TUserLevels::TUserLevels(std::string Folder, TGameHost& Host) : FFolder(std::move(Folder)), FHost(Host) {}

std::string TUserLevels::DefaultFolder() { return ProgressFolder() + kFolderName + "/"; }

// A file copied by hand may spell the extension in capitals ("Урок.LEVEL"): it is found as
// the game finds its data, without regard to letter case.
std::string TUserLevels::PathOf(const std::string& Name) const {
  return FindFileNoCase(FFolder + Name + kExtension);
}

bool TUserLevels::Exists(const std::string& Name) const {
  return LevelNameProblem(Name).empty() && IsRegularFile(PathOf(Name));
}

std::vector<std::string> TUserLevels::List() const {
  std::vector<std::string> names;
  for (const std::string& entry : FolderEntries(FFolder)) {
    const std::string path = FFolder + entry;
    const std::string extension = ExtractFileExt(entry);
    // ".level" alone names a hidden file, not a level.
    if (!SameText(extension, kExtension) || extension.size() == entry.size() ||
        !IsRegularFile(path))
      continue;
    const std::string name = entry.substr(0, entry.size() - extension.size());
    if (const std::string problem = LevelNameProblem(name); !problem.empty()) {
      WarningLog::Warn(path, "not listed among the player's levels: its name is unsafe");
      continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

bool TUserLevels::Refused(const std::string& Name) {
  const std::string problem = LevelNameProblem(Name);
  if (problem.empty()) return false;
  FHost.Say("Имя уровня", problem);
  return true;
}

void TUserLevels::Fail(const std::string& Name, const std::string& Doing, const std::string& Why) {
  FHost.SayProblem(PathOf(Name), Format("Не удалось %s уровень «%s»: %s", Doing.c_str(),
                                        Name.c_str(), Why.c_str()));
}

bool TUserLevels::Save(const std::string& Name, const std::string& Text) {
  if (Refused(Name)) return false;
  std::error_code ec;
  CreateFolders(FFolder, ec);
  std::string why = ec ? ec.message() : ReplaceFile(PathOf(Name), Text);
  if (why.empty()) return true;
  Fail(Name, "сохранить", why + ". Сохранённые уровни не тронуты.");
  return false;
}

std::optional<std::string> TUserLevels::Open(const std::string& Name) {
  if (Refused(Name)) return std::nullopt;
  TWholeFile file = ReadWholeFile(PathOf(Name), kMaxFileBytes);
  if (file) return std::move(file.Bytes);
  Fail(Name, "открыть", file.Error.empty() ? "файла нет" : file.Error);
  return std::nullopt;
}

std::string TUserLevels::CopyName(const std::string& Name) const {
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? " (копия)" : Format(" (копия %d)", n);
    std::vector<char32_t> kept = Utf8ToCodePoints(Name);
    const size_t room = kMaxName - Utf8ToCodePoints(suffix).size();
    if (kept.size() > room) kept.resize(room);
    std::string copy;
    for (char32_t c : kept) AppendUtf8(copy, c);
    copy = Trim(copy) + suffix;
    if (!Exists(copy)) return copy;
  }
}

bool TUserLevels::Copy(const std::string& Name, const std::string& To) {
  const std::optional<std::string> text = Open(Name);
  return text && Save(To, *text);
}

bool TUserLevels::Delete(const std::string& Name) {
  if (Refused(Name)) return false;
  std::error_code ec;
  if (RemoveFile(PathOf(Name), ec)) return true;
  Fail(Name, "удалить", ec ? ec.message() : "файла нет");
  return false;
}
