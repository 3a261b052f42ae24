// Sections: the icon as shapes; the two designs; drawing into a canvas; writing SVG; files.
#include "IconArt.h"

#include "ArtFiles.h"
#include "ArtStyle.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- The icon as shapes ------------------------------------------------------------------
// Each design is a list of plain shapes in its own square of units, so that the same list
// is drawn into PNGs and written as SVG.

enum class TShapeKind { Box, Polygon, Circle };

struct TShape {
  TShapeKind Kind;
  std::vector<float> Points;  // Box: left, top, right, bottom, radius; Polygon: x0, y0, ...;
                              // Circle: cx, cy, r
  TColor Top, Bottom;         // the fill, a vertical gradient over the shape's height
  float Soft = 0;             // > 0: a soft shadow or glow, blurred over this many units
  float Stroke = 0;           // > 0: only the outline, this wide
};

struct TDesign {
  float Units;  // the side of the design's square
  std::vector<TShape> Shapes;
};

TShape Filled(TShapeKind kind, std::vector<float> points, TColor c) {
  return {kind, std::move(points), c, c};
}

// A block seen from above and the side: two side faces and the top face around the point
// (cx, top); rise and depth are the top face's half height and the sides' height.
void AddBlock(std::vector<TShape>& shapes, float cx, float top, float half, float rise,
              float depth, TColor grass, TColor earth) {
  shapes.push_back(Filled(TShapeKind::Polygon,
                         {cx - half, top + rise, cx, top + 2 * rise, cx, top + 2 * rise + depth,
                          cx - half, top + rise + depth},
                         Darken(earth, 0.1f)));
  shapes.push_back(Filled(TShapeKind::Polygon,
                         {cx, top + 2 * rise, cx + half, top + rise, cx + half, top + rise + depth,
                          cx, top + 2 * rise + depth},
                         Darken(earth, 0.3f)));
  shapes.push_back(Filled(TShapeKind::Polygon,
                         {cx, top, cx + half, top + rise, cx, top + 2 * rise, cx - half, top + rise},
                         grass));
}

const TColor kGrass = Rgb(0x6DBE45), kEarth = Rgb(0xA8784A);
const TColor kFrame = {0.1f, 0.14f, 0.22f, 0.35f};

// --- The two designs ---------------------------------------------------------------------

// From 48 pixels up, and the SVG: a staircase of three stacks on a rounded sky tile, the
// lamp glowing on the tallest.
TDesign LargeDesign() {
  const float s = 256, l = s * 0.04f, r = s * 0.96f;
  TDesign d{s, {}};
  const std::vector<float> tile = {l, l, r, r, s * 0.2f};
  std::vector<float> shadow = tile;
  shadow[1] += s * 0.012f, shadow[3] += s * 0.012f;
  d.Shapes.push_back({TShapeKind::Box, shadow, {0.04f, 0.06f, 0.1f, 0.5f}, {0.04f, 0.06f, 0.1f, 0.5f}, s * 0.015f});
  d.Shapes.push_back({TShapeKind::Box, tile, Rgb(0x4F97DD), Rgb(0xD8ECF6)});
  const float half = s * 0.19f, top = s * 0.2f, rise = half * 0.55f, depth = half * 0.9f;
  AddBlock(d.Shapes, s * 0.5f, top, half, rise, depth, kGrass, kEarth);
  AddBlock(d.Shapes, s * 0.5f, top + half * 0.9f, half, rise, depth, kGrass, kEarth);
  AddBlock(d.Shapes, s * 0.5f - half, top + half * 1.45f, half, rise, depth, kGrass, kEarth);
  AddBlock(d.Shapes, s * 0.5f + half, top + half * 1.45f, half, rise, depth, kGrass, kEarth);
  const float x = s * 0.5f, y = top + half * 0.45f;
  const TColor glow = {1.0f, 0.9f, 0.4f, 0.9f};
  d.Shapes.push_back({TShapeKind::Circle, {x, y, s * 0.09f}, glow, glow, s * 0.05f});
  d.Shapes.push_back(Filled(TShapeKind::Circle, {x, y, s * 0.075f}, Palette::Glow));
  d.Shapes.push_back({TShapeKind::Circle, {x, y, s * 0.075f}, Palette::Gold, Palette::Gold, 0, s * 0.012f});
  d.Shapes.push_back(Filled(TShapeKind::Circle, {x - s * 0.02f, y - s * 0.02f, s * 0.03f}, Palette::White));
  d.Shapes.push_back({TShapeKind::Box, tile, kFrame, kFrame, 0, s * 0.012f});
  return d;
}

