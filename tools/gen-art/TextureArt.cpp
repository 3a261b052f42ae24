// Sections: shared helpers, block pictures, see-through blocks, skies, catalogue, preview.
#include "TextureArt.h"

#include "ArtFiles.h"
#include "ArtNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Several pictures carry numbers that assume 256, such as the ice's 256.0f, the metal's 512.0f and
// the nail and rivet positions. Changing this alone would misplace them.
constexpr int BlockSize = 256;
// PreviewSheet tells skies from blocks by this width, so no block picture may share it.
constexpr int SkyWidth = 1024, SkyHeight = 512;

// ---- shared helpers ----

// Light from the top left: the top and left rims are lit, the bottom and right in shadow, so
// a block face reads as a bevelled tile both whole (top face) and squashed (side faces).
TColor Bevel(TColor c, int x, int y, float width) {
  // Measuring from the pixel's centre makes the sides symmetric: column 0 is 0.5 from the left and
  // column 255 is 0.5 from the right.
  float left = float(x) + 0.5f, top = float(y) + 0.5f;
  float right = BlockSize - left, bottom = BlockSize - top;
  float nearest = std::min({left, top, right, bottom});
  // Only the outermost ring, at distance 0.5, falls under this limit and becomes a dark outline.
  if (nearest < 1.5f) return Darken(c, 0.45f);
  if (nearest >= width) return c;
  // Falls from the rim inward and is squared below, so the shading fades out softly. With width
  // 12, column 3 is 3.5 in: edge is 0.71 and the lit side gains 0.32 * 0.50 * 1.4 = 0.22.
  float edge = 1 - nearest / width;
  // The comparison is exact because nearest is a copy of one of the four. On a tie, such as the
  // bottom left diagonal, the lit side wins.
  bool lit = nearest == left || nearest == top;
  return Shade(c, (lit ? 0.32f : -0.34f) * edge * edge * 1.4f);
}

using TPixelFunction = std::function<TColor(int x, int y)>;

// Calls f once per pixel, row by row. The see-through pictures rely on that to fill their hole
// mask while they paint.
TCanvas Paint(int width, int height, const TPixelFunction& f) {
  TCanvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.At(x, y) = f(x, y);
  return c;
}

// Distances to the nearest and second-nearest feature point of a periodic jittered grid of
// cells x cells over the block, and the nearest point's cell id.
struct TCells {
  float F1, F2;
  int Id;
};

// Expects x and y inside the block, where the truncation below gives the right cell.
TCells CellsAt(float x, float y, int cells, uint64_t seed, float jitter) {
  float size = float(BlockSize) / cells;
  int cx = int(x / size), cy = int(y / size);
  // Starts both distances far beyond the block's size, so the first points found replace them.
  TCells r{1e9f, 1e9f, 0};
  for (int oy = -2; oy <= 2; ++oy)
    for (int ox = -2; ox <= 2; ++ox) {
      // gx may lie outside the grid, and wx is the same cell wrapped into it. The second modulo is
      // needed because -1 % 5 is -1 in C++; adding 5 and reducing again gives 4.
      int gx = cx + ox, gy = cy + oy;
      int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
      // Seeding from the wrapped cell gives the same point for every pixel that asks, and the same
      // point again across the border, so the pattern tiles. The position itself uses the
      // unwrapped gx and gy.
      TRandom rnd(seed * 1000003u + uint64_t(wy * cells + wx));
      float px = (gx + 0.5f + rnd.Range(-jitter, jitter)) * size;
      float py = (gy + 0.5f + rnd.Range(-jitter, jitter)) * size;
      float d = std::hypot(x - px, y - py);
      // Keeps the two smallest distances: a new nearest pushes the old one into second place, and
      // Id follows only the nearest.
      if (d < r.F1) {
        r.F2 = r.F1, r.F1 = d, r.Id = wy * cells + wx;
      } else if (d < r.F2) {
        r.F2 = d;
      }
    }
  return r;
}

// A new generator for each call makes the value depend on seed and id alone, so all pixels of one
// stone, brick or plank agree on their tone.
float Hash01(uint64_t seed, int id) { return TRandom(seed * 7919u + uint64_t(id)).Uniform(); }

