/*
 * Plays a looping pointer demonstration from frame time. Start looks up the icon, slot and button,
 * copies their centres and sets a countdown; Progress advances the clock and, once it is no longer
 * negative, wraps it into the loop and lets Place lay out the hand, the carried icon and the
 * blinking frame. The picture follows from FTime and the stored centres, so the steps keep no
 * state of their own.
 */
#include "interface/Coach.h"

#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "interface/uGameInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// The line over the board, above the panel (which starts at y 449).
constexpr float kCaptionBottom = 440.0f;
constexpr float kPadding = 6.0f;
constexpr float kHandSize = 32.0f;
const glm::vec4 kPlateColor{0.06f, 0.07f, 0.10f, 1.0f};
const glm::vec4 kWordsColor{1.0f, 0.9f, 0.3f, 1.0f};
const glm::vec4 kPressColor{1.0f, 0.84f, 0.0f, 1.0f};

glm::vec2 CentreOf(const TGLHUDSprite& s) { return {s.Position.x, s.Position.y}; }

// Eased from 0 to 1 as t goes from a to b.
float Along(double t, double a, double b) {
  // The clamp makes the hand rest outside a to b: it gives 0 before a and 1 after b. The two must
  // differ, as their difference is the divisor.
  const double x = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return static_cast<float>(x * x * (3.0 - 2.0 * x));
}

}  // namespace

const char* const TCoach::Words = "Перетащи «Вперёд» в Главную и нажми Пуск";

TCoach::TCoach(TGLBaseSceneObject& Parent, const TGameInterface& Panel, const THudLines& Lines)
    : FPanel(Panel),
      FRoot(Parent.AddNewChild<TGLDummyCube>()),
      FPlate(FRoot->AddNewChild<TGLHUDSprite>()),
      FCaption(FPlate->AddNewChild<TGLHUDText>()),
      FCarried(FRoot->AddNewChild<TGLHUDSprite>()),
      FHand(FRoot->AddNewChild<TGLHUDSprite>()),
      FPress(*FRoot, kPressColor, TPanelCues::RunningFrameWidth) {
  FRoot->Visible = false;
  FPlate->ModulateColor = kPlateColor;
  Lines.StyleLine(*FCaption);
  FCaption->ModulateColor = kWordsColor;
  FCaption->Text = Words;
  for (TGLHUDSprite* sprite : {FPlate, FCarried, FHand}) sprite->MaterialLibrary = Panel.MaterialLibrary();
  FHand->MaterialName = HandMaterial;
  FHand->Width = FHand->Height = kHandSize;
}

void TCoach::Start() {
  const TInterfaceArea* icons = FPanel.IconsArea();
  const TInterfaceButton* icon = nullptr;
  // Ends at the first move icon or at the first index without a button.
  for (int i = 0; icons && icons->Buttons(i) && !icon; ++i)
    if (icons->Buttons(i)->FCommand == ctMove) icon = icons->Buttons(i);
  const TInterfaceButton* slot = FPanel.MainArea() ? FPanel.MainArea()->Buttons(0) : nullptr;
  const TInterfaceButton* run = FPanel.RunButton();
  // Checked before anything is changed, so an incomplete panel leaves the coach as it was.
  if (!icon || !slot || !run || !FPanel.MaterialLibrary()) return;
  TGLMaterialLibrary* library = FPanel.MaterialLibrary();
  const std::string plain = THudLines::PlainMaterial(*library);
  FPlate->MaterialName = plain;
  FPress.SetMaterial(library, plain);
  FCarried->MaterialName = icon->FImageDrag;
  FCarried->Width = icon->Width;
  FCarried->Height = icon->Height;
  FIcon = CentreOf(*icon);
  FSlot = CentreOf(*slot);
  FRun = CentreOf(*run);
  THudLines::PlaceOnPlate(*FPlate, *FCaption, kCaptionBottom, kPadding);
  FActive = true;
  // Negative time is the wait: Progress shows nothing until the sum reaches zero.
  FTime = -FirstDelay;
  FRoot->Visible = false;
}

void TCoach::Stop() {
  FActive = false;
  FRoot->Visible = false;
}

void TCoach::Progress(double DeltaTime) {
  if (!FActive) return;
  FTime += DeltaTime;
  if (FTime < 0.0) return;
  // Keeps the overshoot, so a clock at 4.1 goes on at 0.1 and the rhythm does not drift.
  FTime = std::fmod(FTime, LoopTime);
  FRoot->Visible = true;
  Place();
}

// The hand's tip (the picture's top-left) points at the place; the carried icon hangs
// under it until it is left in the slot.
void TCoach::Place() {
  glm::vec2 at;
  if (FTime < RestAtSlot) {
    // At 1.1 s, midway between 0.5 and 1.7, the hand is halfway to the slot; from 1.7 to 2.2 it
    // rests there.
    at = FIcon + (FSlot - FIcon) * Along(FTime, RestAtIcon, CarryEnd);
  } else {
    at = FSlot + (FRun - FSlot) * Along(FTime, RestAtSlot, MoveToRunEnd);
  }
  // Sprites are placed by their centre, so half the hand's size is added to bring its top left
  // corner to the point.
  FHand->Position = {at.x + kHandSize / 2.0f, at.y + kHandSize / 2.0f, 0.0f};
  const glm::vec2 carried = FTime < CarryEnd ? at : FSlot;
  FCarried->Position = {carried.x, carried.y, 0.0f};
  FCarried->Visible = FTime < RestAtSlot;
  // The press: the frame blinks on the run button.
  const bool pressing = FTime >= MoveToRunEnd && std::fmod(FTime - MoveToRunEnd, 0.4) < 0.25;
  // The 0.8 s from 3.2 to 4.0 hold two periods of 0.4 s, each lit for its first 0.25 s.
  FPress.Place(pressing ? FPanel.RunButton() : nullptr);
}
