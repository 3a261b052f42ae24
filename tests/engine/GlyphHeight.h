// How high a font's capitals are drawn: the rows of the rasterised 'Н' that hold ink,
// counted on the font's atlas rather than taken from its size.
#pragma once

#include "engine/fonts/GLBitmapFont.h"

inline int CapitalHeight(const TGLBitmapFont& Font) {
  const TGLGlyph* glyph = Font.Glyph(U'Н');
  if (!glyph) return 0;
  const TImage& atlas = Font.Atlas();
  int rows = 0;
  for (int y = 0; y < glyph->Height; ++y) {
    bool ink = false;
    for (int x = 0; x < glyph->Width; ++x)
      ink = ink ||
            atlas.Pixels[size_t((glyph->AtlasY + y) * atlas.Width + glyph->AtlasX + x) * 4 + 3] > 127;
    rows += ink;
  }
  return rows;
}