// ---- block pictures ----

TCanvas StonePicture() {
  TNoise grain(11), blotch(12);
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    TCells cell = CellsAt(x + 0.5f, y + 0.5f, 5, 101, 0.38f);
    // Zero on the border between two stones and growing toward the middle of each, so it serves
    // both for the mortar line and for the rounding.
    float gap = cell.F2 - cell.F1;
    float tone = Hash01(102, cell.Id);
    TColor stone = Mix(Rgb(0x8C9096), Rgb(0xB4B2AA), tone);
    // The last two arguments follow the block's size in noise cells: 256 / 5 gives 51 and 256 / 24
    // gives 11. Change them together with the divisors.
    stone = Shade(stone, (grain.Fbm(x / 5.0f, y / 5.0f, 3, 51, 51) - 0.5f) * 0.35f +
                             (blotch.Fbm(x / 24.0f, y / 24.0f, 2, 11, 11) - 0.5f) * 0.2f);
    stone = Shade(stone, 0.18f * SmoothStep(3, 22, gap) - 0.12f);  // rounded stones
    TColor mortar = Shade(Rgb(0x5E5A55), (grain.Value(x / 2.0f, y / 2.0f, 128, 128) - 0.5f) * 0.2f);
    // Pure mortar up to a gap of 2, pure stone from 4, with a soft edge between.
    TColor c = Mix(mortar, stone, SmoothStep(2.0f, 4.0f, gap));
    return Bevel(c, x, y, 12);
  });
}

TCanvas BrickPicture() {
  TNoise grain(21), spots(22);
  constexpr int Rows = 8, BrickW = 64, RowH = BlockSize / Rows;
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    int row = y / RowH;
    // Odd rows move by half a brick. The modulo below then joins the brick cut by the block's
    // edge: in such a row x = 230 and x = 10 both give column 0, hence one tone.
    int shifted = x + (row % 2) * BrickW / 2;
    int column = (shifted / BrickW) % (BlockSize / BrickW);
    float bx = float(shifted % BrickW), by = float(y % RowH);
    float edge = std::min({bx, float(BrickW) - bx, by, float(RowH) - by});
    // There are only 4 columns, so row * 8 + column stays unique for each brick.
    float tone = Hash01(23, row * 8 + column);
    TColor brick = Mix(Rgb(0xB5492F), Rgb(0xD0683E), tone);
    brick = Shade(brick, (grain.Fbm(x / 4.0f, y / 4.0f, 3, 64, 64) - 0.5f) * 0.3f);
    if (spots.Value(x / 9.0f, y / 9.0f, 28, 28) > 0.78f) brick = Darken(brick, 0.15f);
    // The top five rows of a brick are lit and its bottom five shaded, since by runs from 0 to 31.
    brick = Shade(brick, by < 5 ? 0.12f : RowH - by < 6 ? -0.14f : 0.0f);
    TColor mortar = Shade(Rgb(0xD9D2C3), (grain.Value(x / 2.0f, y / 2.0f, 128, 128) - 0.5f) * 0.15f);
    return Bevel(Mix(mortar, brick, SmoothStep(2.0f, 3.5f, edge)), x, y, 10);
  });
}

TCanvas WoodPicture() {
  TNoise warp(31), fibre(32);
  constexpr int Planks = 4, PlankW = BlockSize / Planks;
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    int plank = x / PlankW;
    float px = float(x % PlankW);
    // The tone also shifts the phase of the rings below, so the grain does not run on from one
    // plank to the next.
    float tone = Hash01(33, plank);
    float w = warp.Fbm(x / 40.0f, y / 90.0f, 3, 7, 3) * 10;
    // The rings vary across the plank and repeat about every 11 pixels; the warp changes more
    // slowly along y, which makes them long wavy lines down the plank.
    float rings = 0.5f + 0.5f * std::sin((px + w + tone * 40) * 0.55f);
    TColor wood = Mix(Rgb(0xB07A43), Rgb(0xD39A5C), tone * 0.6f + rings * 0.4f);
    wood = Shade(wood, (fibre.Fbm(x / 1.5f, y / 24.0f, 2, 171, 11) - 0.5f) * 0.25f);
    // Distance to the nearer joint; it blends into the dark seam colour further down.
    float gap = std::min(px, float(PlankW) - px);
    wood = Shade(wood, px < 4 ? 0.1f : PlankW - px < 5 ? -0.16f : 0.0f);
    // Two nails per plank, near the top and the bottom.
    float nail = std::min(std::hypot(px - PlankW / 2.0f, y - 22.0f), std::hypot(px - PlankW / 2.0f, y - 234.0f));
    // Within 4.5 pixels the nail replaces the wood, dark at its rim and light from 1.5 pixels
    // inward.
    if (nail < 4.5f) wood = Mix(Rgb(0x4A4038), Rgb(0x8E8A84), Clamp01((4.5f - nail) / 3));
    TColor c = Mix(Rgb(0x4B2E17), wood, SmoothStep(0.5f, 2.0f, gap));
    return Bevel(c, x, y, 10);
  });
}

