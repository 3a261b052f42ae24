// The player's own levels: plain level files in "levels-user/" beside the progress file,
// made in the editor or copied there by hand. Lists, saves, opens, copies and deletes them
// by name; a name becomes a file name only in the safe form LevelNameProblem allows. A
// save replaces the file whole (through a temporary beside it), so a failed save leaves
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
  // A name is at most this many characters (code points).
  static constexpr size_t kMaxName = 40;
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
  // The names of the level files there (without the extension), numbers in them by their
  // value ("Урок 2" before "Урок 10", NaturalLess). A file
  // whose name is not a safe name is left out and reported once in the warning log.
  std::vector<std::string> List() const;
  // The file of a name (an existing one whose name differs only in letter case, if any);
  // Name must have passed LevelNameProblem.
  std::string PathOf(const std::string& Name) const;
  bool Exists(const std::string& Name) const;

  bool Save(const std::string& Name, const std::string& Text);
  std::optional<std::string> Open(const std::string& Name);
  // The first free name of a copy: "Name (копия)", "Name (копия 2)", ..., a long name
  // giving up characters at its end to stay within the cap.
  std::string CopyName(const std::string& Name) const;
  // Saves a copy of the level Name under To; false (said in a box) when it could not.
  bool Copy(const std::string& Name, const std::string& To);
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
// UTF-8, at most kMaxName characters, no blanks around it.
std::string LevelNameProblem(const std::string& Name);
