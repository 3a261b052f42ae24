// The player of the soak run: the whole game (the main window with a recording window
// system) built in a temporary copy of the program folder, started with "Новая игра" and
// played level after level with the reference solutions, in 20 ms frames; after the last
// level the game shows its congratulation and its menu, and the player starts over.
#pragma once

#include "SoakWatch.h"

#include "program/Commands.h"
#include "platform/WindowSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TfmMain;
class TGLHUDSprite;
class TInterfaceArea;

struct TSoakOptions {
  int64_t Frames = 200000;
  int64_t SampleEvery = 500;         // frames between memory samples
  int64_t MaxFramesPerLevel = 6000;  // two minutes of game time
  std::string DataFolder;            // holds levels/, gui/, models/ and textures/
};

struct TSoakResult {
  int64_t Frames = 0;
  int LevelsCompleted = 0;
  int GamesCompleted = 0;  // congratulations received
  std::vector<std::string> Failures;
};

class TSoakPlayer {
 public:
  TSoakPlayer(const TSoakOptions& Options, TSoakWatch& Watch);
  ~TSoakPlayer();
  TSoakPlayer(const TSoakPlayer&) = delete;
  TSoakPlayer& operator=(const TSoakPlayer&) = delete;

  // Plays until the frames are used up or something goes wrong.
  TSoakResult Play();

 private:
  void CopyProgramFolder();
  void Step();
  bool StartLevel();  // false when the level cannot be programmed
  void FillArea(TInterfaceArea* Area, const TArrCommands& Commands);
  void Click(const TGLHUDSprite& Target);
  void CheckMessages();
  TSceneCounts Counts() const;
  void Fail(const std::string& Text) { FResult.Failures.push_back(Text); }

  TSoakOptions FOptions;
  TSoakWatch& FWatch;  // not owned
  std::string FFolder;
  std::string FOldProgramFolder;
  TRecordingWindowSystem FWindowSystem;
  TWindowSystem* FOldWindowSystem;
  std::unique_ptr<TfmMain> FWindow;
  double FNow = 100.0;
  int64_t FLevelStartFrame = 0;
  TSoakResult FResult;
};