TCanvas IcePicture() {
  TNoise frost(41), cracks(42);
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    float fx = x / 256.0f, fy = y / 256.0f;
    TColor ice = Mix(Rgb(0xBFE9F7), Rgb(0x7CC8EA), Clamp01(fy * 0.7f + fx * 0.3f));
    ice = Shade(ice, (frost.Fbm(x / 16.0f, y / 16.0f, 4, 16, 16) - 0.5f) * 0.35f);
    // Cracks: thin lines where a periodic noise crosses its middle value.
    float n = cracks.Fbm(x / 48.0f, y / 48.0f, 3, 5, 5);
    float line = std::abs(n - 0.5f);
    // The line is strongest at the middle value and gone at 0.012 from it. A noise value of 0.506
    // is halfway and mixes in 0.5 * 0.75 = 0.375 white.
    ice = Mix(ice, Rgb(0xFFFFFF), Clamp01(1 - line / 0.012f) * 0.75f);
    // Diagonal glints.
    float diag = float(x + y);
    // SmoothStep gets its edges from high to low, so the result falls with distance: full on the
    // diagonal x + y = 120, gone 14 away.
    float glint = std::max(SmoothStep(14, 0, std::abs(diag - 120)), SmoothStep(6, 0, std::abs(diag - 160)));
    ice = Mix(ice, Rgb(0xFFFFFF), glint * 0.35f);
    return Bevel(ice, x, y, 14);
  });
}

TCanvas GrassPicture() {
  TNoise blades(51), patches(52);
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    // Dividing y by more than x stretches the noise vertically, which makes blades instead of
    // specks.
    float b = blades.Fbm(x / 2.0f, y / 6.0f, 3, 128, 43);
    float p = patches.Fbm(x / 32.0f, y / 32.0f, 3, 8, 8);
    TColor grass = Mix(Rgb(0x3E9A35), Rgb(0x7CC843), p);
    grass = Shade(grass, (b - 0.5f) * 0.5f);
    // A few small flowers.
    TCells dot = CellsAt(x + 0.5f, y + 0.5f, 6, 54, 0.4f);
    float kind = Hash01(55, dot.Id);
    // Only points whose number is below 0.45 carry a flower; those below 0.2 are yellow, the
    // others white. CellsAt wraps its points, so a flower on the border continues on the opposite
    // side.
    if (dot.F1 < 2.8f && kind < 0.45f)
      grass = Mix(grass, kind < 0.2f ? Rgb(0xFFF4A0) : Rgb(0xFFFFFF), Clamp01((2.8f - dot.F1) / 1.2f));
    return Bevel(grass, x, y, 12);
  });
}

TCanvas SandPicture() {
  TNoise layers(61), grain(62);
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    float wave = layers.Fbm(x / 64.0f, y / 64.0f, 2, 4, 4) * 24;
    // A band repeats every 64 rows, so exactly four fit into 256 and the bottom row leads back to
    // the top one.
    float band = 0.5f + 0.5f * std::sin((y + wave) * Pi / 32);
    TColor sand = Mix(Rgb(0xE2BF7E), Rgb(0xF1D59C), band);
    sand = Shade(sand, (grain.Value(x / 1.2f, y / 1.2f, 213, 213) - 0.5f) * 0.18f);
    return Bevel(sand, x, y, 12);
  });
}

