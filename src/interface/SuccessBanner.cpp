/*
 * Builds a hidden plate with its title, stars and text lines once, then only changes their texts,
 * pictures and places. Show, ShowLine and ShowResult each store their part and call Arrange, which
 * works out the whole layout again from the texts and FStarsShown. For a new success Show must
 * come first: it clears what the other two set, and it alone makes the plate visible.
 */
#include "interface/SuccessBanner.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "platform/Paths.h"
#include "platform/WarningLog.h"

#include <algorithm>

namespace {

// Centred above the panel (which starts at y 449), below the level text at the top left.
constexpr float kCentreX = kViewWidth / 2.0f;
constexpr float kTop = 134.0f;
constexpr float kPadding = 12.0f;
constexpr float kGap = 4.0f;
constexpr float kMinWidth = 360.0f;
constexpr float kStarSize = 40.0f;
constexpr float kStarPitch = 48.0f;
// A dark plate, nearly opaque, so that the yellow and white lines keep their contrast
// whatever the board behind shows.
constexpr const char* kPlateMaterial = "SuccessPlate";
const glm::vec4 kPlateColor{0.07f, 0.09f, 0.15f, 0.93f};
const glm::vec4 kTitleColor{1.0f, 0.9f, 0.3f, 1.0f};
const glm::vec4 kResultColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kNewBestColor{0.55f, 1.0f, 0.5f, 1.0f};

// A text's Position is its top left corner, so half its measured width is taken off the centre;
// the text must be set before this is called.
void PlaceCentred(TGLHUDText& text, float top) {
  text.Position = {kCentreX - THudLines::TextWidth(text) / 2.0f, top, 0.0f};
}

float Height(const TGLHUDText& text) {
  const THudBox box = THudLines::TextBox(text);
  return box.Bottom - box.Top;
}

}  // namespace

const char* const TSuccessBanner::NewBestText = "Новый рекорд!";

TSuccessBanner::TSuccessBanner(TGLBaseSceneObject& Parent, TGLMaterialLibrary* Library,
                               const THudLines& Lines)
    : FLibrary(Library), FLines(Lines) {
  FPlate = Parent.AddNewChild<TGLHUDSprite>();
  FPlate->MaterialLibrary = FLibrary;
  FPlate->MaterialName = kPlateMaterial;
  FPlate->Visible = false;
  FTitle = AddText(kTitleColor, true);
  FTitle->Visible = false;
  for (TGLHUDSprite*& star : FStars) {
    star = FPlate->AddNewChild<TGLHUDSprite>();
    star->MaterialLibrary = FLibrary;
    star->Width = star->Height = kStarSize;
    star->Visible = false;
  }
  FLine = AddText(kTitleColor, false);
  FResult = AddText(kResultColor, false);
  FNewBest = AddText(kNewBestColor, false);
}

TGLHUDText* TSuccessBanner::AddText(const glm::vec4& Color, bool Big) {
  auto* text = FPlate->AddNewChild<TGLHUDText>();
  if (Big)
    FLines.StyleBig(*text);
  else
    FLines.StyleLine(*text);
  text->ModulateColor = Color;
  return text;
}

// The star pictures are the panel's: pixel art, shown as drawn with their own alpha.
std::string TSuccessBanner::StarMaterial(const char* Image) {
  // A picture the library already holds is used with the settings it has, and the file is not
  // looked for.
  if (FLibrary->Find(Image)) return Image;
  const std::string file = DataPath(std::string("gui\\interface\\") + Image);
  TGLLibMaterial* material = FileExists(file) ? FLibrary->AddTextureMaterial(Image, file) : nullptr;
  if (!material) {
    WarningLog::Warn(file, "not found or unreadable; the banner shows no stars");
    return "";
  }
  material->NoLighting = true;
  material->Blending = TBlendingMode::bmTransparency;
  material->TextureMode = TTextureMode::tmReplace;
  return Image;
}

void TSuccessBanner::LoadMaterials() {
  if (FMaterialsLoaded || !FLibrary) return;
  // Set before the loading, so that a missing picture is looked for and reported once, not at each
  // Show.
  FMaterialsLoaded = true;
  if (!FLibrary->Find(kPlateMaterial)) {
    TGLLibMaterial& plate = FLibrary->Add(kPlateMaterial);
    plate.Color = kPlateColor;
    plate.Blending = TBlendingMode::bmTransparency;
    plate.NoLighting = true;
  }
  FFullStar = StarMaterial(FullStarImage);
  FEmptyStar = StarMaterial(EmptyStarImage);
}

void TSuccessBanner::Show(const std::string& Title) {
  if (!Title.empty()) LoadMaterials();
  FTitle->Text = Title;
  FTitle->Visible = !Title.empty();
  FPlate->Visible = FTitle->Visible;
  FLine->Text.clear();
  FResult->Text.clear();
  FNewBest->Text.clear();
  FStarsShown = 0;
  Arrange();
}

void TSuccessBanner::ShowLine(const std::string& Text) {
  FLine->Text = Text;
  Arrange();
}

void TSuccessBanner::ShowResult(int Stars, const std::string& Result, bool NewBest) {
  // A count out of range is cut: 5 becomes 3, and -1 becomes 0, which hides the stars.
  FStarsShown = std::clamp(Stars, 0, MostStars);
  FResult->Text = Result;
  FNewBest->Text = NewBest ? NewBestText : "";
  Arrange();
}

// Top to bottom: the title, the stars, the stars line, the result, the new best; the plate
// round them all. Lines left empty take no room.
void TSuccessBanner::Arrange() {
  // y is the top of the next row. For a title 30 high it starts at 134 + 12 = 146 and goes on to
  // 146 + 30 + 4 = 180.
  float y = kTop + kPadding, widest = 0.0f;
  PlaceCentred(*FTitle, y);
  y += Height(*FTitle) + kGap;
  widest = std::max(widest, THudLines::TextWidth(*FTitle));
  for (int i = 0; i < MostStars; ++i) {
    FStars[i]->Visible = FStarsShown > 0;
    FStars[i]->MaterialName = i < FStarsShown ? FFullStar : FEmptyStar;
    // A sprite's Position is its centre, unlike a text's. The offsets -48, 0 and 48 centre the row
    // for exactly three stars; another MostStars needs another offset than i - 1.
    FStars[i]->Position = {kCentreX + (i - 1) * kStarPitch, y + kStarSize / 2.0f, 0.0f};
  }
  if (FStarsShown > 0) y += kStarSize + kGap;
  for (TGLHUDText* text : {FLine, FResult, FNewBest}) {
    if (text->Text.empty()) continue;
    PlaceCentred(*text, y);
    y += Height(*text) + kGap;
    widest = std::max(widest, THudLines::TextWidth(*text));
  }
  // The last row's gap is taken back before the bottom padding: with only a title 30 high, 180 - 4
  // + 12 - 134 = 54, which is 12 + 30 + 12.
  const float height = y - kGap + kPadding - kTop;
  FPlate->Width = std::max(kMinWidth, widest + 2.0f * kPadding);
  FPlate->Height = height;
  FPlate->Position = {kCentreX, kTop + height / 2.0f, 0.0f};
}
