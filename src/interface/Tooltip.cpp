#include "interface/Tooltip.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/scene/GLSceneViewer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The level line's family at the line size: capitals 13 pixels high.
constexpr const char* kFamily = "Tahoma";
const std::vector<std::pair<int, int>> kRanges{{32, 151}, {153, 255}};

}  // namespace

// White on near-black: about 18:1.
const glm::vec4 TTooltip::PlateColor{0.06f, 0.07f, 0.10f, 1.0f};
const glm::vec4 TTooltip::TextColor{1.0f, 1.0f, 1.0f, 1.0f};

TTooltip::TTooltip(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library)
    : FLibrary(Library),
      FFont(std::make_unique<TGLBitmapFont>(kFamily, THudLines::LinePixelHeight, false, kRanges)),
      FPlate(Parent.AddNewChild<TGLHUDSprite>()),
      FText(FPlate->AddNewChild<TGLHUDText>()) {
  FPlate->ModulateColor = PlateColor;
  FPlate->Visible = false;
  FText->BitmapFont = FFont.get();
  FText->ModulateColor = TextColor;
}

// The plate and its text belong to the tree and go with it; the text must not outlive the
// font, which the owner's tree frees first.
TTooltip::~TTooltip() = default;

void TTooltip::Hover(const void* Target, const std::string& Text, const THudBox& Around,
                     TPlace Place) {
  if (!Target || Text.empty()) {
    Leave();
    return;
  }
  if (Target == FTarget) {
    // A text that changes meanwhile (the targets once found) is shown as it is now.
    if (Text == FText->Text) return;
    FText->Text = Text;
    if (Shown()) Appear();
    return;
  }
  Leave();
  FTarget = Target;
  FText->Text = Text;
  FAround = Around;
  FPlace = Place;
}

void TTooltip::Leave() {
  FTarget = nullptr;
  FWaited = 0.0;
  FDismissed = false;
  FPlate->Visible = false;
}

void TTooltip::Dismiss() {
  FDismissed = true;
  FPlate->Visible = false;
}

void TTooltip::Progress(double DeltaTime) {
  if (!FTarget || FDismissed || Shown()) return;
  FWaited += DeltaTime;
  if (FWaited >= HoverDelay) Appear();
}

// Below the thing, centred on it; above it where the view ends below. Beside: to its
// right, centred on its height. Then moved inside the view.
void TTooltip::Appear() {
  if (FLibrary) {
    FPlate->MaterialLibrary = FLibrary;
    FPlate->MaterialName = THudLines::PlainMaterial(*FLibrary);
  }
  FText->Position = {};
  const THudBox text = THudLines::TextBox(*FText);
  const float width = text.Right - text.Left + 2.0f * Padding;
  const float height = text.Bottom - text.Top + 2.0f * Padding;
  float left, top;
  if (FPlace == TPlace::Beside) {
    left = FAround.Right + Gap;
    top = (FAround.Top + FAround.Bottom - height) / 2.0f;
  } else {
    left = (FAround.Left + FAround.Right - width) / 2.0f;
    top = FAround.Bottom + Gap;
    if (top + height > kViewHeight - Margin) top = FAround.Top - Gap - height;
  }
  left = std::clamp(left, Margin, std::max(Margin, kViewWidth - Margin - width));
  top = std::clamp(top, Margin, std::max(Margin, kViewHeight - Margin - height));
  FPlate->Width = width;
  FPlate->Height = height;
  FPlate->Position = {left + width / 2.0f, top + height / 2.0f, 0.0f};
  FText->Position = {left + Padding, top + Padding, 0.0f};
  FPlate->Visible = true;
}