TCanvas MetalPicture() {
  TNoise brush(71), stains(72);
  return Paint(BlockSize, BlockSize, [&](int x, int y) {
    TColor steel = Mix(Rgb(0x8F9BA8), Rgb(0xC2CBD4), Clamp01(1 - (x + y) / 512.0f));
    // Noise that changes 64 times faster down than across gives horizontal brush marks.
    steel = Shade(steel, (brush.Fbm(x / 64.0f, y / 1.0f, 2, 4, 256) - 0.5f) * 0.18f);
    steel = Shade(steel, (stains.Fbm(x / 40.0f, y / 40.0f, 3, 6, 6) - 0.5f) * 0.12f);
    // An inner panel line and a rivet in each corner.
    float inset = std::min({float(x) - 28, float(y) - 28, 227.0f - x, 227.0f - y});
    // inset is zero on the panel line and negative outside it, so the light line below lies just
    // outside the dark one.
    if (std::abs(inset) < 1.5f) steel = Darken(steel, 0.3f);
    if (inset > -4.5f && inset < -1.5f) steel = Lighten(steel, 0.15f);
    for (float cx : {18.0f, 238.0f})
      for (float cy : {18.0f, 238.0f}) {
        float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        // The rivet replaces the steel under it: brightest at its centre, with the lower right
        // half darker to match the light from the top left.
        if (d < 7) steel = Shade(Rgb(0xA7B1BC), 0.35f * (1 - d / 7) - 0.2f * (x + y > cx + cy ? 1.f : 0.f));
        if (d >= 7 && d < 8.5f) steel = Darken(steel, 0.3f);
      }
    return Bevel(steel, x, y, 10);
  });
}

// ---- see-through blocks (TGA, top-left pixel colour becomes transparent) ----

// The see-through colour: never used anywhere else in these pictures.
const TColor HoleColour = Rgb(0x2A1A0E);

// Keeps the see-through colour unique: a drawn pixel that quantises to it is nudged by one step.
TCanvas WithUniqueHoles(TCanvas c, const std::vector<bool>& hole) {
  // Rounds a channel to the byte step it falls on, so colours are compared as stored values rather
  // than as floats.
  auto q = [](float v) { return int(std::lround(Clamp01(v) * 255)); };
  int hr = q(HoleColour.R), hg = q(HoleColour.G), hb = q(HoleColour.B);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      TColor& p = c.At(x, y);
      // The mask runs row by row and must have one entry per pixel of the canvas.
      if (hole[size_t(y) * c.Width() + x]) {
        p = HoleColour;
      } else if (q(p.R) == hr && q(p.G) == hg && q(p.B) == hb) {
        // One step of blue, 14 to 15, is enough to keep a drawn pixel from turning transparent.
        p.B = (hb + 1) / 255.0f;
      }
      p.A = 1;
    }
  return c;
}

