/*
 * Draws frames round panel slots and runs the timed shake of a refused one. TSlotFrame lays four
 * bars round a target sprite, reading its place and size only when Place is called. TPanelCues
 * keeps one such frame for each kind of mark, and several for faults; these stay until the next
 * call changes them. The refusal alone runs on time: Refuse starts it, and Progress counts it down
 * and places it anew each frame. LoadMaterials gives the bars and the fill their material.
 */
#include "interface/PanelCues.h"

#include "interface/HudLines.h"

#include <cmath>
#include <numbers>

namespace {

// Bright yellow reads against the blue program areas and the dark empty slots alike.
const glm::vec4 kRunningColor{1.0f, 0.84f, 0.0f, 1.0f};
const glm::vec4 kRefusalColor{0.95f, 0.08f, 0.05f, 1.0f};
const glm::vec4 kRefusalFillColor{0.95f, 0.08f, 0.05f, 0.45f};
// White: apart from the running frame's yellow and the refusal's red.
const glm::vec4 kDropTargetColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// --- TSlotFrame ------------------------------------------------------------------------------

TSlotFrame::TSlotFrame(TGLBaseSceneObject& Parent, const glm::vec4& Color, float Width)
    : FRoot(Parent.AddNewChild<TGLDummyCube>()), FWidth(Width) {
  // Taken by reference to the pointer, so that the new sprite is stored in the array.
  for (TGLHUDSprite*& bar : FBars) {
    bar = FRoot->AddNewChild<TGLHUDSprite>();
    bar->ModulateColor = Color;
  }
  FRoot->Visible = false;
}

void TSlotFrame::SetMaterial(TGLMaterialLibrary* Library, const std::string& Name) {
  for (TGLHUDSprite* bar : FBars) {
    bar->MaterialLibrary = Library;
    bar->MaterialName = Name;
  }
}

// The bars lie outside the rectangle, so that the picture in it stays whole.
void TSlotFrame::Place(const TGLHUDSprite* Target, float Shift) {
  FTarget = Target;
  FRoot->Visible = Target != nullptr;
  if (!Target) return;
  const float x = Target->Position.x + Shift, y = Target->Position.y;
  const float halfW = Target->Width / 2.0f, halfH = Target->Height / 2.0f;
  // The top and bottom bars cover the corners and the side bars fit between them, so no two
  // overlap. For a 40 by 40 target at (100, 100) and width 4, the top bar is 48 wide with its
  // centre at y 78, and the side bars are 40 high.
  const float outerW = Target->Width + 2.0f * FWidth;
  FBars[0]->Position = {x, y - halfH - FWidth / 2.0f, 0.0f};
  FBars[1]->Position = {x, y + halfH + FWidth / 2.0f, 0.0f};
  FBars[0]->Width = FBars[1]->Width = outerW;
  FBars[0]->Height = FBars[1]->Height = FWidth;
  FBars[2]->Position = {x - halfW - FWidth / 2.0f, y, 0.0f};
  FBars[3]->Position = {x + halfW + FWidth / 2.0f, y, 0.0f};
  FBars[2]->Width = FBars[3]->Width = FWidth;
  FBars[2]->Height = FBars[3]->Height = Target->Height;
}

// --- TPanelCues ------------------------------------------------------------------------------

TPanelCues::TPanelCues(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library)
    : FLibrary(Library),
      FFill(Parent.AddNewChild<TGLHUDSprite>()),
      FRunning(Parent, kRunningColor, RunningFrameWidth),
      FRefusal(Parent, kRefusalColor, RefusalFrameWidth),
      FDropTarget(Parent, kDropTargetColor, DropTargetFrameWidth) {
  // Made after the other frames, so that they come later among the parent's children.
  for (int i = 0; i < MostFaultFrames; ++i) FFault.emplace_back(Parent, kRefusalColor, FaultFrameWidth);
  FFill->ModulateColor = kRefusalFillColor;
  FFill->Visible = false;
}

void TPanelCues::LoadMaterials() {
  if (!FLibrary) return;
  const std::string plain = THudLines::PlainMaterial(*FLibrary);
  FFill->MaterialLibrary = FLibrary;
  FFill->MaterialName = plain;
  FRunning.SetMaterial(FLibrary, plain);
  FRefusal.SetMaterial(FLibrary, plain);
  FDropTarget.SetMaterial(FLibrary, plain);
  for (TSlotFrame& frame : FFault) frame.SetMaterial(FLibrary, plain);
}

void TPanelCues::MarkRunning(const TGLHUDSprite* Slot) { FRunning.Place(Slot); }

void TPanelCues::MarkDropTarget(const TGLHUDSprite* Slot) { FDropTarget.Place(Slot); }

// A second refusal restarts the full time, even on another slot; nullptr ends the shake at once.
void TPanelCues::Refuse(const TGLHUDSprite* Slot) {
  FRefused = Slot;
  FRefusalLeft = Slot ? RefusalTime : 0.0;
  PlaceRefusal();
}

void TPanelCues::MarkFault(const std::vector<const TGLHUDSprite*>& Slots) {
  // Frames beyond the list are hidden, so one slot also clears two frames left from a longer list.
  for (size_t i = 0; i < FFault.size(); ++i) FFault[i].Place(i < Slots.size() ? Slots[i] : nullptr);
}

void TPanelCues::Progress(double DeltaTime) {
  if (!Refusing()) return;
  FRefusalLeft -= DeltaTime;
  // Tested again after the countdown: when the time has just run out the slot is forgotten, and
  // the placing below then hides the frame and the fill.
  if (!Refusing()) FRefused = nullptr;
  PlaceRefusal();
}

// The shake starts and ends at the slot's own place.
void TPanelCues::PlaceRefusal() {
  // Over 0.5 s at 8 shakes a second the sine makes four whole waves, so the shift is back at zero
  // when the time ends. After 1/32 s it is at its peak, 4 pixels to the right.
  const double elapsed = RefusalTime - FRefusalLeft;
  const float shift = static_cast<float>(
      ShakeAmplitude * std::sin(2.0 * std::numbers::pi * ShakeRate * elapsed));
  FRefusal.Place(FRefused, FRefused ? shift : 0.0f);
  FFill->Visible = FRefused != nullptr;
  if (!FRefused) return;
  // The fill takes the same shift as the frame, so the two move as one.
  FFill->Position = {FRefused->Position.x + shift, FRefused->Position.y, 0.0f};
  FFill->Width = FRefused->Width;
  FFill->Height = FRefused->Height;
}
