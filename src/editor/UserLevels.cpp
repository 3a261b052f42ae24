/*
 * Maps level names to files in one folder and does the listing, saving, opening and deleting.
 * Save, Open and Delete first pass the name through Refused, then work on the path from PathOf,
 * and report a failed file operation through Fail. List applies the same name check to what it
 * finds in the folder, Titled reads a title from each listed file, and CopyTitle tries titles
 * until NameOf gives a name that Exists does not find.
 */
#include "editor/UserLevels.h"

#include "editor/LevelDraft.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/GameHost.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeNames.h"
#include "platform/Text.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <system_error>

// The order matters: the blank check comes first, so front() below has a character to read, and
// UTF-8 is checked before the name is decoded. The length is measured with the extension, as the
// file will carry it.
std::string LevelNameProblem(const std::string& Name) {
  if (Trim(Name).empty()) return "Имя уровня пустое.";
  if (Trim(Name) != Name) return "Имя уровня не может начинаться или кончаться пробелом.";
  if (!IsValidUtf8(Name)) return "В имени уровня есть недопустимые символы.";
  if (!FitsFileSystems(Name + TUserLevels::kExtension)) return "Имя уровня слишком длинное.";
  for (char32_t c : Utf8ToCodePoints(Name))
    if (c < 0x20 || c == 0x7f) return "В имени уровня есть управляющие символы.";
  // Two dots are refused anywhere, so "a..b" fails as well as "../a".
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
  // The name is checked first, so a refused one is never made into a path. A folder of that name
  // does not count as a level.
  return LevelNameProblem(Name).empty() && IsRegularFile(PathOf(Name));
}

void TUserLevels::SweepTemporaries() const {
  // The test keeps the sweep to files of the level extension, in either letter case.
  SweepLeftTemporaries(FFolder, [](const std::string& File) {
    return SameText(ExtractFileExt(File), kExtension);
  });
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
    // Cut by the length of the extension found, dot included, so its letter case is no matter:
    // "A1.LEVEL" loses 6 of 8 bytes and leaves "A1".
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

// A file that can't be read lists under its name; opening it says why.
std::vector<TUserLevels::TLevelEntry> TUserLevels::Titled() const {
  std::vector<TLevelEntry> levels;
  for (const std::string& name : List()) {
    // Read through PathOf with the same size limit as Open; a file that is too large therefore
    // falls back to its name here.
    const TWholeFile file = ReadWholeFile(PathOf(name), kMaxFileBytes);
    const std::string title =
        file ? CleanTitle(TIniFile::FromText(file.Bytes).ReadString("GENERAL", "Title", "")) : "";
    levels.push_back({name, title.empty() ? name : title});
  }
  // Stable, so levels with equal titles keep List's order of names.
  std::stable_sort(levels.begin(), levels.end(), [](const TLevelEntry& a, const TLevelEntry& b) {
    return NaturalLess(a.Title, b.Title);
  });
  return levels;
}

std::string TUserLevels::NameOf(const std::string& Title) { return SafeFileName(Title, kExtension); }

// True means the box has already been shown, so callers just return their failure value.
bool TUserLevels::Refused(const std::string& Name) {
  const std::string problem = LevelNameProblem(Name);
  if (problem.empty()) return false;
  FHost.Say("Имя уровня", problem);
  return true;
}

// Doing is a Russian infinitive, such as "сохранить", that completes the sentence in the box.
void TUserLevels::Fail(const std::string& Name, const std::string& Doing, const std::string& Why) {
  FHost.SayProblem(PathOf(Name), Format("Не удалось %s уровень «%s»: %s", Doing.c_str(),
                                        Name.c_str(), Why.c_str()));
}

bool TUserLevels::Save(const std::string& Name, const std::string& Text) {
  if (Refused(Name)) return false;
  // Stricter than Refused, but skipped for an existing file, so a level that already has such a
  // name can still be saved.
  if (!IsSafeFileName(Name, kExtension) && !Exists(Name)) {
    FHost.Say("Имя уровня", "Такое имя файла примут не все компьютеры.");
    return false;
  }
  std::error_code ec;
  CreateFolders(FFolder, ec);
  // An empty text means success. If the folder can't be made, the file is not tried and the
  // folder's error is reported.
  std::string why = ec ? ec.message() : ReplaceFile(PathOf(Name), Text);
  if (why.empty()) return true;
  Fail(Name, "сохранить", why + ". Сохранённые уровни не тронуты.");
  return false;
}

std::optional<std::string> TUserLevels::Open(const std::string& Name) {
  if (Refused(Name)) return std::nullopt;
  TWholeFile file = ReadWholeFile(PathOf(Name), kMaxFileBytes);
  if (file) return std::move(file.Bytes);
  // An empty Error on a failed read is taken to mean that the file is missing.
  Fail(Name, "открыть", file.Error.empty() ? "файла нет" : file.Error);
  return std::nullopt;
}

std::string TUserLevels::CopyTitle(const std::string& Title, size_t Cap) const {
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? " (копия)" : Format(" (копия %d)", n);
    std::vector<char32_t> kept = Utf8ToCodePoints(Title);
    // Counted in characters, not bytes: with Cap 20, " (копия)" takes 8 and leaves 12 for the
    // title. Cap must not be less than the suffix's length, as the subtraction is unsigned.
    const size_t room = Cap - Utf8ToCodePoints(suffix).size();
    if (kept.size() > room) kept.resize(room);
    std::string copy;
    for (char32_t c : kept) AppendUtf8(copy, c);
    // A cut may end just after a space; trimming avoids two blanks before the suffix.
    copy = Trim(copy) + suffix;
    // It is the file name that must be free, not the title, since different titles may give the
    // same name.
    if (!Exists(NameOf(copy))) return copy;
  }
}

bool TUserLevels::Delete(const std::string& Name) {
  if (Refused(Name)) return false;
  std::error_code ec;
  if (RemoveFile(PathOf(Name), ec)) return true;
  // A failure with no error code means there was nothing to remove.
  Fail(Name, "удалить", ec ? ec.message() : "файла нет");
  return false;
}