// 16 to 32 pixels: one block and a large lamp on a darker sky that fills the square, its
// upright edges on whole pixels of the 16-pixel grid; the staircase would blur into a smear.
TDesign SmallDesign() {
  TDesign d{16, {}};
  const std::vector<float> tile = {0, 0, 16, 16, 3};
  d.Shapes.push_back({TShapeKind::Box, tile, Rgb(0x2F74C8), Rgb(0x9FCDEF)});
  AddBlock(d.Shapes, 8, 5, 6, 2.5f, 4, kGrass, kEarth);
  const TColor glow = {1.0f, 0.92f, 0.45f, 0.85f};
  d.Shapes.push_back({TShapeKind::Circle, {8, 5.2f, 3}, glow, glow, 1.2f});
  d.Shapes.push_back(Filled(TShapeKind::Circle, {8, 5.2f, 2.4f}, Palette::Glow));
  d.Shapes.push_back({TShapeKind::Circle, {8, 5.2f, 2.4f}, Palette::Gold, Palette::Gold, 0, 0.7f});
  d.Shapes.push_back(Filled(TShapeKind::Circle, {7.3f, 4.5f, 0.8f}, Palette::White));
  d.Shapes.push_back({TShapeKind::Box, {0.5f, 0.5f, 15.5f, 15.5f, 2.5f}, kFrame, kFrame, 0, 1});
  return d;
}

// --- Drawing into a canvas ---------------------------------------------------------------

TSdf ShapeSdf(const TShape& shape, float scale) {
  std::vector<float> p = shape.Points;
  for (float& v : p) v *= scale;
  switch (shape.Kind) {
    case TShapeKind::Box: return RoundBox(p[0], p[1], p[2], p[3], p[4]);
    case TShapeKind::Circle: return Circle(p[0], p[1], p[2]);
    case TShapeKind::Polygon: break;
  }
  return Polygon(p);
}

struct TSpan {
  float Top, Bottom;
};

// The shape's vertical extent in units, over which its gradient runs.
TSpan VerticalSpan(const TShape& shape) {
  const auto& p = shape.Points;
  switch (shape.Kind) {
    case TShapeKind::Box: return {p[1], p[3]};
    case TShapeKind::Circle: return {p[1] - p[2], p[1] + p[2]};
    case TShapeKind::Polygon: break;
  }
  TSpan span{p[1], p[1]};
  for (size_t i = 1; i < p.size(); i += 2)
    span = {std::min(span.Top, p[i]), std::max(span.Bottom, p[i])};
  return span;
}

TCanvas Draw(const TDesign& design, int pixels) {
  TCanvas c(pixels, pixels);
  const float scale = pixels / design.Units;
  for (const TShape& shape : design.Shapes) {
    const TSdf sdf = ShapeSdf(shape, scale);
    if (shape.Soft > 0) {
      c.Shadow(sdf, shape.Top, shape.Soft * scale);
    } else if (shape.Stroke > 0) {
      c.Fill(Outline(sdf, shape.Stroke * scale / 2), shape.Top);
    } else {
      const TSpan span = VerticalSpan(shape);
      c.Fill(sdf, VerticalGradient(span.Top * scale, span.Bottom * scale, shape.Top, shape.Bottom));
    }
  }
  return c;
}

// Drawn four times larger and box-filtered down: smooth edges at every size.
TCanvas DrawAt(const TDesign& design, int size) { return Draw(design, size * 4).Resized(size, size); }

// --- Writing SVG -------------------------------------------------------------------------

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Hex(TColor c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", int(Clamp01(c.R) * 255 + 0.5f),
                int(Clamp01(c.G) * 255 + 0.5f), int(Clamp01(c.B) * 255 + 0.5f));
  return text;
}

std::string Opacity(const char* attribute, float a) {
  return a < 1 ? std::string(" ") + attribute + "=\"" + Number(a) + "\"" : "";
}

