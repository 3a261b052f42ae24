#include "game/LampsLine.h"

#include "interface/uGameInterface.h"
#include "platform/Text.h"

namespace {

// Between the frame rate and the level text, clear of the banner in the middle; a light
// red, outlined, that tells it apart from the banner's yellow.
const glm::vec3 kLinePosition{10.0f, 40.0f, 0.0f};
const glm::vec4 kLineColor{1.0f, 0.55f, 0.45f, 1.0f};

// "из 1 лампы", "из 21 лампы", "из 3 ламп": the genitive after "из".
const char* LampsWord(int total) { return WordForm(total, "лампы", "ламп", "ламп"); }

}  // namespace

TLampsLine::TLampsLine(TGameInterface& Panel) {
  TGLHUDText* count = Panel.CountText();
  if (!count) return;
  FText = count->AddNewChild<TGLHUDText>();
  Panel.HudLines()->StyleLine(*FText);
  FText->Position = kLinePosition;
  FText->ModulateColor = kLineColor;
  FText->Visible = false;
}

void TLampsLine::Show(int Lit, int Total) {
  if (!FText) return;
  FText->Text = LampsText(Lit, Total);
  FText->Visible = true;
}

void TLampsLine::Hide() {
  if (!FText) return;
  FText->Text.clear();
  FText->Visible = false;
}

bool TLampsLine::Shown() const { return FText && FText->Visible; }

std::string TLampsLine::LampsText(int Lit, int Total) {
  return Format("Горит %d из %d %s", Lit, Total, LampsWord(Total));
}
