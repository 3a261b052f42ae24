/*
 * Draws antialiased pictures in memory from shapes and paints that are plain functions of a point.
 * A shape returns a signed distance in pixels, negative inside, and the combinators wrap shapes in
 * further closures, so a finished shape is evaluated point by point. TCanvas turns distances or
 * mask values into coverage and passes them to Blend, which handles clipping and compositing for
 * the drawing methods. Colours stay floats with alpha not multiplied in, until ToRgba8 rounds them
 * to bytes.
 */
#include "ArtCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

TColor Rgb(int hex, float alpha) {
  return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}

// t is not clamped here, so values outside 0 to 1 extrapolate; callers clamp where that matters.
TColor Mix(TColor a, TColor b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// The white or black mixed in carries the colour's own alpha, so only the brightness changes.
TColor Lighten(TColor c, float amount) { return Mix(c, {1, 1, 1, c.A}, amount); }
TColor Darken(TColor c, float amount) { return Mix(c, {0, 0, 0, c.A}, amount); }
TColor Shade(TColor c, float amount) { return amount >= 0 ? Lighten(c, amount) : Darken(c, -amount); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- shapes ----

TSdf RoundBox(float left, float top, float right, float bottom, float radius) {
  float cx = (left + right) / 2, cy = (top + bottom) / 2;
  // The box is shrunk by the radius and the distance then reduced by it, which rounds the corners.
  // For RoundBox(0, 0, 10, 10, 2) at (12, 5): hx = 3, qx = 4, result 4 - 2 = 2. The radius must
  // not exceed half the shorter side.
  float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  return [=](float x, float y) {
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

TSdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

TSdf Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    float len2 = ex * ex + ey * ey;
    // Position of the nearest point along the segment, clamped to its ends. A segment of zero
    // length becomes a circle.
    float h = len2 > 0 ? Clamp01((px * ex + py * ey) / len2) : 0.0f;
    return std::hypot(px - ex * h, py - ey * h) - r;
  };
}

TSdf Polygon(std::vector<float> xy) {
  assert(xy.size() >= 6 && xy.size() % 2 == 0);
  return [v = std::move(xy)](float x, float y) {
    size_t n = v.size() / 2;
    float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
    float sign = 1;
    // j trails i by one vertex, and starting it at the last one closes the outline.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
      float wx = x - v[2 * i], wy = y - v[2 * i + 1];
      float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      float bx = wx - ex * h, by = wy - ey * h;
      d = std::min(d, bx * bx + by * by);
      bool c1 = y >= v[2 * i + 1], c2 = y < v[2 * j + 1], c3 = ex * wy > ey * wx;
      // Flips the sign for each edge that crosses the point's row on one side of it, in either
      // winding; an odd number of flips means inside. Using >= with < counts a vertex shared by
      // two edges once.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
  };
}

TSdf Arc(float cx, float cy, float radius, float a0, float a1, float halfThickness) {
  constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
  // Adding two turns before fmod keeps the value positive for ordinary angles, so an arc may pass
  // through zero: from 3π/2 to π/2 gives a span of π.
  float span = std::fmod(a1 - a0 + 2 * TwoPi, TwoPi);
  float ex0 = cx + radius * std::cos(a0), ey0 = cy + radius * std::sin(a0);
  float ex1 = cx + radius * std::cos(a1), ey1 = cy + radius * std::sin(a1);
  return [=](float x, float y) {
    float a = std::fmod(std::atan2(y - cy, x - cx) - a0 + 2 * TwoPi, TwoPi);
    if (a <= span) return std::abs(std::hypot(x - cx, y - cy) - radius) - halfThickness;
    // Beyond the span the nearer end point decides, which gives the arc round ends.
    return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - halfThickness;
  };
}

TSdf Union(TSdf a, TSdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
TSdf Subtract(TSdf a, TSdf b) {
  // Negating b swaps its inside and outside, so this keeps what is in a and not in b.
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
TSdf Intersect(TSdf a, TSdf b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
TSdf Grow(TSdf a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}
TSdf Outline(TSdf a, float halfWidth) {
  return [=](float x, float y) { return std::abs(a(x, y)) - halfWidth; };
}
TSdf Move(TSdf a, float dx, float dy) {
  return [=](float x, float y) { return a(x - dx, y - dy); };
}
TSdf Rotate(TSdf a, float cx, float cy, float angle) {
  // The sample point is turned back by the angle instead of turning the shape. With y pointing
  // down, a positive angle looks clockwise.
  float c = std::cos(-angle), s = std::sin(-angle);
  return [=](float x, float y) {
    float px = x - cx, py = y - cy;
    return a(cx + px * c - py * s, cy + px * s + py * c);
  };
}
TSdf Scale(TSdf a, float cx, float cy, float factor) {
  // Multiplying by the factor turns the result back into canvas pixels; otherwise Fill's edge
  // would become blurred or jagged with scale.
  return [=](float x, float y) { return a(cx + (x - cx) / factor, cy + (y - cy) / factor) * factor; };
}
TSdf MirrorX(TSdf a, float axisX) {
  return [=](float x, float y) { return a(2 * axisX - x, y); };
}

TPaint Solid(TColor c) {
  return [=](float, float) { return c; };
}
TPaint VerticalGradient(float top, float bottom, TColor a, TColor b) {
  return [=](float, float y) { return Mix(a, b, Clamp01((y - top) / (bottom - top))); };
}

// ---- masks ----

float TMask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  return FValues[size_t(y) * FWidth + x];
}

// Three box blurs in a row come close to a Gaussian. Each pass goes across into tmp, then down
// back into out. Values beyond the border count as 0, so the mask fades there.
TMask TMask::Blurred(int radius) const {
  TMask out = *this;
  TMask tmp(FWidth, FHeight);
  float norm = 1.0f / float(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += out.At(x + k, y);
        tmp.Ref(x, y) = sum * norm;
      }
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += tmp.At(x, y + k);
        out.Ref(x, y) = sum * norm;
      }
  }
  return out;
}

// ---- canvas ----

TCanvas::TCanvas(int width, int height, TColor fill)
    : FWidth(width), FHeight(height), FPixels(size_t(width) * height, fill) {}

void TCanvas::Blend(int x, int y, TColor c, float cov) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  float sa = Clamp01(c.A * cov);
  if (sa <= 0) return;
  TColor& d = At(x, y);
  // Source-over with straight alpha, so the sum is divided by the resulting alpha. White at 0.5
  // over opaque black: sa = 0.5, k = 0.5, oa = 1, giving mid grey.
  float oa = sa + d.A * (1 - sa);
  if (oa <= 0) return;
  float k = d.A * (1 - sa);
  d = {(c.R * sa + d.R * k) / oa, (c.G * sa + d.G * k) / oa, (c.B * sa + d.B * k) / oa, oa};
}

void TCanvas::Fill(const TSdf& shape, const TPaint& paint, float opacity) {
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Coverage falls from 1 to 0 across one pixel centred on the edge: distance -0.5 gives 1, 0
      // gives 0.5 and 0.5 gives 0.
      float cov = Clamp01(0.5f - shape(px, py));
      if (cov > 0) Blend(x, y, paint(px, py), cov * opacity);
    }
}

