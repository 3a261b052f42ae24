// Bitmap fonts from system fonts: every printable Windows-1251 character gets a glyph,
// Cyrillic included; the atlas is white with the coverage in alpha and its cells do not
// overlap; ranges limit the glyphs; a machine without fonts gives an empty font.
#include "engine/fonts/GLBitmapFont.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Inclusive byte ranges of the code page, not Unicode code points. Byte 152 is left out because
// Windows-1251 assigns it no character.
const std::vector<std::pair<int, int>> kPrintable{{32, 151}, {153, 255}};

// The sum of a glyph cell's alpha.
int Coverage(const TImage& atlas, const TGLGlyph& g) {
  // The atlas has four bytes a pixel with alpha last. In an atlas 64 wide, a cell at (10, 2)
  // starts at (2 * 64 + 10) * 4 + 3 = 555. A glyph with an empty cell gives 0.
  int sum = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      sum += atlas.Pixels[(static_cast<size_t>(g.AtlasY + y) * atlas.Width + g.AtlasX + x) * 4 + 3];
  return sum;
}

class FontFamily : public ::testing::TestWithParam<std::tuple<const char*, int, bool>> {};

TEST_P(FontFamily, CoversEveryPrintableCharacterOfTheCodePage) {
  const auto [family, pixels, bold] = GetParam();
  TGLBitmapFont font(family, pixels, bold, kPrintable);
  for (const auto& [first, last] : kPrintable)
    for (int b = first; b <= last; ++b) {
      if (b == 127) continue;  // DEL: a control character, nothing to draw
      // Glyphs are looked up by code point, so the byte has to be converted first: byte 192 is
      // U+0410, the Cyrillic А.
      const char32_t c = Cp1251ToCodePoint(static_cast<unsigned char>(b));
      EXPECT_NE(font.Glyph(c), nullptr) << "byte " << b;
    }
  // For 11 pixels the line must be 11 to 22 high: never less than the size asked for, and not more
  // than double.
  EXPECT_GE(font.LineHeight(), pixels);
  EXPECT_LE(font.LineHeight(), 2 * pixels);
}

TEST_P(FontFamily, CyrillicWordsHaveInkAndWidth) {
  const auto [family, pixels, bold] = GetParam();
  TGLBitmapFont font(family, pixels, bold, kPrintable);
  const TImage& atlas = font.Atlas();
  for (const char32_t c : Utf8ToCodePoints("Уровень: 12 Всего команд")) {
    const TGLGlyph* g = font.Glyph(c);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->Advance, 0);
    // A space must move the pen but has nothing to draw, so only its advance is checked.
    if (c != U' ') {
      EXPECT_GT(Coverage(atlas, *g), 0) << "code point " << uint32_t(c);
    }
  }
  const int word = font.TextWidth("Уровень");
  // Seven letters must average more than a third of the pixel size: at 11 pixels, 77 / 3 gives 25,
  // so the word needs at least 26.
  EXPECT_GT(word, 7 * pixels / 3);
  // Width is the plain sum of advances. Kerning or padding at the ends of a string would break
  // this equality.
  EXPECT_EQ(font.TextWidth("Уровень Уровень"), 2 * word + font.Glyph(U' ')->Advance);
  EXPECT_EQ(font.TextWidth(""), 0);
}

INSTANTIATE_TEST_SUITE_P(GameFonts, FontFamily,
                         ::testing::Values(std::make_tuple("Tahoma", 11, false),
                                           std::make_tuple("Times New Roman", 11, true)));

TEST(BitmapFont, AtlasIsWhiteWithCellsInsideAndApart) {
  TGLBitmapFont font("Tahoma", 11, false, kPrintable);
  const TImage& atlas = font.Atlas();
  ASSERT_GT(atlas.Width, 0);
  ASSERT_EQ(atlas.Pixels.size(), static_cast<size_t>(atlas.Width) * atlas.Height * 4);
  // Colour is checked in every pixel, also where alpha is 0, so the gaps between cells must be
  // white too.
  for (size_t i = 0; i < atlas.Pixels.size(); i += 4) {
    ASSERT_EQ(atlas.Pixels[i], 255);
    ASSERT_EQ(atlas.Pixels[i + 1], 255);
    ASSERT_EQ(atlas.Pixels[i + 2], 255);
  }
  std::vector<const TGLGlyph*> cells;
  // Bytes without a glyph and glyphs of zero width are skipped, since they take no room in the
  // atlas and cannot overlap anything.
  for (int b = 32; b <= 255; ++b)
    if (const TGLGlyph* g = font.Glyph(Cp1251ToCodePoint(static_cast<unsigned char>(b))))
      if (g->Width > 0) cells.push_back(g);
  for (const TGLGlyph* g : cells) {
    EXPECT_GE(g->AtlasX, 0);
    EXPECT_GE(g->AtlasY, 0);
    EXPECT_LE(g->AtlasX + g->Width, atlas.Width);
    EXPECT_LE(g->AtlasY + g->Height, atlas.Height);
  }
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t j = i + 1; j < cells.size(); ++j) {
      const TGLGlyph& a = *cells[i];
      const TGLGlyph& b = *cells[j];
      // Two cells are apart when one ends at or before the start of the other on either axis. The
      // <= lets them touch: a cell at X 0 with width 5 and one at X 5 pass.
      const bool apart = a.AtlasX + a.Width <= b.AtlasX || b.AtlasX + b.Width <= a.AtlasX ||
                         a.AtlasY + a.Height <= b.AtlasY || b.AtlasY + b.Height <= a.AtlasY;
      ASSERT_TRUE(apart) << uint32_t(a.CodePoint) << " overlaps " << uint32_t(b.CodePoint);
    }
}

