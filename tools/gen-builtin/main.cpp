// Draws the main window's three built-in pictures into the folder given on the command line:
//   grass.jpg     128 x 128, seamless, tiled 80 x 70 times over the meadow
//   concrete.jpg  256 x 256, seamless, one slab per board cell
//   pointer.png   16 x 20 RGBA, alpha 0 or 255, hotspot at the top-left pixel
// Everything is seeded, so the output is the same on every run.
//
// Sections: picture and colour helpers, periodic noise, grass, concrete, pointer, writers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t declared

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// --- Picture and colour helpers ---------------------------------------------------------

struct TColor {
  float R, G, B;
};

TColor Mix(TColor a, TColor b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

TColor Scaled(TColor c, float k) { return {c.R * k, c.G * k, c.B * k}; }

// A square picture of floating-point colours whose coordinates wrap around.
class TCanvas {
 public:
  explicit TCanvas(int size) : FSize(size), FPixels(static_cast<size_t>(size) * size) {}
  int Size() const { return FSize; }
  TColor& At(int x, int y) { return FPixels[Index(x, y)]; }
  // Blends a colour into a pixel by a weight in 0..1.
  void Blend(int x, int y, TColor c, float weight) {
    TColor& p = At(x, y);
    p = Mix(p, c, std::clamp(weight, 0.0f, 1.0f));
  }
  // Blends a colour at a sub-pixel point, spread over the four nearest pixels.
  void Splat(float x, float y, TColor c, float weight) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    Blend(x0, y0, c, weight * (1 - fx) * (1 - fy));
    Blend(x0 + 1, y0, c, weight * fx * (1 - fy));
    Blend(x0, y0 + 1, c, weight * (1 - fx) * fy);
    Blend(x0 + 1, y0 + 1, c, weight * fx * fy);
  }
  std::vector<uint8_t> Rgb() const {
    std::vector<uint8_t> out;
    out.reserve(FPixels.size() * 3);
    for (const TColor& c : FPixels)
      for (float v : {c.R, c.G, c.B})
        out.push_back(static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)));
    return out;
  }

 private:
  size_t Index(int x, int y) const {
    const int wx = ((x % FSize) + FSize) % FSize, wy = ((y % FSize) + FSize) % FSize;
    return static_cast<size_t>(wy) * FSize + wx;
  }
  int FSize;
  std::vector<TColor> FPixels;
};

// --- Periodic noise ---------------------------------------------------------------------

// Smooth value noise on a lattice that wraps every `cells` cells across the picture, so
// a picture built from it tiles without seams.
class TPeriodicNoise {
 public:
  TPeriodicNoise(int cells, std::mt19937& rng) : FCells(cells), FValues(cells * cells) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (float& v : FValues) v = unit(rng);
  }
  // u, v in picture fractions (0..1 spans the picture once).
  float At(float u, float v) const {
    const float x = u * FCells, y = v * FCells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    const float top = Lerp(Lattice(x0, y0), Lattice(x0 + 1, y0), fx);
    const float bottom = Lerp(Lattice(x0, y0 + 1), Lattice(x0 + 1, y0 + 1), fx);
    return Lerp(top, bottom, fy);
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  float Lattice(int x, int y) const {
    const int wx = ((x % FCells) + FCells) % FCells, wy = ((y % FCells) + FCells) % FCells;
    return FValues[static_cast<size_t>(wy) * FCells + wx];
  }
  int FCells;
  std::vector<float> FValues;
};

// --- Grass ------------------------------------------------------------------------------

// Mottled ground of greens. Only fine features (a few per tile): coarse blobs would
// repeat as a visible grid when the picture is tiled 80 times across the meadow.
void DrawGrassGround(TCanvas& c, std::mt19937& rng) {
  const TPeriodicNoise hue(8, rng), shade(16, rng), fine(32, rng);
  const TColor dark{0.13f, 0.27f, 0.07f}, mid{0.22f, 0.42f, 0.10f}, dry{0.36f, 0.45f, 0.14f};
  std::uniform_real_distribution<float> jitter(-0.04f, 0.04f);
  const int n = c.Size();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = float(x) / n, v = float(y) / n;
      const float h = 0.5f + 0.35f * hue.At(u, v);
      const float s = 0.5f + 0.3f * shade.At(u, v) + 0.2f * fine.At(u, v) + jitter(rng);
      TColor base = Mix(dark, mid, std::clamp(s, 0.0f, 1.0f));
      c.At(x, y) = Mix(base, dry, std::clamp(h - 0.6f, 0.0f, 1.0f) * 0.6f);
    }
}