void TCanvas::Shadow(const TSdf& shape, TColor c, float softness) {
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      // Half strength on the edge itself, fading out at softness pixels outside; softness must be
      // above 0.
      float cov = 1 - SmoothStep(-softness, softness, shape(x + 0.5f, y + 0.5f));
      if (cov > 0) Blend(x, y, c, cov);
    }
}

void TCanvas::Stamp(const TMask& mask, int x0, int y0, const TPaint& paint) {
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      float cov = mask.At(x, y);
      // The paint is asked in canvas coordinates, so a gradient runs on across several stamped
      // masks.
      if (cov > 0) Blend(x0 + x, y0 + y, paint(x0 + x + 0.5f, y0 + y + 0.5f), cov);
    }
}

void TCanvas::Draw(const TCanvas& other, int x0, int y0) {
  for (int y = 0; y < other.FHeight; ++y)
    for (int x = 0; x < other.FWidth; ++x) Blend(x0 + x, y0 + y, other.At(x, y), 1);
}

TCanvas TCanvas::Resized(int width, int height) const {
  TCanvas out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Source columns averaged for this pixel: from 10 to 4 wide, x = 1 takes columns 2 to 4. The
      // max keeps at least one column when enlarging.
      int sx0 = x * FWidth / width, sx1 = std::max(sx0 + 1, (x + 1) * FWidth / width);
      int sy0 = y * FHeight / height, sy1 = std::max(sy0 + 1, (y + 1) * FHeight / height);
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const TColor& c = At(sx, sy);
          // Colours are weighted by alpha, so the hidden colour of transparent pixels doesn't
          // bleed into the edges.
          r += c.R * c.A, g += c.G * c.A, b += c.B * c.A, a += c.A;
        }
      float n = float((sx1 - sx0) * (sy1 - sy0));
      out.At(x, y) = a > 0 ? TColor{r / a, g / a, b / a, a / n} : TColor{0, 0, 0, 0};
    }
  return out;
}

TCanvas TCanvas::Enlarged(int factor) const {
  TCanvas out(FWidth * factor, FHeight * factor);
  for (int y = 0; y < out.FHeight; ++y)
    for (int x = 0; x < out.FWidth; ++x) out.At(x, y) = At(x / factor, y / factor);
  return out;
}

std::vector<uint8_t> TCanvas::ToRgba8() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(FPixels.size() * 4);
  // Clamping comes before the cast, as a value above 1 would wrap around in a byte.
  auto quantise = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
  for (const TColor& c : FPixels) {
    bytes.push_back(quantise(c.R));
    bytes.push_back(quantise(c.G));
    bytes.push_back(quantise(c.B));
    bytes.push_back(quantise(c.A));
  }
  return bytes;
}