std::string Geometry(const TShape& shape) {
  const auto& p = shape.Points;
  switch (shape.Kind) {
    case TShapeKind::Box:
      return "<rect x=\"" + Number(p[0]) + "\" y=\"" + Number(p[1]) + "\" width=\"" +
             Number(p[2] - p[0]) + "\" height=\"" + Number(p[3] - p[1]) + "\" rx=\"" +
             Number(p[4]) + "\"";
    case TShapeKind::Circle:
      return "<circle cx=\"" + Number(p[0]) + "\" cy=\"" + Number(p[1]) + "\" r=\"" +
             Number(p[2]) + "\"";
    case TShapeKind::Polygon: break;
  }
  std::string points;
  for (size_t i = 0; i < p.size(); i += 2) {
    if (i > 0) points += ' ';
    points += Number(p[i]) + "," + Number(p[i + 1]);
  }
  return "<polygon points=\"" + points + "\"";
}

// A plain fill whose colour changes from top to bottom: written as a gradient of its own.
bool HasGradientFill(const TShape& shape) {
  return shape.Soft == 0 && shape.Stroke == 0 &&
         (shape.Top.R != shape.Bottom.R || shape.Top.G != shape.Bottom.G ||
          shape.Top.B != shape.Bottom.B || shape.Top.A != shape.Bottom.A);
}

// What a shape needs in <defs>, with the id it is known by: a blur for a soft shape (a
// gaussian whose spread gives the canvas's smooth step over twice the softness the same
// steepness at the edge), a gradient for a gradient fill; "" for neither.
std::string Definition(const TShape& shape, const std::string& id) {
  if (shape.Soft > 0)
    return "    <filter id=\"" + id + "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">"
           "<feGaussianBlur stdDeviation=\"" + Number(shape.Soft * 0.53f) + "\"/></filter>\n";
  if (!HasGradientFill(shape)) return "";
  const TSpan span = VerticalSpan(shape);
  return "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
         Number(span.Top) + "\" x2=\"0\" y2=\"" + Number(span.Bottom) + "\">" +
         "<stop offset=\"0\" stop-color=\"" + Hex(shape.Top) + "\"" +
         Opacity("stop-opacity", shape.Top.A) + "/>" +
         "<stop offset=\"1\" stop-color=\"" + Hex(shape.Bottom) + "\"" +
         Opacity("stop-opacity", shape.Bottom.A) + "/></linearGradient>\n";
}

std::string Element(const TShape& shape, const std::string& id) {
  std::string element = "  " + Geometry(shape);
  const bool gradient = HasGradientFill(shape);
  const std::string paint = gradient ? "url(#" + id + ")" : Hex(shape.Top);
  if (shape.Stroke > 0)
    element += " fill=\"none\" stroke=\"" + paint + "\" stroke-width=\"" + Number(shape.Stroke) +
               "\"" + Opacity("stroke-opacity", shape.Top.A);
  else
    element += " fill=\"" + paint + "\"" + (gradient ? "" : Opacity("fill-opacity", shape.Top.A));
  if (shape.Soft > 0) element += " filter=\"url(#" + id + ")\"";
  return element + "/>\n";
}

std::string Svg(const TDesign& design) {
  const std::string side = Number(design.Units);
  std::string defs, body;
  for (size_t i = 0; i < design.Shapes.size(); ++i) {
    const std::string id = "shape" + std::to_string(i + 1);
    defs += Definition(design.Shapes[i], id);
    body += Element(design.Shapes[i], id);
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- SPDX-License-Identifier: MIT -->\n"
         "<!-- Drawn by tools/gen-art, which makes the PNG icons from the same shapes. -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side +
         "\" viewBox=\"0 0 " + side + " " + side + "\">\n  <defs>\n" + defs + "  </defs>\n" + body +
         "</svg>\n";
}

}  // namespace

// --- Files -------------------------------------------------------------------------------

void MakeIconArt(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const TDesign small = SmallDesign(), large = LargeDesign();
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const TDesign& design = size < 48 ? small : large;
    WritePng(DrawAt(design, size), folder + "/korvalin3d_" + std::to_string(size) + ".png");
  }
  WriteText(Svg(large), folder + "/korvalin3d.svg");
}