TCanvas CratePicture() {
  TNoise fibre(81), warp(82);
  // Starts with no holes; the painting function below marks them as it goes.
  std::vector<bool> hole(size_t(BlockSize) * BlockSize);
  TCanvas c = Paint(BlockSize, BlockSize, [&](int x, int y) {
    float fx = x + 0.5f, fy = y + 0.5f;
    float frame = std::min({fx, fy, BlockSize - fx, BlockSize - fy});
    bool onFrame = frame < 30;
    // Two diagonal braces and slats across the middle.
    float d1 = std::abs(fx - fy) / std::sqrt(2.0f), d2 = std::abs(fx + fy - BlockSize) / std::sqrt(2.0f);
    bool onBrace = d1 < 14 || d2 < 14;
    // Rounds the four corners with radius 10. It also makes the top left pixel a hole, since
    // hypot(9.5, 9.5) = 13.4 > 10, and that pixel's colour is what marks transparency in the whole
    // picture.
    bool cornerCut = std::hypot(std::max(0.0f, 10 - fx), std::max(0.0f, 10 - fy)) > 10 ||
                     std::hypot(std::max(0.0f, fx - 246), std::max(0.0f, 10 - fy)) > 10 ||
                     std::hypot(std::max(0.0f, 10 - fx), std::max(0.0f, fy - 246)) > 10 ||
                     std::hypot(std::max(0.0f, fx - 246), std::max(0.0f, fy - 246)) > 10;
    if ((!onFrame && !onBrace) || cornerCut) {
      hole[size_t(y) * BlockSize + x] = true;
      return HoleColour;
    }
    // On the top and bottom bars the grain varies with y, so its lines run along the bar; the side
    // bars and the braces use x.
    float grainAlong = onFrame && (frame == fy || frame == BlockSize - fy) ? fy : fx;
    float w = warp.Fbm(fx / 30.0f, fy / 30.0f, 2, 9, 9) * 6;
    TColor wood = Mix(Rgb(0xC08A4E), Rgb(0xDDA867), 0.5f + 0.5f * std::sin((grainAlong + w) * 0.7f));
    wood = Shade(wood, (fibre.Fbm(fx / 3.0f, fy / 3.0f, 2, 85, 85) - 0.5f) * 0.25f);
    // Distance to the side of the bar the pixel belongs to, for a bar 30 wide or a brace 28 wide.
    // It gives each a dark outline with a light line inside.
    float edge = onFrame ? std::min(frame, 30 - frame) : 14 - std::min(d1, d2);
    wood = Shade(wood, edge < 2.5f ? -0.35f : edge < 5 ? 0.12f : 0.0f);
    // Nails at the frame's corners.
    for (float cx : {15.0f, 241.0f})
      for (float cy : {15.0f, 241.0f})
        if (std::hypot(fx - cx, fy - cy) < 4) wood = Rgb(0x5B5650);
    return wood;
  });
  return WithUniqueHoles(c, hole);
}

TCanvas GlassPicture() {
  std::vector<bool> hole(size_t(BlockSize) * BlockSize);
  TCanvas c = Paint(BlockSize, BlockSize, [&](int x, int y) {
    float fx = x + 0.5f, fy = y + 0.5f;
    float frame = std::min({fx, fy, BlockSize - fx, BlockSize - fy});
    float diag = fx + fy;
    // The streaks begin 2 pixels inside the 20-pixel frame, so a see-through gap stays between
    // them.
    bool streak = (std::abs(diag - 150) < 9 || std::abs(diag - 185) < 4 || std::abs(diag - 330) < 5) && frame > 22;
    // The top left corner must be cut, since its pixel defines the see-through colour: hypot(5.5,
    // 5.5) = 7.8 > 6.
    bool corner = std::hypot(std::max(0.0f, 6 - fx), std::max(0.0f, 6 - fy)) > 6;
    if (corner || (frame >= 20 && !streak)) {
      hole[size_t(y) * BlockSize + x] = true;
      return HoleColour;
    }
    if (streak) return Mix(Rgb(0xDDF4FF), Rgb(0xFFFFFF), 0.5f);
    TColor metal = Mix(Rgb(0x6FB7D8), Rgb(0x3F7FA8), Clamp01(frame / 20.0f));
    bool lit = frame == fx || frame == fy;
    return Shade(metal, frame < 3 ? -0.3f : frame > 17 ? -0.2f : lit ? 0.2f : 0.0f);
  });
  return WithUniqueHoles(c, hole);
}

// ---- skies ----

// A direction on the dome for an image pixel: the left and right edges meet (azimuth wraps),
// the top row is the zenith and the bottom row the horizon.
struct TDome {
  float Azimuth, Elevation;
};

TDome DomeAt(int x, int y) {
  // Pixel centres keep the elevation strictly between 0 and a right angle, so even the bottom row
  // looks slightly above the horizon.
  return {2 * Pi * (x + 0.5f) / SkyWidth, 0.5f * Pi * (1 - (y + 0.5f) / SkyHeight)};
}

