// The player's progress file "game.ini": the stored level and total of commands (section
// "GAME"), the best result of each level (section "BEST") and the game's own settings
// (section "SETTINGS"). Several copies of the game may share the file, one after another
// or at once, and the file may be damaged: a save never makes what is stored worse than
// what the file holds, and a file that could not be read is never written over unless the
// player has said so.
#pragma once

#include "game/LevelResults.h"
#include "platform/Locks.h"

#include <map>
#include <string>

// The progress the "GAME" section holds.
struct TProgress {
  int Level = 1;
  int Total = 0;
  bool operator==(const TProgress&) const = default;
};

class TProgressFile {
 public:
  static constexpr const char* Section = "GAME";

  // Reads the best results of levels 1 .. Levels and notes what the file holds now, and
  // takes the lock of the file's folder.
  TProgressFile(std::string FileName, int Levels);

  const std::string& FileName() const { return FFileName; }
  // Why the file could not be read at start (a folder, unreadable, too large); "" when it
  // was read or does not exist.
  const std::string& ReadProblem() const { return FReadProblem; }
  // Another copy of the game keeps its progress in the same folder now.
  bool SharedWithAnotherCopy() const { return FLock.HeldElsewhere(); }
  // The player lets a save replace the file that could not be read; it is kept beside
  // under another name (UnreadableCopyName).
  void AllowOverwrite() { FOverwrite = true; }
  std::string UnreadableCopyName() const;

  // The stored level and total as the file holds them now.
  TProgress Read();
  const TBestResults& Best() const { return FBest; }
  // Keeps a completion as the level's best where it is better.
  // True when the best changed (also for a first completion).
  bool RecordBest(int Level, int Commands, int Stars);
  // The same for a player's own level, by its file's name ("BEST_USER"), against the best
  // the file holds now.
  bool RecordUserBest(const std::string& Name, int Commands, int Stars);
  // The bests of the player's levels Names: the better of the file's (read now) and this
  // copy's.
  TNamedBestResults UserBest(const std::vector<std::string>& Names) const;
  // A setting as this copy last set it, else as the file holds it; Default when neither
  // has it (settings are read once, at start).
  int Setting(const std::string& Key, int Default) const;
  // Changes a setting; the next save writes it (and only the settings this copy changed).
  void SetSetting(const std::string& Key, int Value);

  // A level has been loaded in this run: from then on an exit saves the level and total.
  void NoteLevelPlayed() { FLevelPlayed = true; }
  // This run has something to save: a level played, a best the file does not hold yet, or
  // a changed setting.
  bool HasNews() const { return FLevelPlayed || FBestChanged || !FChangedSettings.empty(); }

  static constexpr const char* SettingsSection = "SETTINGS";

  // Writes Progress, the best results and the changed settings in one replace of the
  // file. What another copy stored since this one last read or wrote the file is not
  // undone (settings only this copy changed are written): the best of each
  // level is the better of the file's and this copy's, and a level and total stored by
  // another copy in the meantime (or found in a file that could not be read before) stay
  // when they are further on (Further). Otherwise the level and total are written as
  // given, even when lower (a new game). False when the file could not be written,
  // LastError saying why; the file is then as it was.
  //
  // The copies tell each other's saves apart from changes made by hand through the lock
  // file beside (WriterFileName): a save holds its lock, so that two saves never cross,
  // and leaves in it the id of the copy that saved.
  bool Save(TProgress Progress);
  std::string WriterFileName() const { return FFileName + ".lock"; }
  const std::string& LastError() const { return FLastError; }

  // The further of two stored progresses: the higher level, then the higher total.
  static bool Further(const TProgress& A, const TProgress& B);

 private:
  bool MoveUnreadableAside();

  std::string FFileName;
  int FLevels;
  TBestResults FBest;
  TNamedBestResults FUserBest;  // the player's levels completed by this copy
  const std::string FId;  // this copy's, as it marks its saves
  // The copy that had saved last when this one last read or wrote the file.
  std::string FSeenWriter;
  // This copy could read the file the last time it tried: what it holds is known.
  bool FKnown = false;
  std::string FReadProblem;
  bool FOverwrite = false;
  bool FLevelPlayed = false;
  bool FBestChanged = false;
  std::map<std::string, int> FChangedSettings;
  std::string FLastError;
  TFolderLock FLock;
};
