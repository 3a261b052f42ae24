// The look of the lines the game adds over the view (the lamps line, the targets, the
// completion banner): the level line's font at a size a child reads at a glance, and a
// dark outline that keeps every colour readable over sky, grass and board alike; and the
// box a text takes on the view, so that the lines can be laid out apart.
#pragma once

#include "engine/scene/GLScene.h"

#include <memory>

class TGLBitmapFont;
class TGLMaterialLibrary;

// Pixels of the view, the outline included; an empty text takes no box.
struct THudBox {
  float Left = 0.0f, Top = 0.0f, Right = 0.0f, Bottom = 0.0f;
  bool Empty() const { return !(Right > Left) || !(Bottom > Top); }
  // Boxes that only touch do not overlap.
  bool Overlaps(const THudBox& Other) const;
};

class THudLines {
 public:
  // Capitals of the line font stand 13 pixels high, those of the big font 20.
  static constexpr int LinePixelHeight = 18;
  static constexpr int BigPixelHeight = 28;
  static constexpr float OutlineWidth = 1.0f;
  static const glm::vec4 OutlineColor;

  THudLines();
  ~THudLines();
  THudLines(const THudLines&) = delete;
  THudLines& operator=(const THudLines&) = delete;

  TGLBitmapFont* LineFont() const { return FLineFont.get(); }
  TGLBitmapFont* BigFont() const { return FBigFont.get(); }

  // The line font and the outline; the text keeps its colour and place.
  void StyleLine(TGLHUDText& Text) const;
  void StyleBig(TGLHUDText& Text) const;

  // A plain opaque white material that a sprite tints with its ModulateColor (plates,
  // frames); added to Library the first time it is asked for. Its name.
  static const char* PlainMaterial(TGLMaterialLibrary& Library);

  static THudBox TextBox(const TGLHUDText& Text);
  // Text on Plate, Padding pixels all round, the plate centred across the view with its
  // bottom edge at Bottom.
  static void PlaceOnPlate(TGLHUDSprite& Plate, TGLHUDText& Text, float Bottom, float Padding);
  static float TextWidth(const TGLHUDText& Text);

 private:
  std::unique_ptr<TGLBitmapFont> FLineFont;
  std::unique_ptr<TGLBitmapFont> FBigFont;
};
