// Shape geometry and lens-flare quads: winding, normals, bands, sample counts, bounds.
#include "engine/render/Geometry.h"
#include "engine/render/LensFlare.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Checks generated shapes as flat lists of vertices, three to a triangle, without an index buffer.
// FaceNormal takes the cross product of two edges, which points to the side from which the
// triangle winds counter-clockwise, and the cube and sphere tests compare it with the stored
// normals or the direction from the centre. Grid lines are checked by their points, two to a line,
// and hidden cube faces by one bit mask per cube. The flare test compares the corners of quads
// built from the same or changed settings.
glm::vec3 FaceNormal(const std::vector<TMeshVertex>& v, size_t first) {
  return glm::cross(v[first + 1].Position - v[first].Position,
                    v[first + 2].Position - v[first].Position);
}

TEST(GeometryTest, CubeFacesWindCounterClockwiseFromOutside) {
  const std::vector<TMeshVertex> cube = BuildCube();
  ASSERT_EQ(cube.size(), 36u);
  for (size_t t = 0; t < cube.size(); t += 3) {
    const glm::vec3 n = cube[t].Normal;
    EXPECT_GT(glm::dot(FaceNormal(cube, t), n), 0.0f) << "triangle " << t / 3;
    for (size_t k = 0; k < 3; ++k) {
      // The cube has side 1 around the origin, so each face lies 0.5 along its normal.
      EXPECT_FLOAT_EQ(glm::dot(cube[t + k].Position, n), 0.5f);  // on its face
      EXPECT_GE(cube[t + k].TexCoord.x, 0.0f);
      EXPECT_LE(cube[t + k].TexCoord.y, 1.0f);
    }
  }
}

TEST(GeometryTest, SphereBandWindsTowardTheViewerAndStaysInItsLatitudes) {
  struct TCase {
    float Bottom, Top;
    TNormalDirection Normals;
  };
  const TCase cases[] = {{0, 90, TNormalDirection::Inside},
                         {-90, 90, TNormalDirection::Outside},
                         {90, 0, TNormalDirection::Outside}};  // swapped limits
  for (const TCase& c : cases) {
    const std::vector<TMeshVertex> s = BuildSphere(c.Bottom, c.Top, 16, 8, c.Normals);
    // Every cell of the 16 x 8 division gives two triangles, also at the poles, where one of them
    // shrinks to nothing.
    ASSERT_EQ(s.size(), 16u * 8u * 6u);
    // Turns the sign round for a sphere seen from inside, so that one set of checks serves both
    // directions.
    const float side = c.Normals == TNormalDirection::Inside ? -1.0f : 1.0f;
    // On a unit sphere the height is the sine of the latitude, so 0 to 90 degrees gives heights 0
    // to 1. The smaller limit is picked here, as the limits may come swapped; the small margin
    // allows for rounding.
    const float lo = std::sin(glm::radians(std::min(c.Bottom, c.Top))) - 1e-5f;
    const float hi = std::sin(glm::radians(std::max(c.Bottom, c.Top))) + 1e-5f;
    for (size_t t = 0; t < s.size(); t += 3) {
      // The sphere is centred on the origin, so the middle of a triangle also serves as its
      // outward direction.
      const glm::vec3 centre = (s[t].Position + s[t + 1].Position + s[t + 2].Position) / 3.0f;
      const glm::vec3 n = FaceNormal(s, t);
      if (glm::length(n) < 1e-7f) continue;  // the pole's degenerate triangles
      EXPECT_GT(side * glm::dot(n, centre), 0.0f) << "triangle " << t / 3;
      EXPECT_GT(side * glm::dot(s[t].Normal, s[t].Position), 0.0f);
      EXPECT_NEAR(glm::length(s[t].Position), 1.0f, 1e-5f);
      EXPECT_GE(s[t].Position.y, lo);
      EXPECT_LE(s[t].Position.y, hi);
    }
  }
}

TEST(GeometryTest, SphereWithNonsenseDivisionsStillMakesAShape) {
  EXPECT_FALSE(BuildSphere(0, 90, 0, 0, TNormalDirection::Outside).empty());
  EXPECT_FALSE(BuildSphere(-500, 500, -3, 100000, TNormalDirection::Inside).empty());
  // Divisions are held to 256 each way, which bounds the memory a wild value can ask for.
  EXPECT_LE(BuildSphere(-90, 90, 100000, 100000, TNormalDirection::Outside).size(),
            256u * 256u * 6u);
}

TEST(GeometryTest, GridLinesFollowTheSamples) {
  TGLXYZGrid grid;  // the board's grid: 9 lines each way
  grid.XSamples = {0, 8, 1};
  grid.ZSamples = {0, 8, 1};
  std::vector<glm::vec3> lines = BuildGridLines(grid);
  // Samples are minimum, maximum and step, so 0 to 8 by 1 gives 9. Nine lines each way make 18
  // lines, or 36 points.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], glm::vec3(0, 0, 0));
  EXPECT_EQ(lines[1], glm::vec3(8, 0, 0));
  EXPECT_EQ(lines[35], glm::vec3(8, 0, 8));

  // 0.1f is not exactly a tenth, so a bare division cut down to a whole number could lose the last
  // line.
  grid.XSamples = {0, 1, 0.1f};  // 11 samples, whatever the rounding of 0.1
  EXPECT_EQ(BuildGridLines(grid).size(), 2u * (9 + 11));

  struct TCase {
    TGLGridSamples X;
    size_t Points;
  };
  // A range that can't be used falls back to one sample instead of none, so the nine lines of the
  // other direction remain plus one.
  const TCase degenerate[] = {
      {{0, 8, 0}, 2 * (9 + 1)},      // no step: one sample
      {{0, 8, -1}, 2 * (9 + 1)},     // backwards step
      {{8, 0, 1}, 2 * (9 + 1)},      // range upside down
      {{0, 1e9f, 1}, 2 * (9 + 1)},   // too many samples
      {{0, 8, NAN}, 2 * (9 + 1)},
  };
  for (const TCase& c : degenerate) {
    grid.XSamples = c.X;
    EXPECT_EQ(BuildGridLines(grid).size(), c.Points) << c.X.Min << " " << c.X.Max << " " << c.X.Step;
  }
}