// Cloud density seen in a direction: a flat cloud layer projected onto the dome, so clouds
// shrink toward the horizon and the picture wraps around without a seam.
float CloudDensity(const TNoise& noise, TDome d, float scale, float cover, float stretch) {
  float h = std::sin(d.Elevation);
  // Near the horizon the division below would send the point off toward infinity.
  if (h < 0.015f) return 0;
  // The distance at which the line of sight meets the layer: zero straight up, equal to scale at
  // 45 degrees.
  float r = std::cos(d.Elevation) / h * scale;
  float px = std::cos(d.Azimuth) * r, pz = std::sin(d.Azimuth) * r;
  // A stretch below 1 draws the clouds out along one axis, 0.25 making them four times as long. No
  // period is needed, since azimuth enters through sine and cosine.
  float n = noise.Fbm(px * stretch + 100, pz + 100, 5);
  float density = SmoothStep(cover, cover + 0.18f, n);
  // Far clouds melt into the haze; few hang right overhead, where the view rarely looks.
  return density * SmoothStep(0.015f, 0.2f, h) * (1 - 0.7f * SmoothStep(0.8f, 1.3f, d.Elevation));
}

struct TSkyStyle {
  TColor Zenith, Middle, Horizon, Cloud, CloudShadow;
  // CloudCover is a threshold on the noise, so a higher value gives fewer clouds. A larger
  // CloudScale makes them smaller.
  float CloudScale, CloudCover, CloudStretch, CloudOpacity;
  uint32_t Seed;
};

TColor SkyGradient(const TSkyStyle& s, TDome d) {
  float t = d.Elevation / (0.5f * Pi);  // 0 at the horizon, 1 at the zenith
  // Both parts give Middle at 0.25, so the gradient has no step there.
  if (t < 0.25f) return Mix(s.Horizon, s.Middle, SmoothStep(0, 0.25f, t));
  return Mix(s.Middle, s.Zenith, SmoothStep(0.25f, 1, t));
}

TCanvas SkyPicture(const TSkyStyle& s, const std::function<TColor(TColor, TDome, int, int)>& extra = nullptr) {
  TNoise clouds(s.Seed), detail(s.Seed + 1);
  return Paint(SkyWidth, SkyHeight, [&](int x, int y) {
    TDome d = DomeAt(x, y);
    TColor c = SkyGradient(s, d);
    // Runs before the clouds are mixed in, so an added glow lies behind them.
    if (extra) c = extra(c, d, x, y);
    float density = CloudDensity(clouds, d, s.CloudScale, s.CloudCover, s.CloudStretch);
    if (density > 0) {
      // A second, finer noise from its own seed, used only to shade the cloud; the first alone
      // decides its shape.
      float shade = CloudDensity(detail, d, s.CloudScale * 2.1f, 0.45f, s.CloudStretch);
      TColor cloud = Mix(s.Cloud, s.CloudShadow, Clamp01(density * 0.55f + shade * 0.25f));
      c = Mix(c, cloud, density * s.CloudOpacity);
    }
    // A light haze at the horizon, where the grass meets the sky.
    c = Mix(c, Lighten(s.Horizon, 0.35f), SmoothStep(0.12f, 0.0f, d.Elevation) * 0.7f);
    c.A = 1;
    return c;
  });
}

TCanvas Sky3Picture() {
  return SkyPicture({Rgb(0x2E74C9), Rgb(0x63A6E6), Rgb(0xC8E4F4), Rgb(0xFFFFFF), Rgb(0xA9B8CC), 2.2f, 0.5f, 1, 0.95f, 91});
}

TCanvas SkyDayPicture() {
  // Clear and bright, with thin high streaks.
  return SkyPicture({Rgb(0x1F6FD1), Rgb(0x4FA0EC), Rgb(0xD3EEFA), Rgb(0xFFFFFF), Rgb(0xD8E6F4), 1.4f, 0.56f, 0.25f, 0.7f, 92});
}

TCanvas SkySunsetPicture() {
  TSkyStyle s{Rgb(0x2A3578), Rgb(0xD07890), Rgb(0xFFB35C), Rgb(0xFFD9A8), Rgb(0x9A6090), 3.0f, 0.58f, 0.5f, 0.85f, 93};
  return SkyPicture(s, [](TColor c, TDome d, int, int) {
    // The glow is strongest on one side, where the sun went down.
    float side = 0.5f + 0.5f * std::cos(d.Azimuth - 0.9f);
    // Full at the horizon and gone at 0.6 radians. With side squared, the glow is a quarter as
    // strong at a right angle to its centre and absent opposite.
    float low = SmoothStep(0.6f, 0.0f, d.Elevation);
    return Mix(c, Rgb(0xFFD37A), low * side * side * 0.65f);
  });
}

