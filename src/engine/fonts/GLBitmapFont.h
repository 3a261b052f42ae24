// Bitmap fonts rasterised from system fonts (the platform's FindFontFile finds the family,
// FreeType draws the glyphs) for chosen ranges of the Windows-1251 code page. Plain data: the glyph
// atlas is an RGBA image that the renderer uploads on first use.
#pragma once

#include "engine/pictures/Picture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TGLGlyph {
  char32_t CodePoint = 0;
  int AtlasX = 0, AtlasY = 0;  // top-left of the glyph's cell in the atlas
  int Width = 0, Height = 0;   // cell size in pixels
  int OffsetX = 0;             // from the pen position to the cell's left edge
  int OffsetY = 0;             // from the line's top to the cell's top edge
  int Advance = 0;             // pen advance in pixels
};

class TGLBitmapFont {
 public:
  // ranges: inclusive Windows-1251 code ranges, e.g. {{32, 151}, {153, 255}}.
  TGLBitmapFont(std::string family, int pixelHeight, bool bold,
                std::vector<std::pair<int, int>> ranges);
  ~TGLBitmapFont();

  const std::string& Family() const { return FFamily; }
  int PixelHeight() const { return FPixelHeight; }
  bool Bold() const { return FBold; }
  const std::vector<std::pair<int, int>>& Ranges() const { return FRanges; }

  // Rasterises on first call; an empty atlas when no font could be found.
  const TImage& Atlas() const;
  // The glyph of a code point, or nullptr when the font does not hold it.
  const TGLGlyph* Glyph(char32_t codePoint) const;
  int LineHeight() const;
  int TextWidth(const std::string& utf8Line) const;

 private:
  void Rasterise() const;

  std::string FFamily;
  int FPixelHeight;
  bool FBold;
  std::vector<std::pair<int, int>> FRanges;
  mutable bool FRasterised = false;
  mutable TImage FAtlas;
  mutable std::vector<TGLGlyph> FGlyphs;  // sorted by code point
  mutable int FLineHeight = 0;
};
