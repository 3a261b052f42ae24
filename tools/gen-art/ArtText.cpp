/*
 * Finds a font file through fontconfig, loads it with FreeType and turns UTF-8 text into a
 * coverage mask that is stamped onto a canvas. DrawCentredText() places the mask from Render()
 * using the font's width, capital height and ascent. Measuring and rendering both load characters
 * into the face's single glyph slot, so even the const methods overwrite what the previous load
 * left there.
 */
#include "ArtText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and C3 & 1F is 3; the
    // next byte adds 29, giving (3 << 6) | 29 = E9, all in hex.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string FindFontFile(const std::string& pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  FcChar8* path = nullptr;
  // The path belongs to the match, so it is copied before the match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return file;
}

}  // namespace

struct TFontFace::TImpl {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
};

TFontFace::TFontFace(const std::string& pattern, int pixelSize) : FImpl(new TImpl) {
  std::string file = FindFontFile(pattern);
  // FreeType calls return nonzero on failure, and the order matters: the face needs an initialised
  // library.
  if (file.empty() || FT_Init_FreeType(&FImpl->Library) ||
      FT_New_Face(FImpl->Library, file.c_str(), 0, &FImpl->Face)) {
    std::fprintf(stderr, "gen-art: no font for '%s'\n", pattern.c_str());
    std::exit(1);
  }
  FT_Set_Pixel_Sizes(FImpl->Face, 0, pixelSize);
}

TFontFace::~TFontFace() {
  // The face goes first, since it belongs to the library.
  if (FImpl->Face) FT_Done_Face(FImpl->Face);
  if (FImpl->Library) FT_Done_FreeType(FImpl->Library);
  delete FImpl;
}

// FreeType metrics are in 1/64 pixel, so >> 6 gives whole pixels.
int TFontFace::Ascent() const { return int(FImpl->Face->size->metrics.ascender >> 6); }

int TFontFace::CapHeight() const {
  FT_Load_Char(FImpl->Face, 'H', FT_LOAD_DEFAULT);
  return int(FImpl->Face->glyph->metrics.height >> 6);
}

int TFontFace::TextWidth(const std::string& utf8) const {
  long width = 0;
  for (char32_t cp : DecodeUtf8(utf8)) {
    FT_Load_Char(FImpl->Face, cp, FT_LOAD_DEFAULT);
    width += FImpl->Face->glyph->advance.x;
  }
  return int(width >> 6);
}

TMask TFontFace::Render(const std::string& utf8) const {
  int height = int((FImpl->Face->size->metrics.ascender - FImpl->Face->size->metrics.descender) >> 6) + 2;
  TMask mask(TextWidth(utf8) + 4, height);
  int pen = 1;
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (FT_Load_Char(FImpl->Face, cp, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = FImpl->Face->glyph;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        // bitmap_top counts up from the baseline while mask rows count down, hence the
        // subtraction.
        int x = pen + g->bitmap_left + int(col), y = Ascent() - g->bitmap_top + int(row);
        if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) continue;
        float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
        // Where neighbouring glyphs overlap, the larger coverage wins, so the sum cannot exceed 1.
        mask.Ref(x, y) = std::max(mask.Ref(x, y), v);
      }
    pen += int(g->advance.x >> 6);
  }
  return mask;
}

void DrawCentredText(TCanvas& canvas, const TFontFace& font, const std::string& utf8, float cx,
                     float cy, TColor colour, TColor shadow, int shadowDy, int shadowBlur) {
  TMask mask = font.Render(utf8);
  // The final -1 cancels the one-pixel left margin where Render() starts its pen.
  int x = int(std::lround(cx - font.TextWidth(utf8) / 2.0f)) - 1;
  // The baseline lies half a capital below cy: with cy 50, capital height 14 and ascent 19 it is
  // at 57, and the mask's top at 38.
  int y = int(std::lround(cy + font.CapHeight() / 2.0f)) - font.Ascent();
  if (shadow.A > 0) {
    TMask soft = shadowBlur > 0 ? mask.Blurred(shadowBlur) : mask;
    canvas.Stamp(soft, x, y + shadowDy, Solid(shadow));
  }
  canvas.Stamp(mask, x, y, Solid(colour));
}
