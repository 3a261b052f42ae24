/*
 * Merges one copy's progress with whatever the shared file holds at the time of a save. Results
 * and changed settings gather in memory until Save, which takes the writer lock, reads the file
 * again, merges and replaces it in one write. The writer id seen at the last read or save,
 * together with whether that read succeeded, decides whether the stored level and total may win
 * over the caller's.
 */
#include "game/ProgressFile.h"

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <random>
#include <system_error>
#include <utility>

namespace {

TProgress ProgressIn(const TIniFile& Ini) {
  return {Ini.ReadInteger(TProgressFile::Section, "CurrentLevel", 1),
          Ini.ReadInteger(TProgressFile::Section, "CountCommands", 0)};
}

std::string NewCopyId() {
  std::random_device random;
  return Format("%08x%08x", random(), random());
}

// Gives "" when no lock file exists, which Save takes as no other copy having saved.
std::string LastWriter(const std::string& WriterFile) {
  if (!PathExists(WriterFile)) return "";
  return TFileLock(WriterFile).Text();
}

}  // namespace

// "game.ini.unreadable", or with a number after it where that name is taken: an older
// unreadable copy is kept too.
std::string TProgressFile::UnreadableCopyName() const {
  std::string name = FFileName + ".unreadable";
  for (int n = 2; PathExists(name) && n < 100; ++n)
    name = FFileName + ".unreadable" + std::to_string(n);
  return name;
}

TProgressFile::TProgressFile(std::string FileName, int Levels)
    : FFileName(std::move(FileName)),
      FLevels(Levels),
      FId(NewCopyId()),
      FLock(ExtractFilePath(FFileName)) {
  // The id is read before the file. A save by another copy in between then leaves an outdated id
  // here, so Save still compares; the other order would hide that save.
  FSeenWriter = LastWriter(WriterFileName());
  const TIniFile ini(FFileName);
  FReadProblem = ini.ReadError();
  FKnown = FReadProblem.empty();
  if (FKnown) FBest.Read(ini, FLevels);
}

int TProgressFile::Setting(const std::string& Key, int Default) const {
  const auto changed = FChangedSettings.find(Key);
  if (changed != FChangedSettings.end()) return changed->second;
  return TIniFile(FFileName).ReadInteger(SettingsSection, Key, Default);
}

void TProgressFile::SetSetting(const std::string& Key, int Value) {
  FChangedSettings[Key] = Value;
}

TProgress TProgressFile::Read() {
  FSeenWriter = LastWriter(WriterFileName());
  const TIniFile ini(FFileName);
  FKnown = ini.ReadError().empty();
  return ProgressIn(ini);
}

bool TProgressFile::RecordBest(int Level, int Commands, int Stars) {
  if (!FBest.Record(Level, Commands, Stars)) return false;
  FBestChanged = true;
  return true;
}

bool TProgressFile::RecordUserBest(const std::string& Name, int Commands, int Stars) {
  // Taking in the file's best first keeps a worse result from counting as a new best.
  FUserBest.Merge(UserBest({Name}));
  if (!FUserBest.Record(Name, Commands, Stars)) return false;
  FBestChanged = true;
  return true;
}

TNamedBestResults TProgressFile::UserBest(const std::vector<std::string>& Names) const {
  TNamedBestResults best;
  best.Read(TIniFile(FFileName), Names);
  best.Merge(FUserBest);
  return best;
}

bool TProgressFile::Further(const TProgress& A, const TProgress& B) {
  // Level 4 with total 10 is further than level 3 with total 90; on equal levels the higher total
  // wins.
  return A.Level != B.Level ? A.Level > B.Level : A.Total > B.Total;
}

bool TProgressFile::Save(TProgress Progress) {
  TFileLock writer(WriterFileName());
  TIniFile ini(FFileName);
  if (!ini.ReadError().empty()) {
    if (!FOverwrite) {
      FLastError = "the file could not be read: " + ini.ReadError();
      return false;
    }
    if (!MoveUnreadableAside()) return false;
    ini = TIniFile(FFileName);
  }
  const std::string lastWriter = writer.Text();
  const bool otherSaved = !lastWriter.empty() && lastWriter != FSeenWriter && lastWriter != FId;
  const TProgress onDisk = ProgressIn(ini);
  // With level 5 stored by another copy and level 3 given, 5 stays. If this copy was the last
  // writer and knows the file, 3 is written, as a new game needs.
  if ((otherSaved || !FKnown) && Further(onDisk, Progress)) Progress = onDisk;
  TBestResults stored;
  stored.Read(ini, FLevels);
  FBest.Merge(stored);
  TNamedBestResults storedUser;
  storedUser.Read(ini, FUserBest.Names());
  FUserBest.Merge(storedUser);
  std::vector<TIniFile::TSectionIntegers> sections = {
      {Section, {{"CurrentLevel", Progress.Level}, {"CountCommands", Progress.Total}}},
      {TBestResults::Section, FBest.Values()}};
  // A file without a player's level completed gets no section of them.
  if (!FUserBest.Empty()) sections.push_back({TNamedBestResults::Section, FUserBest.Values()});
  // A file that never had a setting changed gets no section of them.
  if (!FChangedSettings.empty())
    sections.push_back({SettingsSection, {FChangedSettings.begin(), FChangedSettings.end()}});
  if (!ini.WriteSections(sections)) {
    FLastError = ini.LastError();
    return false;
  }
  // Pending changes are dropped only after the write succeeded, so a failed save leaves them for
  // the next one.
  FLastError.clear();
  FBestChanged = false;
  FChangedSettings.clear();
  // Set while the lock is still held and only after the replace, so the id never announces a save
  // that failed.
  writer.SetText(FId);
  FSeenWriter = FId;
  FKnown = true;
  FReadProblem.clear();
  return true;
}

// The file that could not be read is kept under another name, in case it can be mended.
bool TProgressFile::MoveUnreadableAside() {
  std::error_code ec;
  const std::string aside = UnreadableCopyName();
  RenameFile(FindFileNoCase(FFileName), aside, ec);
  if (ec) FLastError = "cannot move the unreadable file aside to " + aside + ": " + ec.message();
  return !ec;
}