TCanvas SkyNightPicture() {
  TSkyStyle s{Rgb(0x070B24), Rgb(0x142152), Rgb(0x3A4C88), Rgb(0x47517E), Rgb(0x1D2348), 2.4f, 0.62f, 1, 0.5f, 94};
  TCanvas c = SkyPicture(s);
  // A fixed seed puts the stars in the same places on every run.
  TRandom rnd(95);
  for (int i = 0; i < 900; ++i) {
    // Uniform over the upper hemisphere, a little denser near the top.
    float elevation = std::asin(rnd.Range(0.08f, 1.0f)), azimuth = rnd.Range(0, 2 * Pi);
    // The inverse of DomeAt, without the half-pixel offset.
    float px = azimuth / (2 * Pi) * SkyWidth, py = (1 - elevation / (0.5f * Pi)) * SkyHeight;
    // The cube makes most stars faint: 0.5 becomes 0.125 * 0.8 + 0.2 = 0.3.
    float bright = std::pow(rnd.Uniform(), 3.0f) * 0.8f + 0.2f;
    // A pixel spans twice the angle across as down, and rows shrink toward the zenith.
    float stretch = std::clamp(0.5f / std::max(std::cos(elevation), 0.05f), 0.7f, 8.0f);
    float radius = 0.6f + bright * 0.9f;
    for (int oy = -3; oy <= 3; ++oy)
      for (int ox = -int(3 * stretch) - 1; ox <= int(3 * stretch) + 1; ++ox) {
        int x = int(px) + ox, y = int(py) + oy;
        // Rows outside the picture are dropped, while columns wrap around below, because only the
        // left and right edges meet.
        if (y < 0 || y >= SkyHeight) continue;
        float dx = (x + 0.5f - px) / stretch, dy = y + 0.5f - py;
        float a = std::exp(-(dx * dx + dy * dy) / (radius * radius)) * bright;
        c.Blend((x % SkyWidth + SkyWidth) % SkyWidth, y, Rgb(0xFFF8E8), a);
      }
  }
  // A moon, drawn in directions so it stays round on the dome.
  const float moonAz = 4.2f, moonEl = 0.55f, moonR = 0.045f;
  for (int y = 0; y < SkyHeight; ++y)
    for (int x = 0; x < SkyWidth; ++x) {
      TDome d = DomeAt(x, y);
      // The cosine of the angle between the pixel's direction and the moon's. Rounding can push it
      // slightly past 1, where acos gives no number, hence the clamp.
      float cosAngle = std::sin(d.Elevation) * std::sin(moonEl) +
                       std::cos(d.Elevation) * std::cos(moonEl) * std::cos(d.Azimuth - moonAz);
      float angle = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
      // The halo reaches four moon radii and goes first; the disc then covers its middle, with a
      // soft edge 0.006 radians wide.
      if (angle < moonR * 4) c.Blend(x, y, Rgb(0xBFD0FF), 0.25f * std::pow(1 - angle / (moonR * 4), 2.0f));
      if (angle < moonR + 0.003f) c.Blend(x, y, Rgb(0xFFF6DC), Clamp01((moonR + 0.003f - angle) / 0.006f));
    }
  return c;
}

// ---- catalogue ----

enum class TFileKind { Jpeg, Tga, Made };  // Made: another tool writes the picture

struct TEntry {
  const char* File;
  const char* Material;
  TFileKind Kind;
  // Empty for a Made entry, so Kind must be checked before calling it.
  std::function<TCanvas()> Draw;
};

