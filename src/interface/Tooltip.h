// A tooltip: a short text on an opaque plate that appears when the pointer has rested on
// one thing for HoverDelay seconds of frame time, below it (or beside it), kept inside the
// view. The panel and the menu each keep one; they say what is under the pointer, the
// tooltip counts the time and places the plate.
#pragma once

#include "engine/scene/GLScene.h"
#include "interface/HudLines.h"

#include <memory>
#include <string>

class TGLBitmapFont;

class TTooltip {
 public:
  static constexpr double HoverDelay = 0.6;
  static constexpr float Padding = 6.0f;
  static constexpr float Gap = 6.0f;     // between the thing and the plate
  static constexpr float Margin = 4.0f;  // between the plate and the view's edges
  static const glm::vec4 PlateColor;
  static const glm::vec4 TextColor;

  enum class TPlace { Below, Beside };

  // Parent (not owned) carries the plate as its last child, the plate and text are owned
  // through the tree; Library must outlive the tooltip.
  TTooltip(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library);
  ~TTooltip();
  TTooltip(const TTooltip&) = delete;
  TTooltip& operator=(const TTooltip&) = delete;

  // The pointer rests on Target (any address that tells one thing from another), whose
  // rectangle is Around. A new target starts the wait again; the same one goes on
  // waiting. A null target or an empty text is Leave.
  void Hover(const void* Target, const std::string& Text, const THudBox& Around,
             TPlace Place = TPlace::Below);
  // Nothing under the pointer: the plate goes and the wait ends.
  void Leave();
  // A press: the plate goes and stays away until the pointer reaches another target.
  void Dismiss();
  void Progress(double DeltaTime);

  bool Shown() const { return FPlate->Visible; }
  const std::string& Text() const { return FText->Text; }
  TGLHUDSprite* Plate() const { return FPlate; }
  TGLHUDText* TextObject() const { return FText; }
  TGLBitmapFont* Font() const { return FFont.get(); }

 private:
  void Appear();

  TGLMaterialLibrary* FLibrary;  // not owned
  std::unique_ptr<TGLBitmapFont> FFont;
  TGLHUDSprite* FPlate;
  TGLHUDText* FText;
  const void* FTarget = nullptr;  // not owned; only compared
  THudBox FAround;
  TPlace FPlace = TPlace::Below;
  double FWaited = 0.0;
  bool FDismissed = false;
};
