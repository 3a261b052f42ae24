/*
 * Builds the page as a tree of HUD objects: Show makes the group, hangs a sprite the size of the
 * view in it, and puts the texts and icons under that sprite. AddSection stacks rows downwards and
 * hands back the Y it reached, which Show keeps per column so that sections follow one another.
 * Hide frees the group and the tree with it, while the fonts stay with the screen object and serve
 * the next Show.
 */
#include "menu/HelpScreen.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "interface/OverlayGroup.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kFamily = "Tahoma";
const std::vector<std::pair<int, int>> kRanges{{32, 151}, {153, 255}};
constexpr int kHeadingPixelHeight = 20;

constexpr float kTitleTop = 12.0f;
constexpr float kColumnsTop = 58.0f;
constexpr float kColumnLeft[] = {24.0f, 478.0f};
constexpr float kRowGap = 4.0f;
constexpr float kSectionGap = 14.0f;
constexpr float kIconGap = 10.0f;
constexpr float kFooterBottom = 12.0f;

}  // namespace

// White and yellow on the darkest navy: 17:1 and 14:1.
const glm::vec4 THelpScreen::PageColor{0.06f, 0.08f, 0.14f, 1.0f};
const glm::vec4 THelpScreen::TextColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 THelpScreen::TitleColor{1.0f, 0.86f, 0.3f, 1.0f};

THelpScreen::THelpScreen(TGLScene* Scene, TGLMaterialLibrary* Library)
    : FScene(Scene),
      FLibrary(Library),
      FLineFont(std::make_unique<TGLBitmapFont>(kFamily, THudLines::LinePixelHeight, false, kRanges)),
      FHeadingFont(std::make_unique<TGLBitmapFont>(kFamily, kHeadingPixelHeight, true, kRanges)),
      FTitleFont(std::make_unique<TGLBitmapFont>(kFamily, THudLines::BigPixelHeight, true, kRanges)) {}

// The body runs before the members are destroyed, so the texts are gone before the fonts they
// point to.
THelpScreen::~THelpScreen() { Hide(); }

void THelpScreen::Show(const THelpContent& Content) {
  // A second Show replaces the page instead of stacking another group over it.
  Hide();
  FGroup = AddOverlayGroup(*FScene, "dcHelp");
  FPage = FGroup->AddNewChild<TGLHUDSprite>();
  FPage->MaterialLibrary = FLibrary;
  FPage->MaterialName = THudLines::PlainMaterial(*FLibrary);
  FPage->ModulateColor = PageColor;
  FPage->Width = static_cast<float>(kViewWidth);
  FPage->Height = static_cast<float>(kViewHeight);
  // A sprite is placed by its centre, a text by its top left corner.
  FPage->Position = {kViewWidth / 2.0f, kViewHeight / 2.0f, 0.0f};
  TGLHUDText* title = AddText(Content.Title, 0.0f, kTitleTop, FTitleFont.get(), TitleColor);
  // The width is measured on the finished text, so the title is made at X 0 and then moved to the
  // middle; the footer is centred the same way.
  title->Position.x = (kViewWidth - THudLines::TextWidth(*title)) / 2.0f;
  float bottom[] = {kColumnsTop, kColumnsTop};
  for (const THelpSection& section : Content.Sections) {
    // Column indexes two arrays of two, so it is clamped: -1 goes left, 5 goes right.
    const int column = std::clamp(section.Column, 0, 1);
    // The returned Y includes the kRowGap after the last row, so sections stand 4 + 14 = 18 apart.
    bottom[column] = AddSection(section, kColumnLeft[column], bottom[column]) + kSectionGap;
  }
  TGLHUDText* footer = AddText(Content.Footer, 0.0f, 0.0f, FLineFont.get(), TitleColor);
  footer->Position = {(kViewWidth - THudLines::TextWidth(*footer)) / 2.0f,
                      kViewHeight - kFooterBottom - FLineFont->LineHeight(), 0.0f};
}

void THelpScreen::Hide() {
  if (!FGroup) return;
  FGroup->Parent()->FreeChild(FGroup);
  FGroup = nullptr;
  FPage = nullptr;
}

TGLHUDText* THelpScreen::AddText(const std::string& Text, float X, float Y, TGLBitmapFont* Font,
                                 const glm::vec4& Color) {
  auto* text = FPage->AddNewChild<TGLHUDText>();
  text->Text = Text;
  text->BitmapFont = Font;
  text->ModulateColor = Color;
  text->Position = {X, Y, 0.0f};
  return text;
}

// The heading, then a row per line: an icon centred on its text where it has one. Returns
// the bottom of the section.
float THelpScreen::AddSection(const THelpSection& Section, float X, float Y) {
  AddText(Section.Title, X, Y, FHeadingFont.get(), TitleColor);
  Y += static_cast<float>(FHeadingFont->LineHeight()) + kRowGap;
  const float line = static_cast<float>(FLineFont->LineHeight());
  for (const THelpRow& row : Section.Rows) {
    // With an icon the row is 34 high whatever the font: for a line height of 16 the text starts
    // (34 - 16) / 2 = 9 below the row's top, and the next row 38 below it.
    const float height = row.Picture.empty() ? line : IconSize;
    float textX = X;
    if (!row.Picture.empty()) {
      auto* icon = FPage->AddNewChild<TGLHUDSprite>();
      icon->MaterialLibrary = FLibrary;
      icon->MaterialName = row.Picture;
      icon->Width = icon->Height = IconSize;
      icon->Position = {X + IconSize / 2.0f, Y + IconSize / 2.0f, 0.0f};
      textX += IconSize + kIconGap;
    }
    AddText(row.Text, textX, Y + (height - line) / 2.0f, FLineFont.get(), TextColor);
    Y += height + kRowGap;
  }
  return Y;
}
