// What the game adds to the level on the board to help the player and grade the play: the
// targets (the level file's fewest slots, and the fewest commands the solver finds off
// the frame path), the hint with its way and its time, the completion banner with its
// time, and the stars a completed level earns against the targets.
#pragma once

#include "game/LevelResults.h"
#include "level/LevelSolver.h"
#include "program/Commands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGLScene;
class TGLMaterialLibrary;
class TGLSceneViewer;
class TLevel;
class TGameInterface;
class THintDisplay;
class TSolverWorker;

// What the banner shows besides its two lines.
struct TBannerResult {
  int Stars = 0;       // 0: no star pictures
  std::string Result;  // "8 команд · Цель 7"
  bool NewBest = false;
};

class TLevelAids {
 public:
  // How long the banner and the hint stay, in seconds of game time.
  static constexpr double BannerSeconds = 2.0;
  static constexpr double HintSeconds = 5.0;
  // The hint button while there is no way to show (the solver is still searching, or
  // found none): drawn faded.
  static constexpr float UnavailableAlpha = 0.45f;

  // Board, Panel and Viewer must outlive the aids; Viewer may be null (no hint numbers).
  TLevelAids(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary, TLevel& Board,
             TGameInterface& Panel, TGLSceneViewer* Viewer);
  ~TLevelAids();
  TLevelAids(const TLevelAids&) = delete;
  TLevelAids& operator=(const TLevelAids&) = delete;

  // The level now on the board: its slot target, and a new search for its fewest commands.
  void Start();
  // Nothing of the level before stays: the banner, the hint, the search, the targets.
  void Clear();
  // The banner and hint times run down; the solver's answer is picked up once it is in.
  void Progress(double DeltaTime);
  // Blocks until the solver's answer is in, and picks it up (a caller with no frame loop).
  void WaitForTargets();

  // Text "" hides the banner; Result adds the stars as pictures, the result against the
  // target and a new best.
  void ShowBanner(const std::string& Text, const std::string& Line,
                  const TBannerResult& Result = {});
  // The way of one shortest solution for HintSeconds; the level then earns at most
  // kStarsAfterHint stars. Nothing while there is no way to show.
  void ShowHint();
  void HideHint();
  // The board's lamps as the hint numbers them: in the order one shortest way lights them,
  // then those it doesn't light in the level's order (all of them while no way is known).
  std::vector<TBoardCell> LampOrder() const;
  // Numbers over lamps, in the hint's look, until the next call; an empty list hides them.
  void ShowLampNumbers(const std::vector<TPathStep>& Lamps);
  // The stars Play earns against the targets, the hint counted.
  int StarsFor(int Slots, int Commands) const;

  // Raised when a banner's time has run out or a hint has ended it (not when it is
  // cleared with the level).
  std::function<void()> OnBannerEnded;

  const TLevelTargets& Targets() const { return FTargets; }
  const TArrCommands& ShortestProgram() const { return FShortest; }
  bool HintUsed() const { return FHintUsed; }
  bool Searching() const;
  THintDisplay& Hint() const { return *FHint; }
  THintDisplay& LampNumbers() const { return *FLampNumbers; }

 private:
  void EndBanner();
  void PickUpFewestCommands();
  void ShowTargets();
  void ShowHintState();
  void PlaceHintNumbers();

  TLevel& FBoard;
  TGameInterface& FPanel;
  TGLSceneViewer* FViewer;  // not owned
  std::unique_ptr<TSolverWorker> FSolver;
  std::unique_ptr<THintDisplay> FHint;
  std::unique_ptr<THintDisplay> FLampNumbers;  // only numbers
  TLevelTargets FTargets;
  TArrCommands FShortest;
  bool FHintUsed = false;
  double FHintTimeLeft = 0.0;    // 0 when no hint is shown
  double FBannerTimeLeft = 0.0;  // 0 when no banner is shown
};
