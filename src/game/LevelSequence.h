// The levels in sequence: which level the game is at and the commands it has taken so far,
// loading a level's board (or a replayed level's) with the robot and the panel put back
// and the level's aids started, refusing a file that can't be played, going on to the next
// level when one is completed, and grading a completion. What the completion banner says
// is handed back; whether it shows, and what the menu does at the end of the game or after
// a refused level, is the controller's.
#pragma once

#include "game/LevelAids.h"
#include "game/ProgressFile.h"

#include <functional>
#include <string>

class TBot;
class TLevel;
class TGameInterface;
class TGameHost;
class TRunControl;
class TReplays;
class TProgramKeeper;

// What a level change puts back after the board, in order.
enum class TResetStep { Robot, Panel };

// What the banner over the next board says of a completed level.
struct TCompletion {
  std::string Text;   // "Уровень 1 пройден: 4 команды"
  std::string Stars;  // "Звёзды: 2 из 3"
  TBannerResult Result;
};

class TLevelSequence {
 public:
  enum class TBoardKind { Game, Replay };
  // What the board holds: the game's level, a replayed one, or one of the player's own
  // levels, shown in the editor, test-played, or played from the level select.
  enum class TBoardUse : uint8_t { Game, Replay, Draft, TestPlay, PlayersLevel };

  // All must outlive the sequence.
  TLevelSequence(TLevel& Board, TBot& Robot, TGameInterface& Panel, TRunControl& Run,
                 TLevelAids& Aids, TReplays& Replays, TProgramKeeper& Keeper,
                 TProgressFile& Progress, TGameHost& Host);
  TLevelSequence(const TLevelSequence&) = delete;
  TLevelSequence& operator=(const TLevelSequence&) = delete;

  // Raised at each step of putting the robot and the panel back after a level change.
  std::function<void(TResetStep)> OnReset;
  // A board was loaded that can be played, its aids started.
  std::function<void(TBoardKind)> OnBoardLoaded;
  // The level after the last one was asked for: the game is finished, said in a box, and
  // the game's level is the first again.
  std::function<void()> OnGameEnded;
  // A level file could not be played; said in a box and in the warning log.
  std::function<void()> OnRefused;

  // Where the game is: a level below 1 counts as the first.
  void SetProgress(const TProgress& Progress);
  TProgress Progress() const { return {FLevel, FTotal}; }
  int Level() const { return FLevel; }
  int Total() const { return FTotal; }
  // The level on the board: the replayed one during a replay, else the game's.
  int BoardLevel() const;
  const std::string& LevelText() const { return FLevelText; }
  // The stars of the last completed level: 0 when it had no target to be graded by.
  int LastStars() const { return FLastStars; }

  // The game's level on the board; past the last level file the game ends.
  void LoadLevel();
  // Rebuilds the board from File, puts the robot and the panel back and starts the level's
  // aids; a file that can't be played is refused. True when the level can be played.
  bool LoadBoard(const std::string& File, TBoardKind Kind);
  // The editor's level for a test-play, as LoadBoard does a file's, under Name; it has no
  // level number, so nothing of its programs is kept. False (nothing said) when it has no
  // lamp.
  // Use is TestPlay or PlayersLevel; a draft that can't be played leaves the board a Draft.
  bool LoadDraft(const std::string& Text, const std::string& Name, TBoardUse Use);
  TBoardUse BoardUse() const { return FUse; }
  // The editor shows its level on the board; nothing is played on it.
  void NoteDraft() { FUse = TBoardUse::Draft; }
  // One of the player's own levels is played: nothing of its programs is kept.
  bool PlaysPlayersLevel() const {
    return FUse == TBoardUse::TestPlay || FUse == TBoardUse::PlayersLevel;
  }
  // A stored level without a file goes back to the highest level below it that has one,
  // and says so; the progress file is not touched.
  void StepBackToExistingLevel();
  // The game's level completed: graded, counted, and the next one loaded. At the end of
  // the game the last board stays, with the robot and the panel put back on it.
  TCompletion CompleteLevel();
  // The replayed level completed: graded, and the replay over; the board stays, with the
  // robot and the panel put back on it.
  TCompletion CompleteReplay();
  // The player's level loaded by LoadDraft completed: graded and kept as the best of its
  // name; the board stays, with the robot and the panel put back on it.
  TCompletion CompletePlayersLevel();

  // "Уровень 1 пройден: 4 команды": the banner shown over the next level.
  static std::string CompletionText(int Level, int Commands);
  // "Уровень «Урок» пройден: 4 команды": the same for a player's level.
  static std::string CompletionText(const std::string& Name, int Commands);

 private:
  void ResetRobotAndPanel();
  void EndGame();
  void RefuseLevel(const std::string& File);
  TCompletion Grade(int Level);

  TLevel& FBoard;
  TBot& FRobot;
  TGameInterface& FPanel;
  TRunControl& FRun;
  TLevelAids& FAids;
  TReplays& FReplays;
  TProgramKeeper& FKeeper;
  TProgressFile& FProgress;
  TGameHost& FHost;
  int FLevel = 1;
  int FTotal = 0;
  std::string FLevelText;
  int FLastStars = 0;
  TBoardUse FUse = TBoardUse::Game;
};