TEST(BitmapFont, GlyphsSitOnOneBaseline) {
  TGLBitmapFont font("Tahoma", 11, false, kPrintable);
  // Letters without descenders end on the same row; a descender goes below it.
  const TGLGlyph* x = font.Glyph(U'x');
  const TGLGlyph* ya = font.Glyph(U'я');
  const TGLGlyph* p = font.Glyph(U'p');
  ASSERT_TRUE(x && ya && p);
  // OffsetY counts down from the top of the line, so OffsetY + Height is the row just below the
  // glyph's last one. Equal sums mean a shared baseline.
  EXPECT_EQ(x->OffsetY + x->Height, ya->OffsetY + ya->Height);
  EXPECT_GT(p->OffsetY + p->Height, x->OffsetY + x->Height);
  EXPECT_LE(p->OffsetY + p->Height, font.LineHeight());
  // The dots make this capital taller than a plain one, and it must still not rise above the
  // line's top.
  EXPECT_GE(font.Glyph(U'Ё')->OffsetY, 0);
}

TEST(BitmapFont, RangesLimitTheGlyphs) {
  TGLBitmapFont font("Tahoma", 11, false, {{65, 90}, {192, 192}});  // A..Z and А
  EXPECT_NE(font.Glyph(U'A'), nullptr);
  // This is the Cyrillic letter from the range {192, 192}. It looks like the Latin A above but is
  // another code point and needs its own glyph.
  EXPECT_NE(font.Glyph(U'А'), nullptr);
  EXPECT_EQ(font.Glyph(U'a'), nullptr);
  EXPECT_EQ(font.Glyph(U'Б'), nullptr);
  EXPECT_EQ(font.Glyph(U'€'), nullptr);
  EXPECT_EQ(font.TextWidth("aБ"), 0);  // nothing drawable: no width
  // A character without a glyph adds nothing and does not stop the count, so only the two capitals
  // are measured.
  EXPECT_EQ(font.TextWidth("AaA"), 2 * font.Glyph(U'A')->Advance);
}

TEST(BitmapFont, RangesOutsideTheCodePageAreClipped) {
  // The parts below 0 and above 255 must be dropped without losing the rest: '!' is byte 33 in the
  // first range, and я is byte 255 in the second.
  TGLBitmapFont font("Tahoma", 11, false, {{-40, 40}, {250, 400}});
  EXPECT_NE(font.Glyph(U'!'), nullptr);
  EXPECT_NE(font.Glyph(U'я'), nullptr);
}

// With a fontconfig that knows no font at all (set up in a fresh child process, since
// fontconfig reads its configuration once per process) the font is empty and harmless.
TEST(BitmapFontDeathTest, NoFontOnTheMachineGivesAnEmptyFont) {
  // This style starts the test program afresh for the child. A plain fork would inherit a
  // fontconfig that earlier tests had already loaded, and the variables set below would come too
  // late.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korvalin-nofonts-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "cache");
  const std::filesystem::path conf = dir / "fonts.conf";
  // The configuration names a cache folder but no font folder, so there is nothing for fontconfig
  // to find.
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                      << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  // The child can report only through its exit code, so all the checks are folded into one: 0 when
  // they hold. Even without glyphs the line height must stay at the requested 11.
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        setenv("FONTCONFIG_PATH", dir.c_str(), 1);
        TGLBitmapFont font("Tahoma", 11, false, kPrintable);
        const bool empty = font.Atlas().Pixels.empty() && font.Glyph(U'A') == nullptr &&
                           font.TextWidth("Уровень") == 0 && font.LineHeight() == 11;
        std::exit(empty ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
