// Text for the art generator: a system font found by fontconfig pattern ("DejaVu Sans:bold")
// and drawn by FreeType into a coverage mask, UTF-8 in.
#pragma once

#include "ArtCanvas.h"

#include <string>

class TFontFace {
 public:
  // Exits with a message when fontconfig finds no file: the pictures would be wrong.
  TFontFace(const std::string& pattern, int pixelSize);
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  int TextWidth(const std::string& utf8) const;
  int Ascent() const;   // pixels above the baseline
  int CapHeight() const;  // height of a capital letter, for optical centring
  // The text's coverage, with the baseline at Ascent() from the mask's top.
  TMask Render(const std::string& utf8) const;

 private:
  struct TImpl;
  TImpl* FImpl;
};

// Draws text centred at (cx, cy) (capital height centred), with a soft drop shadow.
void DrawCentredText(TCanvas& canvas, const TFontFace& font, const std::string& utf8, float cx,
                     float cy, TColor colour, TColor shadow, int shadowDy, int shadowBlur);
