// The editor's buttons and plates: dark plates under white text, readable whatever lies
// behind them (6.9:1 on a button, 6.4:1 on the chosen one, over 15:1 on a line's plate).
// The band over the view and the list of saved levels are built of them.
#pragma once

#include "engine/scene/GLScene.h"

#include <string>

class TGLMaterialLibrary;
class THudLines;

namespace EditorPlates {
constexpr const char* ButtonMaterial = "EditorButton";
constexpr const char* ChosenMaterial = "EditorTool";  // the chosen tool, the level being edited
constexpr const char* PlateMaterial = "EditorPlate";
constexpr float Margin = 6.0f, Gap = 4.0f, Padding = 8.0f, ButtonHeight = 28.0f;
constexpr float RowPitch = ButtonHeight + Gap;

// The three materials, added to Library the first time.
void AddMaterials(TGLMaterialLibrary& Library);
}  // namespace EditorPlates

// A caption on a plate, clicked anywhere on the plate; in view pixels.
struct TPlateButton {
  std::string Caption;
  TGLHUDSprite* Plate = nullptr;  // owned through the scene tree, and the text by the plate
  TGLHUDText* Text = nullptr;
  float Left = 0, Top = 0, Right = 0, Bottom = 0;

  bool Contains(int X, int Y) const;
  void SetChosen(bool Chosen);
};

// The width of a button that fits its caption.
float PlateButtonWidth(const THudLines& Lines, const std::string& Caption);

// A button added to Parent with its top left corner there, as wide as Width or, when that
// is 0, as its caption needs.
TPlateButton AddPlateButton(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library,
                            const THudLines& Lines, const std::string& Caption, float Left,
                            float Top, float Width = 0.0f);
