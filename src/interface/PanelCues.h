// The panel's cues that must read at a glance: a bold frame round the slot whose command
// the robot is carrying out, a short red shake over a padlocked slot that refused a drop,
// and red frames round the slots that gave the command that went wrong in a run. Both are plain sprites hung under a parent of the panel, so they show and hide
// with it.
#pragma once

#include "engine/scene/GLScene.h"

#include <array>
#include <vector>

// Four bars round a rectangle, drawn over it.
class TSlotFrame {
 public:
  TSlotFrame(TGLBaseSceneObject& Parent, const glm::vec4& Color, float Width);
  // Round Target's rectangle, moved Shift pixels to the right; nullptr hides the frame.
  void Place(const TGLHUDSprite* Target, float Shift = 0.0f);
  void SetMaterial(TGLMaterialLibrary* Library, const std::string& Name);
  bool Visible() const { return FRoot->Visible; }
  const TGLHUDSprite* Target() const { return FTarget; }
  TGLHUDSprite* Bar(int Index) const { return FBars[static_cast<size_t>(Index)]; }  // 0 .. 3

 private:
  TGLDummyCube* FRoot;  // owned through the tree, as are the bars
  std::array<TGLHUDSprite*, 4> FBars{};  // top, bottom, left, right
  float FWidth;
  const TGLHUDSprite* FTarget = nullptr;  // not owned
};

class TPanelCues {
 public:
  static constexpr double RefusalTime = 0.5;
  static constexpr float RunningFrameWidth = 4.0f;
  static constexpr float RefusalFrameWidth = 3.0f;
  static constexpr float FaultFrameWidth = 3.0f;
  static constexpr float DropTargetFrameWidth = 3.0f;
  // A command is at most this many slots deep: the main program's call, a function's
  // call, the command's own slot.
  static constexpr int MostFaultFrames = 3;
  // How far the refusal shakes to each side, and how often a second.
  static constexpr float ShakeAmplitude = 4.0f;
  static constexpr double ShakeRate = 8.0;

  // Parent (not owned) carries the cues as its last children; Library must outlive them.
  TPanelCues(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library);

  // The plain material joins the library when play is first shown, as the banner's does.
  void LoadMaterials();

  // The frame round Slot; nullptr takes it away.
  void MarkRunning(const TGLHUDSprite* Slot);
  // The slot a dragged command would go to, framed in white while the drag is over it;
  // nullptr takes the frame away.
  void MarkDropTarget(const TGLHUDSprite* Slot);
  // A red fill and frame shaking over Slot for RefusalTime seconds of frame time.
  void Refuse(const TGLHUDSprite* Slot);
  // A red frame round each of Slots (the first MostFaultFrames); an empty list takes them
  // away.
  void MarkFault(const std::vector<const TGLHUDSprite*>& Slots);
  void Progress(double DeltaTime);

  const TSlotFrame& RunningFrame() const { return FRunning; }
  const TSlotFrame& RefusalFrame() const { return FRefusal; }
  const TSlotFrame& DropTargetFrame() const { return FDropTarget; }
  const TSlotFrame& FaultFrame(int Index) const { return FFault[static_cast<size_t>(Index)]; }
  TGLHUDSprite* RefusalFill() const { return FFill; }
  bool Refusing() const { return FRefusalLeft > 0.0; }

 private:
  void PlaceRefusal();

  TGLMaterialLibrary* FLibrary;  // not owned
  TGLHUDSprite* FFill;           // owned through the tree; below the refusal frame
  TSlotFrame FRunning;
  TSlotFrame FRefusal;
  TSlotFrame FDropTarget;
  std::vector<TSlotFrame> FFault;  // MostFaultFrames of them, drawn over the others
  const TGLHUDSprite* FRefused = nullptr;  // not owned
  double FRefusalLeft = 0.0;
};
