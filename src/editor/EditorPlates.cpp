/*
 * Builds captioned plates from scene sprites and texts and tells which pixels belong to them.
 * AddPlateButton only names its material, so AddMaterials has to fill the same library. The
 * rectangle computed there stays in the TPlateButton, where Contains tests clicks without asking
 * the scene.
 */
#include "editor/EditorPlates.h"

#include "engine/materials/GLMaterial.h"
#include "engine/fonts/GLBitmapFont.h"
#include "interface/HudLines.h"

namespace {
const glm::vec4 kButtonColor{0.29f, 0.353f, 0.47f, 0.97f};
const glm::vec4 kChosenColor{0.118f, 0.42f, 0.247f, 0.97f};
const glm::vec4 kPlateColor{0.07f, 0.09f, 0.15f, 0.93f};

void AddPlainMaterial(TGLMaterialLibrary& Library, const char* Name, const glm::vec4& Color) {
  // A material already under this name keeps its colour, so repeated calls add nothing.
  if (Library.Find(Name)) return;
  TGLLibMaterial& material = Library.Add(Name);
  material.Color = Color;
  material.Blending = TBlendingMode::bmTransparency;
  material.NoLighting = true;
}
}  // namespace

void EditorPlates::AddMaterials(TGLMaterialLibrary& Library) {
  AddPlainMaterial(Library, ButtonMaterial, kButtonColor);
  AddPlainMaterial(Library, ChosenMaterial, kChosenColor);
  AddPlainMaterial(Library, PlateMaterial, kPlateColor);
}

bool TPlateButton::Contains(int X, int Y) const {
  const float x = static_cast<float>(X), y = static_cast<float>(Y);
  // Right and Bottom are excluded, so plates that touch never both claim a pixel.
  return x >= Left && x < Right && y >= Top && y < Bottom;
}

void TPlateButton::SetChosen(bool Chosen) {
  Plate->MaterialName = Chosen ? EditorPlates::ChosenMaterial : EditorPlates::ButtonMaterial;
}

float PlateButtonWidth(const THudLines& Lines, const std::string& Caption) {
  return static_cast<float>(Lines.LineFont()->TextWidth(Caption)) + 2 * EditorPlates::Padding;
}

TPlateButton AddPlateButton(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library,
                            const THudLines& Lines, const std::string& Caption, float Left,
                            float Top, float Width) {
  using namespace EditorPlates;
  TPlateButton b;
  b.Caption = Caption;
  b.Plate = Parent.AddNewChild<TGLHUDSprite>();
  b.Plate->MaterialLibrary = &Library;
  b.Plate->MaterialName = ButtonMaterial;
  b.Text = b.Plate->AddNewChild<TGLHUDText>();
  Lines.StyleLine(*b.Text);
  b.Text->Text = Caption;
  // A caption 50 pixels wide gets 50 + 2 * 8 = 66.
  const float width = Width > 0.0f ? Width : PlateButtonWidth(Lines, Caption);
  b.Left = Left;
  b.Top = Top;
  b.Right = Left + width;
  b.Bottom = Top + ButtonHeight;
  b.Plate->Width = width;
  b.Plate->Height = ButtonHeight;
  // The sprite is placed by its centre: Left 6 and width 66 give x = 39.
  b.Plate->Position = {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, 0.0f};
  // Measured only after the style and caption are set, since the box's height centres the text
  // vertically.
  const THudBox box = THudLines::TextBox(*b.Text);
  b.Text->Position = {b.Left + Padding, b.Top + (ButtonHeight - (box.Bottom - box.Top)) / 2, 0.0f};
  return b;
}