// A board block: 1 x 0.5 x 1, its centre at (x, y, z).
glm::mat4 Block(float x, float y, float z, glm::vec3 size = {1.0f, 0.5f, 1.0f}) {
  // The scale is applied first and the move second, so the position is not multiplied by the size.
  return glm::scale(glm::translate(glm::mat4(1.0f), {x, y, z}), size);
}

TEST(GeometryTest, CubeFaceNormalsListTheFacesInTheirOrder) {
  const std::vector<TMeshVertex> cube = BuildCube();
  ASSERT_EQ(cube.size(), kCubeFaces * kCubeFaceVertices);
  // Vertices are grouped by face, so dividing by the vertices per face gives the face: with six
  // each, vertex 13 belongs to face 2, +X.
  for (size_t i = 0; i < cube.size(); ++i)
    EXPECT_EQ(cube[i].Normal, kCubeFaceNormals[i / kCubeFaceVertices]) << "vertex " << i;
}

TEST(GeometryTest, OnlyFacesAgainstATouchingCubeOfTheSameSizeAreBetweenCubes) {
  // Bits in the order of kCubeFaceNormals: +Z, -Z, +X, -X, +Y, -Y.
  constexpr uint8_t kPlusZ = 1, kMinusZ = 2, kPlusX = 4, kMinusX = 8, kUp = 16, kDown = 32;
  const glm::mat4 turned = glm::rotate(Block(1, 0.25f, 0), 0.3f, glm::vec3(0, 1, 0));
  struct TCase {
    const char* What;
    std::vector<glm::mat4> Cubes;
    // One mask per cube, in the order of Cubes. The middle of three stacked blocks hides its top
    // and bottom, 16 + 32 = 48.
    std::vector<uint8_t> Hidden;
  } cases[] = {
      {"alone", {Block(0, 0.25f, 0)}, {0}},
      {"side by side along X", {Block(0, 0.25f, 0), Block(1, 0.25f, 0)}, {kPlusX, kMinusX}},
      {"side by side along Z", {Block(2, 0.25f, 3), Block(2, 0.25f, 4)}, {kPlusZ, kMinusZ}},
      {"a stack of three",
       {Block(0, 0.25f, 0), Block(0, 0.75f, 0), Block(0, 1.25f, 0)},
       {kUp, kUp | kDown, kDown}},
      {"a gap between them", {Block(0, 0.25f, 0), Block(1.5f, 0.25f, 0)}, {0, 0}},
      {"diagonal neighbours", {Block(0, 0.25f, 0), Block(1, 0.25f, 1)}, {0, 0}},
      {"a neighbour of another size",
       {Block(0, 0.25f, 0), Block(1, 0.25f, 0, {1.0f, 1.0f, 1.0f})}, {0, 0}},
      {"a higher neighbour", {Block(0, 0.25f, 0), Block(1, 0.5f, 0)}, {0, 0}},
      {"a turned neighbour", {Block(0, 0.25f, 0), turned}, {0, 0}},
      {"two in one place", {Block(0, 0.25f, 0), Block(0, 0.25f, 0)}, {0, 0}},
      {"flat cubes side by side", {Block(0, 0, 0, {1, 0, 1}), Block(1, 0, 0, {1, 0, 1})},
       {kPlusX, kMinusX}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FacesBetweenCubes(c.Cubes), c.Hidden) << c.What;
}

TEST(LensFlareTest, SeededLookIsRepeatableAndFollowsItsSwitches) {
  TGLLensFlare flare;
  const glm::vec2 view(916, 625), sun(700, 120);
  const std::vector<TFlareQuad> a = BuildFlareQuads(flare, sun, view);
  const std::vector<TFlareQuad> b = BuildFlareQuads(flare, sun, view);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].Corners, b[i].Corners);
  // The glow is centred on the light.
  const glm::vec2 glowCentre = (a[0].Corners[0] + a[0].Corners[2]) * 0.5f;
  // Corners 0 and 2 are opposite, so their midpoint is the centre of the quad. This relies on the
  // glow being the first quad.
  EXPECT_NEAR(glm::distance(glowCentre, sun), 0.0f, 1e-3f);

  flare.Seed = 7;
  const std::vector<TFlareQuad> other = BuildFlareQuads(flare, sun, view);
  ASSERT_EQ(other.size(), a.size());
  // The last quad is compared because the first, the glow, sits on the light whatever the seed.
  EXPECT_NE(other.back().Corners, a.back().Corners);

  flare.Glow = flare.Streaks = flare.Rays = flare.Secondaries = false;
  EXPECT_TRUE(BuildFlareQuads(flare, sun, view).empty());
  flare.Streaks = true;
  flare.NumStreaks = 1000000;  // bounded
  EXPECT_LE(BuildFlareQuads(flare, sun, view).size(), 64u);
  // A negative count must act as zero, not wrap round to a huge one.
  flare.NumStreaks = -5;
  EXPECT_TRUE(BuildFlareQuads(flare, sun, view).empty());
}

}  // namespace
