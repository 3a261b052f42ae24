// The player's progress in this run: the progress file with the settings it keeps, its
// saving, and whether a game has been started in this run. Until one has, the game's level
// and total are the stored ones, read again when the level select shows them or a setting
// is kept, so that an exit writes them back as they were.
#pragma once

#include "game/ProgressFile.h"
#include "game/ProgressSaver.h"

#include <functional>
#include <string>

class TGameHost;

class TPlayerProgress {
 public:
  // The file of FileName with the best results of levels 1 .. Levels; Host must outlive
  // the progress.
  TPlayerProgress(std::string FileName, int Levels, TGameHost& Host);

  TProgressFile& File() { return FFile; }
  const TProgressFile& File() const { return FFile; }

  bool GameStarted() const { return FGameStarted; }
  // A new game or a continued one: the game's level is the one played from now on.
  void StartGame() { FGameStarted = true; }
  // The game ended (or its level was refused): the stored level counts again.
  void EndGame() { FGameStarted = false; }
  // The stored level and total, handed to OnRead.
  void ReadStored();
  // The same while no game has been started in this run.
  void ReadStoredUnlessStarted();

  // The game's level and total as OnCurrent gives them; false, said in a box, when the
  // file could not be written.
  bool Save();
  // True when the game may close (TProgressSaver::SaveBeforeQuit).
  bool SaveBeforeQuit();
  void EndSession();
  // What the file's start found wrong, said once the window shows.
  void SayStartProblems();

  int Setting(const std::string& Key, int Default) const;
  void KeepSetting(const std::string& Key, int Value);

  // The game's level and total now, and where the stored ones go when they are read.
  std::function<TProgress()> OnCurrent;
  std::function<void(const TProgress&)> OnRead;

 private:
  TProgressFile FFile;
  TProgressSaver FSaver;
  bool FGameStarted = false;
};
