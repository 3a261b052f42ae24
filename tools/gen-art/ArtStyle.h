// The look shared by every picture of the game's interface: one palette of colours, the
// rounded button body with its lip and gloss in its four looks, and glyph drawing.
#pragma once

#include "ArtCanvas.h"

namespace Palette {
inline const TColor Ink = Rgb(0x1B2333);      // frames and dark outlines
inline const TColor Blue = Rgb(0x2F80ED);     // move
inline const TColor Violet = Rgb(0x8A5CE6);   // turns
inline const TColor Orange = Rgb(0xF2711C);   // jump
inline const TColor Gold = Rgb(0xE9A300);     // light
inline const TColor Green = Rgb(0x25A85A);    // function 1, run
inline const TColor Rose = Rgb(0xE5484D);     // function 2, stop
inline const TColor Slate = Rgb(0x4A5A78);    // menu, neutral buttons
inline const TColor Teal = Rgb(0x1597A6);     // reset
inline const TColor Glow = Rgb(0xFFE57A);     // hover outline
inline const TColor White = Rgb(0xFFFFFF);
}  // namespace Palette

enum class TButtonLook { Rest, Hover, Lifted, Pressed };

// Draws a rounded button filling (left, top)-(right, bottom) and returns how far its face
// moved down from the rest look, so the caller can move the glyph with it.
float DrawButtonBody(TCanvas& canvas, float left, float top, float right, float bottom,
                     float radius, TColor face, TButtonLook look);

// A white (or given colour) glyph with a soft dark shadow below it.
void DrawGlyph(TCanvas& canvas, const TSdf& glyph, TColor colour = Palette::White);
