// Anti-aliased drawing for the art generator: a float RGBA canvas, shapes given as signed
// distance functions in pixels (negative inside), fills with per-pixel paints, soft shadows
// and coverage masks (text). Everything is deterministic so the pictures can be remade.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TColor {
  float R = 0, G = 0, B = 0, A = 1;
};

TColor Rgb(int hex, float alpha = 1.0f);
TColor Mix(TColor a, TColor b, float t);
TColor Lighten(TColor c, float amount);  // towards white
TColor Darken(TColor c, float amount);   // towards black
TColor Shade(TColor c, float amount);    // lightens when positive, darkens when negative
float Clamp01(float v);
float SmoothStep(float e0, float e1, float x);

using TSdf = std::function<float(float x, float y)>;
using TPaint = std::function<TColor(float x, float y)>;

// Shapes (pixel coordinates; pixel centres sit at +0.5).
TSdf RoundBox(float left, float top, float right, float bottom, float radius);
TSdf Circle(float cx, float cy, float r);
TSdf Capsule(float ax, float ay, float bx, float by, float r);
TSdf Polygon(std::vector<float> xy);  // x0, y0, x1, y1, ...
// A thick arc of the circle (cx, cy, radius), from angle a0 to a1 (radians, y down).
TSdf Arc(float cx, float cy, float radius, float a0, float a1, float halfThickness);
TSdf Union(TSdf a, TSdf b);
TSdf Subtract(TSdf a, TSdf b);
TSdf Intersect(TSdf a, TSdf b);
TSdf Grow(TSdf a, float by);
TSdf Outline(TSdf a, float halfWidth);
TSdf Move(TSdf a, float dx, float dy);
// Rotation by angle (radians) about (cx, cy) and uniform scaling about the same point.
TSdf Rotate(TSdf a, float cx, float cy, float angle);
TSdf Scale(TSdf a, float cx, float cy, float factor);
TSdf MirrorX(TSdf a, float axisX);

TPaint Solid(TColor c);
TPaint VerticalGradient(float top, float bottom, TColor a, TColor b);

class TMask {
 public:
  TMask(int width, int height) : FWidth(width), FHeight(height), FValues(size_t(width) * height) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  float At(int x, int y) const;
  float& Ref(int x, int y) { return FValues[size_t(y) * FWidth + x]; }
  TMask Blurred(int radius) const;  // three box passes, close to a gaussian

 private:
  int FWidth, FHeight;
  std::vector<float> FValues;
};

class TCanvas {
 public:
  TCanvas(int width, int height, TColor fill = {0, 0, 0, 0});
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TColor& At(int x, int y) { return FPixels[size_t(y) * FWidth + x]; }
  const TColor& At(int x, int y) const { return FPixels[size_t(y) * FWidth + x]; }

  // Paints the shape's inside with the paint, edges anti-aliased over one pixel.
  void Fill(const TSdf& shape, const TPaint& paint, float opacity = 1.0f);
  void Fill(const TSdf& shape, TColor c) { Fill(shape, Solid(c)); }
  // A soft shadow of the shape, blurred over `softness` pixels.
  void Shadow(const TSdf& shape, TColor c, float softness);
  // Blends a colour through a coverage mask placed with its top-left at (x, y).
  void Stamp(const TMask& mask, int x, int y, const TPaint& paint);
  // Blends the colour `c` with coverage `cov` over one pixel (source over).
  void Blend(int x, int y, TColor c, float cov);
  // Places another canvas with its top-left at (x, y), source over.
  void Draw(const TCanvas& other, int x, int y);
  // Box-filtered copy of the given size (for previews and supersampled textures).
  TCanvas Resized(int width, int height) const;
  // Copy scaled up by an integer factor with nearest pixels (to judge small icons).
  TCanvas Enlarged(int factor) const;
  std::vector<uint8_t> ToRgba8() const;

 private:
  int FWidth, FHeight;
  std::vector<TColor> FPixels;
};
