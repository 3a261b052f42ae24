// The tooltip alone: where its plate goes for things anywhere on the view, and whether it
// reads (letters, contrast, an opaque plate).
#include "interface/Tooltip.h"

#include "engine/GlyphHeight.h"
#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLSceneViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Position is the sprite's centre, so half the size goes to either side: a sprite 100 wide at x =
// 420 spans 370 to 470.
THudBox PlateBox(const TGLHUDSprite& s) {
  return {s.Position.x - s.Width / 2, s.Position.y - s.Height / 2, s.Position.x + s.Width / 2,
          s.Position.y + s.Height / 2};
}

// Place is what the caller asks for and Side is what must come out. They differ when the asked
// side has no room, as in AtTheBottomGoesAbove.
struct TPlaceCase {
  const char* Name;
  THudBox Around;
  TTooltip::TPlace Place;
  const char* Text;
  // Where the plate must stand against the thing: below, above, or right of it.
  enum { Below, Above, Right } Side;
};

// Boxes are left, top, right, bottom in view pixels. The \r characters break a text into lines, so
// the last case, with two of them, makes a plate three lines tall.
const TPlaceCase kPlaces[] = {
    {"Middle", {400, 300, 440, 340}, TTooltip::TPlace::Below, "Пауза (Пробел)", TPlaceCase::Below},
    {"AtTheBottomGoesAbove", {400, 590, 440, 625}, TTooltip::TPlace::Below, "Меню", TPlaceCase::Above},
    {"AtTheRightEdge", {880, 100, 916, 130}, TTooltip::TPlace::Below,
     "Скорость: x1, x2, x4 (клавиши + и -)", TPlaceCase::Below},
    {"AtTheLeftEdge", {0, 100, 20, 130}, TTooltip::TPlace::Below,
     "Вперёд — шаг на соседнюю клетку той же высоты", TPlaceCase::Below},
    {"BesideAColumn", {300, 200, 600, 260}, TTooltip::TPlace::Beside, "Новая игра", TPlaceCase::Right},
    {"ThreeLinesAtTheTopRight", {800, 8, 906, 30}, TTooltip::TPlace::Below,
     "Ячейка — одно место в программе; вызов функции занимает одну ячейку.\r"
     "Команды — сколько шагов сделает робот.\rУложись в цель.",
     TPlaceCase::Below},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the bytes of the struct.
void PrintTo(const TPlaceCase& c, std::ostream* out) { *out << c.Name; }

class TTooltipPlace : public ::testing::TestWithParam<TPlaceCase> {
 protected:
  TGLScene FScene;
  TGLMaterialLibrary FLibrary;
};

TEST_P(TTooltipPlace, StaysInsideTheViewAndOffTheThing) {
  const TPlaceCase& c = GetParam();
  TTooltip tip(FScene.Objects(), &FLibrary);
  // The address of the case serves as the identity of the hovered thing. Hover starts the wait,
  // and Progress with the full delay ends it.
  tip.Hover(&c, c.Text, c.Around, c.Place);
  tip.Progress(TTooltip::HoverDelay);
  // An assertion that ends the test, because the lines below dereference the plate and the text
  // object.
  ASSERT_TRUE(tip.Shown());
  const THudBox plate = PlateBox(*tip.Plate());
  const THudBox text = THudLines::TextBox(*tip.TextObject());
  EXPECT_GE(plate.Left, TTooltip::Margin);
  EXPECT_GE(plate.Top, TTooltip::Margin);
  EXPECT_LE(plate.Right, kViewWidth - TTooltip::Margin);
  EXPECT_LE(plate.Bottom, kViewHeight - TTooltip::Margin);
  // Measured from the text as laid out, so a plate that was moved to stay in the view without its
  // text would fail here.
  EXPECT_FLOAT_EQ(text.Left - plate.Left, TTooltip::Padding);
  EXPECT_FLOAT_EQ(text.Top - plate.Top, TTooltip::Padding);
  EXPECT_FALSE(plate.Overlaps(c.Around));
  // The overlap check above would pass at any distance. This pins the plate to exactly one Gap
  // from the expected side.
  switch (c.Side) {
    case TPlaceCase::Below: EXPECT_FLOAT_EQ(plate.Top, c.Around.Bottom + TTooltip::Gap); break;
    case TPlaceCase::Above: EXPECT_FLOAT_EQ(plate.Bottom, c.Around.Top - TTooltip::Gap); break;
    case TPlaceCase::Right: EXPECT_FLOAT_EQ(plate.Left, c.Around.Right + TTooltip::Gap); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, TTooltipPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.Name); });

// WCAG's relative luminance of a colour given in 0..1 sRGB.
double Luminance(const glm::vec4& c) {
  // Undoes the sRGB curve, which is linear near black and a power above. 0 stays 0 and 1 stays 1,
  // so white has luminance 1 and black 0.
  const auto channel = [](float v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

TEST(TTooltip, ReadsAtAGlance) {
  TGLScene scene;
  TGLMaterialLibrary library;
  TTooltip tip(scene.Objects(), &library);
  const double light = Luminance(TTooltip::TextColor), dark = Luminance(TTooltip::PlateColor);
  // The lighter colour goes on top of the ratio, so the text has to be the light one: swapped
  // colours would give less than 1. White on black gives 1.05 / 0.05 = 21.
  EXPECT_GE((light + 0.05) / (dark + 0.05), 4.5);
  // Capitals of at least 12 pixels, counted on the rasterised glyph.
  EXPECT_GE(CapitalHeight(*tip.Font()), 12);
  // An opaque plate: its material and its tint.
  tip.Hover(&tip, "Шаг", {10, 10, 40, 40});
  tip.Progress(TTooltip::HoverDelay);
  ASSERT_TRUE(tip.Shown());
  const TGLLibMaterial* plate = library.Find(tip.Plate()->MaterialName);
  ASSERT_NE(plate, nullptr);
  // Both this and the alpha below are needed, as either the blending mode or the tint could let
  // the view show through.
  EXPECT_EQ(plate->Blending, TBlendingMode::bmOpaque);
  EXPECT_EQ(tip.Plate()->ModulateColor.a, 1.0f);
}

// A text that changes while the pointer rests (the targets once found) shows as it is now,
// and the plate fits it.
TEST(TTooltip, FollowsItsTextOnTheSameTarget) {
  TGLScene scene;
  TGLMaterialLibrary library;
  TTooltip tip(scene.Objects(), &library);
  // Its address tells targets apart; the value is never read.
  const int target = 0;
  tip.Hover(&target, "Цель: ищу...", {400, 10, 500, 30});
  tip.Progress(TTooltip::HoverDelay / 2);
  // The new text must not restart the wait: half the delay before it and half after add up to the
  // whole, and the tooltip shows.
  tip.Hover(&target, "Цель: 3 команды", {400, 10, 500, 30});
  EXPECT_FALSE(tip.Shown());
  tip.Progress(TTooltip::HoverDelay / 2);
  ASSERT_TRUE(tip.Shown());
  const float before = tip.Plate()->Width;
  // No Progress follows, so a tooltip already shown must take the new text and resize its plate
  // within Hover itself.
  tip.Hover(&target, "Цель: 3 команды, а это длинная строка", {400, 10, 500, 30});
  EXPECT_EQ(tip.Text(), "Цель: 3 команды, а это длинная строка");
  EXPECT_GT(tip.Plate()->Width, before);
}

}  // namespace
