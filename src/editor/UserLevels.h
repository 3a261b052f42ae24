// The player's own levels: plain level files in "levels-user/" beside the progress file,
// made in the editor or copied there by hand. Lists, saves, opens and deletes them by name;
// a level made in the editor is named after its title in a form every system accepts
// (SafeFileName), and no file gets a name outside LevelNameProblem's safe form. A save
// replaces the file whole (through a temporary beside it), so a failed save leaves
// what was saved before; every failure is said in a box and kept in the warning log.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TGameHost;

class TUserLevels {
 public:
  static constexpr const char* kFolderName = "levels-user";
  static constexpr const char* kExtension = ".level";
  // A level file larger than this is no level made here; it is not opened.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  // Folder ends with a separator; it is created at the first save. Host is not owned.
  TUserLevels(std::string Folder, TGameHost& Host);
  // The folder beside the progress file.
  static std::string DefaultFolder();

  const std::string& Folder() const { return FFolder; }
  // Removes the temporaries that saves of a game killed midway left in the folder, those
  // whose game no longer runs (a running one may still finish its save). Done at start:
  // a level may not be saved again for long, and only its next save would sweep them.
  void SweepTemporaries() const;

  // A level as lists show it: its title (its name when it has none) for its file's name.
  struct TLevelEntry {
    std::string Name, Title;
  };

  // The names of the level files there (without the extension), numbers in them by their
  // value ("Урок 2" before "Урок 10", NaturalLess). A file
  // whose name is not a safe name is left out and reported once in the warning log.
  std::vector<std::string> List() const;
  // The listed levels with their titles, in the order of the titles (NaturalLess).
  std::vector<TLevelEntry> Titled() const;
  // The file name a title gives (empty when the title has nothing a file name can keep).
  static std::string NameOf(const std::string& Title);
  // The file of a name (an existing one whose name differs only in letter case, if any);
  // Name must have passed LevelNameProblem.
  std::string PathOf(const std::string& Name) const;
  bool Exists(const std::string& Name) const;

  // A name not safe on every system (IsSafeFileName) is refused for a new file: only a
  // level saved by the earlier editor or copied in by hand keeps its own.
  bool Save(const std::string& Name, const std::string& Text);
  std::optional<std::string> Open(const std::string& Name);
  // The first title of a copy whose name is free: "Title (копия)", "Title (копия 2)", ...,
  // a long title giving up characters at its end to stay within Cap characters.
  std::string CopyTitle(const std::string& Title, size_t Cap) const;
  bool Delete(const std::string& Name);
  // Says in a box why Name can't name a level file; false when it can.
  bool Refused(const std::string& Name);

 private:
  void Fail(const std::string& Name, const std::string& Doing, const std::string& Why);

  std::string FFolder;
  TGameHost& FHost;
};

// Why Name can't name a level file (in Russian, for the box); empty when it can: not
// empty, no path separator, no "..", not starting with ".", no control character, valid
// UTF-8, no blanks around it, within the file systems' length (FitsFileSystems).
std::string LevelNameProblem(const std::string& Name);