// The order numbers the TEXTURE sections. The list lives until the program ends, so the pointers
// MakeTextureArt keeps to its entries stay valid.
const std::vector<TEntry>& Entries() {
  static const std::vector<TEntry> entries = {
      {"sky3.jpg", "Sky3", TFileKind::Jpeg, Sky3Picture},
      {"sky_day.jpg", "SkyDay", TFileKind::Jpeg, SkyDayPicture},
      {"sky_sunset.jpg", "SkySunset", TFileKind::Jpeg, SkySunsetPicture},
      {"sky_night.jpg", "SkyNight", TFileKind::Jpeg, SkyNightPicture},
      {"stone.jpg", "Stone", TFileKind::Jpeg, StonePicture},
      {"brick.jpg", "Brick", TFileKind::Jpeg, BrickPicture},
      {"wood.jpg", "Wood", TFileKind::Jpeg, WoodPicture},
      {"ice.jpg", "Ice", TFileKind::Jpeg, IcePicture},
      {"grass.jpg", "Grass", TFileKind::Jpeg, GrassPicture},
      {"sand.jpg", "Sand", TFileKind::Jpeg, SandPicture},
      {"metal.jpg", "Metal", TFileKind::Jpeg, MetalPicture},
      {"crate.tga", "Crate", TFileKind::Tga, CratePicture},
      {"glass.tga", "Glass", TFileKind::Tga, GlassPicture},
      {"robot.png", "Robot", TFileKind::Made, nullptr},
  };
  return entries;
}

std::string CatalogueText() {
  std::string s = "; Made by tools/gen-art: edit the generator, not this file.\n";
  char line[256];
  // Count includes the Made entries: the catalogue names them although no picture is drawn here.
  std::snprintf(line, sizeof line, "[GENERAL]\nCount=%d\n", int(Entries().size()));
  s += line;
  int n = 0;
  for (const TEntry& e : Entries()) {
    std::snprintf(line, sizeof line, "\n[TEXTURE%d]\nFileName=%s\nMaterialName=%s\n", ++n, e.File, e.Material);
    s += line;
  }
  return s;
}

// ---- preview ----

// Each block as the board shows it: the whole picture on top, squashed to half height on a side.
TCanvas PreviewSheet(const std::vector<std::pair<const TEntry*, TCanvas>>& made) {
  constexpr int Gap = 8, SkyW = SkyWidth / 2, SkyH = SkyHeight / 2, Cell = 136;
  TCanvas sheet(2 * SkyW + 3 * Gap, 2 * (SkyH + Gap) + 2 * 270 + Gap, Rgb(0x6FAE4A));
  int skies = 0, blocks = 0;
  // The sheet is 1048 wide, which gives 1040 / 136 = 7 blocks in a row.
  const int perRow = (sheet.Width() - Gap) / Cell;
  for (const auto& [entry, picture] : made) {
    if (picture.Width() == SkyWidth) {
      sheet.Draw(picture.Resized(SkyW, SkyH), Gap + (skies % 2) * (SkyW + Gap), Gap + (skies / 2) * (SkyH + Gap));
      ++skies;
      continue;
    }
    // Blocks start below the two rows of skies. Each takes 260 rows, a 128 top and two 64 sides
    // with a gap of 4, within a step of 270.
    int x = Gap + (blocks % perRow) * Cell, y = 2 * (SkyH + Gap) + Gap + (blocks / perRow) * 270;
    TCanvas side = picture.Resized(128, 64);
    sheet.Draw(picture.Resized(128, 128), x, y);
    sheet.Draw(side, x, y + 132);
    sheet.Draw(side, x, y + 196);
    ++blocks;
  }
  return sheet;
}

}  // namespace

void MakeTextureArt(const std::string& dataFolder, const std::string& previewFolder) {
  const std::string folder = dataFolder + "/textures";
  std::filesystem::create_directories(folder);
  std::vector<std::pair<const TEntry*, TCanvas>> made;
  for (const TEntry& e : Entries()) {
    // Comes before Draw, since calling the empty function would throw.
    if (e.Kind == TFileKind::Made) continue;
    TCanvas picture = e.Draw();
    // The see-through blocks need a lossless format: JPEG would alter the hole colour, and
    // transparency depends on an exact match.
    if (e.Kind == TFileKind::Tga)
      WriteTga(picture, folder + "/" + e.File);
    else
      WriteJpeg(picture, folder + "/" + e.File, 90);
    // The picture is moved only after it has been written. Without a preview folder nothing is
    // kept, so one picture at a time is in memory.
    if (!previewFolder.empty()) made.emplace_back(&e, std::move(picture));
  }
  WriteText(CatalogueText(), folder + "/textures.ini");
  if (!previewFolder.empty()) WritePng(PreviewSheet(made), previewFolder + "/textures.png");
}
