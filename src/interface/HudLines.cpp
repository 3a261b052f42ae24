/*
 * Supplies the shared fonts, outline and plain material for texts over the view, and measures and
 * places those texts. Measuring splits a text at its line breaks, takes the widest line and
 * multiplies the line count by the font's line height. PlaceOnPlate builds on those measurements,
 * so a text needs its font and words before it is placed.
 */
#include "interface/HudLines.h"

#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The family of the level line ("Tahoma"), every printable Windows-1251 code.
constexpr const char* kFamily = "Tahoma";
constexpr const char* kPlainMaterial = "HudPlain";
// Code 152 is left out because Windows-1251 assigns no character to it.
const std::vector<std::pair<int, int>> kRanges{{32, 151}, {153, 255}};

// "\r" breaks lines, as the renderer lays texts out; a "\n" after it belongs to it.
std::vector<std::string> Lines(const std::string& text) {
  // Starts with one line, so an empty text still counts as one and a trailing break adds an empty
  // line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

const glm::vec4 THudLines::OutlineColor{0.04f, 0.05f, 0.09f, 1.0f};

bool THudBox::Overlaps(const THudBox& Other) const {
  if (Empty() || Other.Empty()) return false;
  return Left < Other.Right && Other.Left < Right && Top < Other.Bottom && Other.Top < Bottom;
}

THudLines::THudLines()
    : FLineFont(std::make_unique<TGLBitmapFont>(kFamily, LinePixelHeight, false, kRanges)),
      FBigFont(std::make_unique<TGLBitmapFont>(kFamily, BigPixelHeight, true, kRanges)) {}

THudLines::~THudLines() = default;

// The text gets a bare pointer to a font owned here, so this object must outlive the texts it
// styles.
void THudLines::StyleLine(TGLHUDText& Text) const {
  Text.BitmapFont = FLineFont.get();
  Text.OutlineColor = OutlineColor;
}

void THudLines::StyleBig(TGLHUDText& Text) const {
  Text.BitmapFont = FBigFont.get();
  Text.OutlineColor = OutlineColor;
}

const char* THudLines::PlainMaterial(TGLMaterialLibrary& Library) {
  // Looked up by name first, so repeated calls share one material in each library.
  if (!Library.Find(kPlainMaterial)) {
    TGLLibMaterial& plain = Library.Add(kPlainMaterial);
    plain.Color = {1.0f, 1.0f, 1.0f, 1.0f};
    plain.NoLighting = true;
  }
  return kPlainMaterial;
}

float THudLines::TextWidth(const TGLHUDText& Text) {
  if (!Text.BitmapFont) return 0.0f;
  int widest = 0;
  for (const std::string& line : Lines(Text.Text))
    widest = std::max(widest, Text.BitmapFont->TextWidth(line));
  return static_cast<float>(widest);
}

void THudLines::PlaceOnPlate(TGLHUDSprite& Plate, TGLHUDText& Text, float Bottom,
                             float Padding) {
  const float width = TextWidth(Text) + 2.0f * Padding;
  // Only the box's height is used, so the text's earlier position does not matter.
  const THudBox box = TextBox(Text);
  const float height = box.Bottom - box.Top + 2.0f * Padding;
  Plate.Width = width;
  Plate.Height = height;
  // The plate is placed by its centre, the text by its top left corner. With a box 24 high, Bottom
  // 440 and Padding 6, the plate is 36 high, its centre is at y 422 and the text starts at y 410.
  Plate.Position = {kViewWidth / 2.0f, Bottom - height / 2.0f, 0.0f};
  Text.Position = {(kViewWidth - width) / 2.0f + Padding, Bottom - height + Padding, 0.0f};
}

THudBox THudLines::TextBox(const TGLHUDText& Text) {
  if (Text.Text.empty() || !Text.BitmapFont) return {};
  // A fully transparent outline adds nothing to the box.
  const float outline = Text.OutlineColor.a > 0.0f ? OutlineWidth : 0.0f;
  const float height =
      static_cast<float>(Lines(Text.Text).size()) * static_cast<float>(Text.BitmapFont->LineHeight());
  return {Text.Position.x - outline, Text.Position.y - outline,
          Text.Position.x + TextWidth(Text) + outline, Text.Position.y + height + outline};
}
