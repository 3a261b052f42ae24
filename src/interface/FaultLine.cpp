#include "interface/FaultLine.h"

#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "interface/uGameInterface.h"

namespace {

// Over the board above the panel (which starts at y 449), where the coach speaks.
constexpr float kBottom = 440.0f;
constexpr float kPadding = 6.0f;
// Opaque, so that the words keep their contrast whatever the board shows behind them; a
// warm light red that says "not yet" without alarm.
const glm::vec4 kPlateColor{0.06f, 0.07f, 0.10f, 1.0f};
const glm::vec4 kWordsColor{1.0f, 0.62f, 0.52f, 1.0f};

}  // namespace

TFaultLine::TFaultLine(TGameInterface& Panel) : FPanel(Panel) {
  TGLHUDText* count = Panel.CountText();
  if (!count) return;
  FPlate = count->AddNewChild<TGLHUDSprite>();
  FPlate->ModulateColor = kPlateColor;
  FPlate->MaterialLibrary = Panel.MaterialLibrary();
  FPlate->Visible = false;
  FText = FPlate->AddNewChild<TGLHUDText>();
  Panel.HudLines()->StyleLine(*FText);
  FText->ModulateColor = kWordsColor;
}

void TFaultLine::Show(const std::string& Text) {
  if (!FPlate) return;
  FText->Text = Text;
  FPlate->Visible = !Text.empty();
  if (Text.empty()) return;
  FPlate->MaterialName = THudLines::PlainMaterial(*FPanel.MaterialLibrary());
  THudLines::PlaceOnPlate(*FPlate, *FText, kBottom, kPadding);
}

bool TFaultLine::Shown() const { return FPlate && FPlate->Visible; }
