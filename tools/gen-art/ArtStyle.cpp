#include "ArtStyle.h"

namespace {

struct TLookParams {
  float Lip;        // height of the darker band below the face
  float FaceDrop;   // how far the face's top moves down (pressed in)
  float Lighten;    // face brightening (negative darkens)
  TColor Outline;   // inner outline, alpha 0 for none
  float OutlineWidth;
};

TLookParams ParamsOf(TButtonLook look) {
  switch (look) {
    case TButtonLook::Hover: return {3, 0, 0.14f, Palette::Glow, 2.0f};
    case TButtonLook::Lifted: return {4, 0, 0.22f, Palette::White, 1.6f};
    case TButtonLook::Pressed: return {1, 2, -0.16f, {0, 0, 0, 0.22f}, 2.0f};
    case TButtonLook::Rest: break;
  }
  return {3, 0, 0, {0, 0, 0, 0}, 0};
}

}  // namespace

float DrawButtonBody(TCanvas& canvas, float left, float top, float right, float bottom,
                     float radius, TColor face, TButtonLook look) {
  TLookParams p = ParamsOf(look);
  TColor body = Shade(face, p.Lighten);
  float faceTop = top + p.FaceDrop;
  float faceBottom = bottom - p.Lip;
  // The lip: the whole body in a darker shade, the face sits on it.
  canvas.Fill(RoundBox(left, faceTop, right, bottom, radius), Darken(body, 0.35f));
  TSdf faceShape = RoundBox(left, faceTop, right, faceBottom, radius);
  canvas.Fill(faceShape, VerticalGradient(faceTop, faceBottom, Lighten(body, 0.22f), body));
  // Gloss on the upper half, kept inside the face.
  float gloss = (faceBottom - faceTop) * 0.45f;
  TSdf glossShape = Intersect(faceShape, RoundBox(left + 2, faceTop + 1.5f, right - 2, faceTop + gloss, radius - 1));
  canvas.Fill(glossShape, VerticalGradient(faceTop, faceTop + gloss, {1, 1, 1, 0.28f}, {1, 1, 1, 0.06f}));
  if (p.OutlineWidth > 0)
    canvas.Fill(Outline(Grow(faceShape, -p.OutlineWidth * 0.5f - 0.5f), p.OutlineWidth * 0.5f), p.Outline);
  float restCentre = (top + bottom - 3) / 2, centre = (faceTop + faceBottom) / 2;
  return centre - restCentre;
}

void DrawGlyph(TCanvas& canvas, const TSdf& glyph, TColor colour) {
  canvas.Shadow(Move(glyph, 0, 1.3f), {0.05f, 0.07f, 0.12f, 0.45f}, 1.2f);
  canvas.Fill(glyph, colour);
}
