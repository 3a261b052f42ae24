// The game controller: creates and owns the robot, the board, the panel and the menu,
// switches between menu and play, runs the player's program command by command, loads
// the levels in sequence and keeps the progress file.
#pragma once

#include "game/LevelResults.h"
#include "game/ProgressFile.h"
#include "interface/Commands.h"
#include "platform/Mouse.h"
#include "platform/WindowSystem.h"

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
class TRunSequencer;
class TSolverWorker;
class THintDisplay;
class TLevelSelect;
class TBoardMarks;
class TLampsLine;

enum TGameMode : uint8_t { gmMenu = 0, gmPlay = 1 };

// The action numbers of the panel's interface buttons (the layout's "Action" keys).
enum TGameAction : int {
  gaSaveAndQuit = 0,
  gaAbout = 1,
  gaRunOrStop = 2,
  gaReset = 4,
  gaShowMenu = 5,
  gaPauseOrResume = 6,
  gaStep = 7,
  gaHint = 8,
};

// The menu items by their place in the menu, which is their Tag.
enum TMenuItemTag : int { miContinue = 1, miNewGame = 2, miAbout = 3, miExit = 4, miLevels = 5 };

// What a level change puts back after the board, in order.
enum class TResetStep { Robot, Panel };

// What the controller needs of the main window: message boxes with the frame loop held,
// the level text, and closing.
class TGameHost {
 public:
  virtual ~TGameHost() = default;
  virtual void SetFrameLoopEnabled(bool enabled) = 0;
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A box with a choice of buttons, the frame loop held; the index of the one pressed
  // (Return gives the first, Escape the last).
  virtual int ShowChoice(const std::string& caption, const std::string& text,
                         const std::vector<std::string>& buttons) = 0;
  virtual void ShowAbout() = 0;
  virtual void SetAltText(const std::string& text) = 0;
  virtual void CloseMainWindow() = 0;
};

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
  // Space pauses or resumes the run, S or Right steps it, Home puts the camera back; in
  // play only.
  void KeyDown(TKey Key);
  // The play camera at its start position, looking down at the board; the game is left
  // as it is.
  void ResetCamera();
  void DoAction(int Action);
  void CommandDone(void* Sender);
  // Paused, the run waits at its first command for a step or for the run to resume.
  void RunProgram(bool Paused = false);
  TCommandType NextCommand();
  void LoadLevel();
  void NextLevel();
  void NewGame();
  void ContinueGame();
  bool SaveProgress();  // false (and said in a box) when the progress file could not be written
  // A signal ends the session (a logout, a shutdown): the progress is saved as the exit
  // saves it, and with nobody to answer a box a failure is said in the warning log only.
  void EndSession();
  void ShowMenu();
  void StartPlay();

  TGameMode Mode() const { return FMode; }
  int CurrentLevel() const { return FCurrentLevel; }
  int TotalCommands() const { return FTotalCommands; }
  int LevelCommands() const { return FLevelCommands; }
  bool GameStarted() const { return FGameStarted; }
  bool Running() const { return FRunning; }
  bool Paused() const;
  const TArrCommands& Queue() const;
  const std::string& LevelText() const { return FLevelText; }
  // Beside the executable, or in the user's data folder where that is read-only.
  const std::string& ProgressFile() const { return FProgress->FileName(); }

  // "Уровень 1 пройден: 4 команды": the banner shown over the next level.
  static std::string CompletionText(int Level, int Commands);
  // How long the banner stays, in seconds of game time.
  static constexpr double BannerSeconds = 2.0;

  // The file of level n: "levels\Level0%d.level" below 10, "levels\Level%d.level" from 10.
  static std::string LevelFileName(int n);
  // The file of level n in the program folder, found without regard to letter case.
  static std::string LevelFile(int n);

  // The parts the controller owns, for the main window and the tests that play the game.
  TBot& Robot() const { return *FBot; }
  TLevel& Board() const { return *FLevel; }
  TGameInterface& Panel() const { return *FGameInterface; }
  TGameMenu& Menu() const { return *FGameMenu; }
  TBoardMarks& Marks() const { return *FMarks; }
  TLampsLine& Lamps() const { return *FLampsLine; }

  // --- How good a solution is.
  // The current level's targets; the fewest commands is 0 until the solver's answer has
  // been picked up by a frame step (or for good, above kMaxSolverLamps lamps).
  const TLevelTargets& Targets() const { return FTargets; }
  // One shortest program of the current level, once the solver has answered.
  const TArrCommands& ShortestProgram() const { return FShortest; }
  // Blocks until the solver's answer for the current level is in, and picks it up.
  void WaitForTargets();
  // The stars of the last completed level: 0 when it had no target to be graded by.
  int LastStars() const { return FLastStars; }
  const TBestResults& BestResults() const { return FProgress->Best(); }
  // The way of one shortest solution on the board, for HintSeconds of game time; the
  // level then earns at most kStarsAfterHint stars.
  void ShowHint();
  THintDisplay& Hint() const { return *FHint; }
  static constexpr double HintSeconds = 5.0;

  // --- The level select and replays.
  // The tiles of every level over the circling scene, those past the furthest reached
  // locked. Shown in menu mode.
  void ShowLevelSelect();
  // Plays a reached level again: the stored level and total stay as they are, only the
  // level's best can change; completing it goes back to the level select.
  void StartReplay(int Level);
  TLevelSelect& LevelSelect() const { return *FLevelSelect; }
  int ReplayLevel() const { return FReplayLevel; }  // 0 when no replay is played

  // Raised at each step of putting the robot and the panel back after a level change, so
  // that the order and the count of those steps can be watched.
  std::function<void(TResetStep)> OnReset;

 private:
  void ShowBox(const std::string& caption, const std::string& text);
  void ShowError(const std::string& what, const std::string& text);
  bool HasProgressToSave() const;
  bool WriteProgress();
  std::string SaveFailureText() const;
  bool SaveBeforeQuit();
  void SayProgressFileProblems();
  bool LoadCurrentLevel();
  void ResetRobotAndPanel();
  void StepBackToExistingLevel();
  void EndGame();
  void RefuseLevel(const std::string& file);
  void ShowTrace();
  void ShowBanner(const std::string& text);
  void CountDownBanner(double DeltaTime);
  void StartTargets();
  void PickUpFewestCommands();
  void ShowTargets();
  int PlacedSlots() const;
  std::string GradeCompletion(int Level);
  void ClearLevelAids();
  void ReadProgress();
  void PickLevel(int Pick);
  void FinishReplay();
  void HideHint();
  void ShowHintState();
  void CountDownHint(double DeltaTime);
  void StartRunPaused();
  void PauseOrResume();
  void StepRun();
  void ShowPauseState();
  void ShowShortfall();
  void EndRunFeedback();

  TGLSceneViewer* FViewer;              // not owned
  TGLScene* FScene;                     // not owned
  TGLMaterialLibrary* FMaterialLibrary; // not owned
  TGameHost* FHost;                     // not owned
  TGameMode FMode = gmMenu;
  int FCurrentLevel = 1;
  int FLevelCommands = 0;
  int FTotalCommands = 0;
  bool FGameStarted = false;
  bool FRunning = false;
  // A level has been loaded in this run: only then has the exit anything of its own to save.
  bool FLevelPlayed = false;
  double FBannerTimeLeft = 0.0;  // 0 when no banner is shown
  // What the progress file's start found wrong (unreadable, shared) is said at the first
  // frame step, once the window shows.
  bool FProgressFileChecked = false;
  std::string FLevelText;
  std::unique_ptr<TBot> FBot;
  std::unique_ptr<TLevel> FLevel;
  std::unique_ptr<TGameInterface> FGameInterface;
  std::unique_ptr<TGameMenu> FGameMenu;
  std::unique_ptr<TRunSequencer> FRun;  // the queue of the player's program
  std::unique_ptr<TSolverWorker> FSolver;  // the fewest commands of the level on the board
  TLevelTargets FTargets;
  TArrCommands FShortest;
  int FLevelSlots = 0;  // slots filled when the last run started
  bool FHintUsed = false;
  std::unique_ptr<THintDisplay> FHint;
  double FHintTimeLeft = 0.0;  // 0 when no hint is shown
  std::unique_ptr<TLevelSelect> FLevelSelect;
  int FReplayLevel = 0;
  bool FBoardIsReplay = false;  // the board shows a replayed level, not the game's
  int FLastStars = 0;
  std::unique_ptr<TProgressFile> FProgress;
  bool FBestChanged = false;  // a best result that the progress file does not hold yet
  std::unique_ptr<TBoardMarks> FMarks;
  std::unique_ptr<TLampsLine> FLampsLine;
};

// The one controller, set by the main window that owns it.
extern TGame* Game;
