// The first level's coach: a pointer that shows, over and over, what to do first: it takes
// the palette's "move" icon, carries it to the main program's first slot and then presses
// the run button, under a line that says the same in words. It comes when the player has
// done nothing for FirstDelay seconds, so that one who knows what to do is not shown. It hangs in the panel's tree,
// so it is shown and hidden with the panel; the controller starts it and stops it.
#pragma once

#include "engine/scene/GLScene.h"
#include "interface/PanelCues.h"

class TGameInterface;
class THudLines;

class TCoach {
 public:
  static constexpr double FirstDelay = 3.0;
  // The loop's steps, in seconds from its start.
  static constexpr double RestAtIcon = 0.5;
  static constexpr double CarryEnd = 1.7;
  static constexpr double RestAtSlot = 2.2;
  static constexpr double MoveToRunEnd = 3.2;
  static constexpr double LoopTime = 4.0;  // the press lasts to here
  static constexpr const char* HandMaterial = "cursor_blue";
  static const char* const Words;

  // Parent (not owned) carries the coach's objects; Panel and Lines (not owned) must
  // outlive it. Built hidden.
  TCoach(TGLBaseSceneObject& Parent, const TGameInterface& Panel, const THudLines& Lines);

  // Waits FirstDelay seconds of frame time, then starts the loop from its beginning;
  // nothing when the panel lacks the move icon, the main program's first slot or the run
  // button.
  void Start();
  void Stop();
  void Progress(double DeltaTime);

  // Started and not stopped, whether it still waits or shows.
  bool Active() const { return FActive; }
  bool Shown() const { return FRoot->Visible; }
  TGLHUDSprite* Hand() const { return FHand; }
  TGLHUDSprite* Carried() const { return FCarried; }
  const TSlotFrame& Press() const { return FPress; }
  TGLHUDText* Caption() const { return FCaption; }

 private:
  void Place();

  const TGameInterface& FPanel;
  TGLDummyCube* FRoot;  // owned through the tree, as are the parts below
  TGLHUDSprite* FPlate;
  TGLHUDText* FCaption;
  TGLHUDSprite* FCarried;
  TGLHUDSprite* FHand;
  TSlotFrame FPress;
  glm::vec2 FIcon{}, FSlot{}, FRun{};
  double FTime = 0.0;  // in the loop; negative while waiting
  bool FActive = false;
};
