/*
 * Turns a flare's settings and the light's pixel into one flat list of coloured quads: glow first,
 * then streaks, rays and secondary discs. All the random values come from one generator seeded
 * once, so the blocks share its sequence: switching streaks off, or adding a draw, shifts the
 * values the later parts receive.
 */
#include "engine/render/LensFlare.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int kRays = 24;
constexpr int kSecondaries = 5;

// A quad centred at c, halfLength along the angle's direction and halfWidth across it.
TFlareQuad Bar(glm::vec2 c, float angle, float halfLength, float halfWidth, glm::vec4 color) {
  const glm::vec2 along = glm::vec2(std::cos(angle), std::sin(angle)) * halfLength;
  const glm::vec2 across = glm::vec2(-std::sin(angle), std::cos(angle)) * halfWidth;
  // The order walks the gradient's corners (0,0) (1,0) (1,1) (0,1), with along as the first
  // texture axis and across as the second.
  return {{c - along - across, c + along - across, c + along + across, c - along + across}, color};
}

TFlareQuad Disc(glm::vec2 c, float radius, glm::vec4 color) {
  return Bar(c, 0.0f, radius, radius, color);
}

}  // namespace

std::vector<TFlareQuad> BuildFlareQuads(const TGLLensFlare& flare, glm::vec2 lightPixel,
                                        glm::vec2 viewSize) {
  std::mt19937 random(static_cast<unsigned>(flare.Seed));
  auto uniform = [&random](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random() - random.min()) /
                    static_cast<float>(random.max() - random.min());
  };
  // A view 1250 high gives unit 2, so the wide glow gets a radius of 180 pixels.
  const float unit = std::max(viewSize.y, 1.0f) / 625.0f;  // sizes follow the view's height
  std::vector<TFlareQuad> quads;
  if (flare.Glow) {
    quads.push_back(Disc(lightPixel, 90.0f * unit, {1.0f, 0.92f, 0.7f, 0.75f}));
    quads.push_back(Disc(lightPixel, 22.0f * unit, {1.0f, 1.0f, 0.95f, 1.0f}));
  }
  if (flare.Streaks && flare.NumStreaks > 0) {
    const int count = std::min(flare.NumStreaks, 64);
    // A bar runs through the light both ways, so half a turn covers every direction: 5 streaks
    // stand 36 degrees apart from a random start.
    const float base = uniform(0.0f, glm::pi<float>());
    for (int i = 0; i < count; ++i)
      quads.push_back(Bar(lightPixel, base + glm::pi<float>() * static_cast<float>(i) / count,
                          170.0f * unit, 2.5f * unit, {1.0f, 0.97f, 0.85f, 0.6f}));
  }
  if (flare.Rays)
    for (int i = 0; i < kRays; ++i)
      quads.push_back(Bar(lightPixel, uniform(0.0f, glm::pi<float>()),
                          uniform(50.0f, 120.0f) * unit, 1.0f * unit, {1.0f, 0.95f, 0.8f, 0.35f}));
  if (flare.Secondaries) {
    // The factor drawn below places a disc on this axis: 1 is the view's centre, 2 the light
    // mirrored through it. With the light at (100, 100) in an 800 x 600 view the axis is (300,
    // 200), and factor 2 lands on (700, 500).
    const glm::vec2 axis = viewSize * 0.5f - lightPixel;
    for (int i = 0; i < kSecondaries; ++i) {
      const glm::vec4 tint{uniform(0.4f, 1.0f), uniform(0.4f, 1.0f), uniform(0.4f, 1.0f), 0.22f};
      quads.push_back(
          Disc(lightPixel + axis * uniform(0.4f, 2.0f), uniform(8.0f, 32.0f) * unit, tint));
    }
  }
  return quads;
}
