#include "IconArt.h"

#include "ArtFiles.h"
#include "ArtStyle.h"

#include <filesystem>

namespace {

constexpr int kSizes[] = {48, 64, 128, 256};
constexpr int kMaster = 1024;  // drawn large, box-filtered down to each size

// One block seen from above and the side: a top face and two side faces around the
// point (cx, top) with the given half width.
void DrawBlock(TCanvas& c, float cx, float top, float half, TColor topColour, TColor side) {
  const float rise = half * 0.55f, depth = half * 0.9f;
  c.Fill(Polygon({cx - half, top + rise, cx, top + 2 * rise, cx, top + 2 * rise + depth,
                  cx - half, top + rise + depth}),
         Darken(side, 0.1f));
  c.Fill(Polygon({cx, top + 2 * rise, cx + half, top + rise, cx + half, top + rise + depth, cx,
                  top + 2 * rise + depth}),
         Darken(side, 0.3f));
  c.Fill(Polygon({cx, top, cx + half, top + rise, cx, top + 2 * rise, cx - half, top + rise}),
         topColour);
}

TCanvas DrawMaster() {
  const float s = kMaster;
  TCanvas c(kMaster, kMaster);
  const TSdf tile = RoundBox(s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f, s * 0.2f);
  c.Shadow(Move(tile, 0, s * 0.012f), {0.04f, 0.06f, 0.1f, 0.5f}, s * 0.015f);
  c.Fill(tile, VerticalGradient(s * 0.04f, s * 0.96f, Rgb(0x4F97DD), Rgb(0xD8ECF6)));
  // A staircase of three stacks, the tallest at the back, the lamp glowing on top of it.
  const TColor grass = Rgb(0x6DBE45), earth = Rgb(0xA8784A);
  const float half = s * 0.19f, top = s * 0.2f;
  DrawBlock(c, s * 0.5f, top, half, grass, earth);
  DrawBlock(c, s * 0.5f, top + half * 0.9f, half, grass, earth);
  DrawBlock(c, s * 0.5f - half, top + half * 1.45f, half, grass, earth);
  DrawBlock(c, s * 0.5f + half, top + half * 1.45f, half, grass, earth);
  const float lampX = s * 0.5f, lampY = top + half * 0.45f;
  c.Shadow(Circle(lampX, lampY, s * 0.09f), {1.0f, 0.9f, 0.4f, 0.9f}, s * 0.05f);
  c.Fill(Circle(lampX, lampY, s * 0.075f), Palette::Glow);
  c.Fill(Circle(lampX - s * 0.02f, lampY - s * 0.02f, s * 0.03f), Palette::White);
  c.Fill(Outline(tile, s * 0.006f), {0.1f, 0.14f, 0.22f, 0.35f});
  return c;
}

}  // namespace

void MakeIconArt(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const TCanvas master = DrawMaster();
  for (int size : kSizes)
    WritePng(master.Resized(size, size), folder + "/korvalin3d_" + std::to_string(size) + ".png");
}
