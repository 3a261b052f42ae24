// The game controller: composes the robot, the board, the panel, the menu, the run, the
// level aids, the level sequence and the progress file; switches between menu and play;
// dispatches the panel's buttons, the menu's items and the keys from one action table;
// shows what the level sequence says of a completion; and steps the frame.
#pragma once

#include "game/Actions.h"
#include "game/LevelResults.h"
#include "game/LevelSequence.h"
#include "platform/GameHost.h"
#include "platform/Mouse.h"
#include "platform/WindowSystem.h"
#include "program/Commands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGLSceneViewer;
class TGLScene;
class TGLMaterialLibrary;
class TBot;
class TLevel;
class TGameInterface;
class TGameMenu;
class TLevelSelect;
class THelpScreen;
class TReplays;
class TBoardMarks;
class TLampsLine;
class TRunFaults;
class THintDisplay;
class TRunControl;
class TLevelAids;
class TPlayerProgress;
class TProgramKeeper;
class TCoachKeeper;
class TBestResults;
class TEditorView;
class TPlayerProgram;

enum TGameMode : uint8_t { gmMenu = 0, gmPlay = 1, gmEditor = 2 };

class TGame {
 public:
  TGame(TGLSceneViewer* Viewer, TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary,
        TGameHost* Host);
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  void Progress(double DeltaTime, double NewTime);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The keys of the key table: Space pauses or resumes, S or Right steps, Home puts the
  // camera back (in play); Escape goes back to the menu from play and the level select.
  void KeyDown(TKey Key);
  // Typed text (UTF-8), which only the editor's typing line takes.
  void TextInput(const std::string& Text);
  // The play camera at its start position, looking down at the board; the game is left
  // as it is.
  void ResetCamera();
  // A panel button's action; numbers no row of the table answers to do nothing.
  void DoAction(int Action);
  void CommandDone(void* Sender);
  // Paused, the run waits at its first command for a step or for the run to resume.
  void RunProgram(bool Paused = false);
  TCommandType NextCommand();
  void LoadLevel();
  void NextLevel();
  void NewGame();
  // The menu's Новая игра: a game under way past level 1 (started in this run or stored)
  // starts over only when the player says so; Return continues it, Escape stays in the menu.
  void AskNewGame();
  void ContinueGame();
  bool SaveProgress();  // false (and said in a box) when the progress file could not be written
  // A signal ends the session (a logout, a shutdown): the progress is saved as the exit
  // saves it, and with nobody to answer a box a failure is said in the warning log only.
  void EndSession();
  // The game's own settings, kept in the progress file and written with the progress.
  int Setting(const std::string& Key, int Default) const;
  void KeepSetting(const std::string& Key, int Value);
  void ShowMenu();
  void StartPlay();

  TGameMode Mode() const { return FMode; }
  int CurrentLevel() const;
  int TotalCommands() const;
  int LevelCommands() const;
  bool GameStarted() const;
  bool Running() const;
  bool Paused() const;
  const TArrCommands& Queue() const;
  const std::string& LevelText() const;
  // Beside the executable, or in the user's data folder where that is read-only.
  const std::string& ProgressFile() const;

  // "Уровень 1 пройден: 4 команды": the banner shown over the next level.
  static std::string CompletionText(int Level, int Commands);

  // The parts the controller owns, for the main window and the tests that play the game.
  TBot& Robot() const { return *FBot; }
  TLevel& Board() const { return *FLevel; }
  TGameInterface& Panel() const { return *FGameInterface; }
  TGameMenu& Menu() const { return *FGameMenu; }
  TBoardMarks& Marks() const { return *FMarks; }
  TLampsLine& Lamps() const;
  TRunFaults& Faults() const;
  TLevelAids& Aids() const { return *FAids; }
  THelpScreen& Help() const { return *FHelp; }

  // --- How good a solution is (the level aids).
  const TLevelTargets& Targets() const;
  const TArrCommands& ShortestProgram() const;
  void WaitForTargets();
  // The stars of the last completed level: 0 when it had no target to be graded by.
  int LastStars() const;
  const TBestResults& BestResults() const;
  void ShowHint();
  THintDisplay& Hint() const;
  // The player's program in the areas.
  const TPlayerProgram& Program() const { return *FProgram; }