// Short strokes from a dark foot to a light tip, leaning a little either way.
void DrawBlades(TCanvas& c, std::mt19937& rng, int count) {
  const std::array<TColor, 4> tips{TColor{0.42f, 0.66f, 0.18f}, TColor{0.33f, 0.58f, 0.14f},
                                   TColor{0.52f, 0.66f, 0.22f}, TColor{0.28f, 0.50f, 0.12f}};
  const TColor foot{0.09f, 0.20f, 0.05f};
  std::uniform_real_distribution<float> pos(0.0f, float(c.Size()));
  std::uniform_real_distribution<float> length(3.0f, 8.0f), lean(-0.6f, 0.6f);
  std::uniform_real_distribution<float> strength(0.45f, 0.9f);
  std::uniform_int_distribution<size_t> tipIndex(0, tips.size() - 1);
  for (int i = 0; i < count; ++i) {
    const float x = pos(rng), y = pos(rng), len = length(rng), dx = lean(rng);
    const TColor tip = tips[tipIndex(rng)];
    const float w = strength(rng);
    for (float t = 0; t <= 1.0f; t += 0.5f / len) {
      // A slight curve: the lean grows toward the tip.
      c.Splat(x + dx * len * t * t, y - len * t, Mix(foot, tip, t), w * (0.6f + 0.4f * t));
    }
  }
}

TCanvas DrawGrass() {
  std::mt19937 rng(20240611);
  TCanvas c(128);
  DrawGrassGround(c, rng);
  DrawBlades(c, rng, 900);
  return c;
}

// --- Concrete ---------------------------------------------------------------------------

// Grey with faint clouds, grain and pores.
void DrawConcreteSurface(TCanvas& c, std::mt19937& rng) {
  const TPeriodicNoise cloud(4, rng), mottle(16, rng), grain(64, rng);
  const TColor base{0.60f, 0.59f, 0.56f};
  std::uniform_real_distribution<float> speckle(-0.035f, 0.035f);
  const int n = c.Size();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = float(x) / n, v = float(y) / n;
      const float k = 1.0f + 0.03f * cloud.At(u, v) + 0.035f * mottle.At(u, v) +
                      0.03f * grain.At(u, v) + speckle(rng);
      c.At(x, y) = Scaled(base, k);
    }
}

void DrawPores(TCanvas& c, std::mt19937& rng, int count, TColor colour) {
  std::uniform_real_distribution<float> pos(0.0f, float(c.Size())), weight(0.25f, 0.6f);
  for (int i = 0; i < count; ++i) c.Splat(pos(rng), pos(rng), colour, weight(rng));
}

// A darker joint along every edge with a faint chamfer highlight inside it, so that each
// board cell reads as one slab when the picture is laid once per cell.
void DrawSlabEdges(TCanvas& c) {
  const int n = c.Size();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int d = std::min({x, y, n - 1 - x, n - 1 - y});
      if (d < 2) c.At(x, y) = Scaled(c.At(x, y), 0.70f + 0.08f * d);
      else if (d < 4) c.At(x, y) = Scaled(c.At(x, y), 1.05f);
    }
}

TCanvas DrawConcrete() {
  std::mt19937 rng(19650812);
  TCanvas c(256);
  DrawConcreteSurface(c, rng);
  DrawPores(c, rng, 500, {0.38f, 0.37f, 0.35f});
  DrawPores(c, rng, 250, {0.74f, 0.73f, 0.70f});
  DrawSlabEdges(c);
  return c;
}

// --- Pointer ----------------------------------------------------------------------------

// K outline, L highlight, B blue body, D darker blue shade, '.' transparent.
constexpr std::array<const char*, 20> kPointerRows{
    "K...............",  //
    "KK..............",  //
    "KLK.............",  //
    "KLBK............",  //
    "KLBBK...........",  //
    "KLBBBK..........",  //
    "KLBBBBK.........",  //
    "KLBBBBBK........",  //
    "KLBBBBBBK.......",  //
    "KLBBBBBBBK......",  //
    "KLBBBBBBBBK.....",  //
    "KLBBBBBKKKKK....",  //
    "KLBBKBBDK.......",  //
    "KLBK.KBBDK......",  //
    "KLK..KBBDK......",  //
    "KK....KBBDK.....",  //
    "K.....KBBDK.....",  //
    ".......KBBDK....",  //
    ".......KBBDK....",  //
    "........KKK.....",  //
};

std::vector<uint8_t> DrawPointer() {
  std::vector<uint8_t> rgba;
  for (const char* row : kPointerRows)
    for (int x = 0; x < 16; ++x) {
      std::array<uint8_t, 4> p{0, 0, 0, 0};
      switch (row[x]) {
        case 'K': p = {16, 24, 48, 255}; break;
        case 'L': p = {150, 200, 255, 255}; break;
        case 'B': p = {40, 110, 230, 255}; break;
        case 'D': p = {25, 70, 170, 255}; break;
        default: break;
      }
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  return rgba;
}

// --- Writers ----------------------------------------------------------------------------

bool WriteJpeg(const std::string& fileName, const TCanvas& canvas, int quality) {
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = static_cast<JDIMENSION>(canvas.Size());
  info.image_height = static_cast<JDIMENSION>(canvas.Size());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> rgb = canvas.Rgb();
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * canvas.Size() * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  bool ok = WriteJpeg(folder + "grass.jpg", DrawGrass(), 90);
  ok = WriteJpeg(folder + "concrete.jpg", DrawConcrete(), 90) && ok;
  const std::vector<uint8_t> pointer = DrawPointer();
  ok = stbi_write_png((folder + "pointer.png").c_str(), 16, 20, 4, pointer.data(), 16 * 4) && ok;
  if (!ok) std::fprintf(stderr, "could not write every picture into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