  // What the line above the panel says of a drop on a padlock, and of Прошлая on a level
  // that has no program run to give back.
  static constexpr const char* LockedSlotText = "Эта ячейка закрыта на этом уровне";
  static constexpr const char* NothingToRestoreText =
      "Прошлой программы нет: на этом уровне ещё не было запуска";

  // --- What the player made: the kept programs, the undo history, the speed of watching.
  TProgramKeeper& Programs() const { return *FKeeper; }
  int Speed() const;
  static constexpr const char* SpeedSetting = "Speed";
  // Set when the first level's coach was followed but the level not completed (a best of
  // level 1 says the same): it never shows again.
  static constexpr const char* ProgramsFileName = "programs.ini";

  // --- The level select and replays.
  // The tiles of every level over the circling scene, those past the furthest reached
  // locked. Shown in menu mode.
  void ShowLevelSelect();
  // Plays a reached level again: the stored level and total stay as they are, only the
  // level's best can change; completing it goes back to the level select.
  void StartReplay(int Level);
  TLevelSelect& LevelSelect() const { return *FLevelSelect; }
  int ReplayLevel() const;  // 0 when no replay is played

  // --- The editor: the player's own levels made on the board, the panel hidden.
  void ShowEditor();
  // The editor's level played with the panel and its limits; its completion, the menu
  // button and Escape go back to the editor, with the level as it was.
  void TestPlay();
  bool TestPlaying() const;
  // A level of the player's, picked in the level select, played as a test-play is; its
  // completion goes back to the tiles. Nothing of it is kept.
  void StartPlayersLevel(const std::string& Name);
  bool PlayingPlayersLevel() const;
  TEditorView& Editor() const { return *FEditorView; }

  // Raised at each step of putting the robot and the panel back after a level change, so
  // that the order and the count of those steps can be watched.
  std::function<void(TResetStep)> OnReset;

 private:
  struct TAction;
  struct TKeyBinding;
  static const TAction kActions[];
  static const TKeyBinding kKeys[];

  // The action of a menu item's Tag, of a key (in play, or in the level select); kNoAction
  // when none, which Perform ignores.
  static constexpr int kNoAction = -1;
  static int MenuAction(int Tag);
  static int KeyAction(TKey Key, bool InLevelSelect);
  void Perform(int Action, bool FromPanel);
  void ShowBanner(const TCompletion& Completion);
  void EndGame();
  void LeaveRefusedLevel();
  void ShowRobot(bool Visible);
  void BannerEnded();
  void FinishReplay();
  void FinishPlayersLevel();
  void Quit();
  void Reset();
  void ToggleHelp();
  void KeepCoachFollowed();
  void RestoreLastProgram();

  TGLSceneViewer* FViewer;              // not owned
  TGLScene* FScene;                     // not owned
  TGLMaterialLibrary* FMaterialLibrary; // not owned
  TGameHost* FHost;                     // not owned
  TGameMode FMode = gmMenu;
  bool FTilesAfterBanner = false;  // a replay's banner is up: the tiles come when it ends
  std::unique_ptr<TBot> FBot;
  std::unique_ptr<TLevel> FLevel;
  std::unique_ptr<TPlayerProgram> FProgram;  // the player's program, which the panel shows
  std::unique_ptr<TGameInterface> FGameInterface;
  std::unique_ptr<TGameMenu> FGameMenu;
  std::unique_ptr<TBoardMarks> FMarks;
  std::unique_ptr<TRunControl> FRun;
  std::unique_ptr<TLevelAids> FAids;
  std::unique_ptr<TLevelSelect> FLevelSelect;
  std::unique_ptr<THelpScreen> FHelp;
  std::unique_ptr<TReplays> FReplays;
  std::unique_ptr<TPlayerProgress> FPlayer;
  std::unique_ptr<TProgramKeeper> FKeeper;
  std::unique_ptr<TLevelSequence> FSequence;
  std::unique_ptr<TCoachKeeper> FCoach;
  std::unique_ptr<TEditorView> FEditorView;
};

// The one controller, set by the main window that owns it.
extern TGame* Game;
