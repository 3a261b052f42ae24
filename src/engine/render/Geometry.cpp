/*
 * Computes vertex lists for cubes, planes, sphere bands and grids, and finds the cube faces hidden
 * between neighbours. The solid shapes pass their corners through AddQuad, which makes two
 * triangles of four corners and relies on their order for the front side. Grid lines come from
 * Samples, which always gives at least one value. Nothing here keeps state or touches GL, so the
 * functions can be called in any order.
 */
#include "engine/render/Geometry.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

constexpr int kMaxSamples = 10000;  // bounds a grid whose step is tiny against its range

// The sample values of one axis: Min, Min + Step, ... up to Max (a rounding's slack
// included); just Min when the step cannot advance.
std::vector<float> Samples(const TGLGridSamples& s) {
  std::vector<float> values;
  // The comparisons are negated so that a NaN step or range also ends up here.
  if (!(s.Step > 0.0f) || !(s.Max >= s.Min) || (s.Max - s.Min) / s.Step > kMaxSamples) {
    values.push_back(s.Min);
    return values;
  }
  // Min 0, Max 1 and Step 0.25 give floor(4.0001) + 1 = 5 values. Each value is computed from Min,
  // so rounding errors don't add up along the axis.
  const int count = static_cast<int>(std::floor((s.Max - s.Min) / s.Step + 1e-4f)) + 1;
  for (int i = 0; i < count; ++i) values.push_back(s.Min + static_cast<float>(i) * s.Step);
  return values;
}

void AddQuad(std::vector<TMeshVertex>& out, const TMeshVertex& a, const TMeshVertex& b,
             const TMeshVertex& c, const TMeshVertex& d) {
  // a-b-c-d counter-clockwise seen from the front.
  out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

const glm::vec3 kCubeFaceNormals[kCubeFaces] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0},
                                                {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};

std::vector<TMeshVertex> BuildCube() {
  // Each face's right and up, in the order of kCubeFaceNormals.
  const glm::vec3 rights[kCubeFaces] = {{1, 0, 0},  {-1, 0, 0}, {0, 0, -1},
                                        {0, 0, 1},  {1, 0, 0},  {1, 0, 0}};
  const glm::vec3 ups[kCubeFaces] = {{0, 1, 0}, {0, 1, 0},  {0, 1, 0},
                                     {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  std::vector<TMeshVertex> v;
  for (size_t i = 0; i < kCubeFaces; ++i) {
    const glm::vec3 n = kCubeFaceNormals[i];
    const glm::vec3 c = n * 0.5f;
    const glm::vec3 r = rights[i] * 0.5f, u = ups[i] * 0.5f;
    AddQuad(v, {c - r - u, n, {0, 1}}, {c + r - u, n, {1, 1}}, {c + r + u, n, {1, 0}},
            {c - r + u, n, {0, 0}});
  }
  return v;
}

std::vector<uint8_t> FacesBetweenCubes(const std::vector<glm::mat4>& models) {
  // A cube by its centre and size, in steps of 1/1024 (the board's places are exact in
  // them; a cube off the steps only fails to match, which hides nothing).
  using TKey = std::array<long long, 6>;
  const auto key = [](glm::vec3 centre, glm::vec3 size) {
    // Rounding to whole steps lets places that differ by float noise compare equal: 1.5 and
    // 1.50001 both become 1536.
    const auto step = [](float value) { return std::llround(double(value) * 1024.0); };
    return TKey{step(centre.x), step(centre.y), step(centre.z),
                step(size.x),   step(size.y),   step(size.z)};
  };
  // The zeros are compared exactly, so a cube with even a slight turn takes no part and keeps all
  // its faces. Only after this test is the diagonal the cube's size.
  const auto unturned = [](const glm::mat4& m) {
    return m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 &&
           m[2][1] == 0 && m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
  };
  const auto sizeOf = [](const glm::mat4& m) { return glm::vec3(m[0][0], m[1][1], m[2][2]); };
  std::set<TKey> cubes;
  for (const glm::mat4& m : models)
    if (unturned(m)) cubes.insert(key(glm::vec3(m[3]), sizeOf(m)));
  std::vector<uint8_t> hidden(models.size(), 0);
  for (size_t c = 0; c < models.size(); ++c) {
    const glm::mat4& m = models[c];
    if (!unturned(m)) continue;
    const TKey own = key(glm::vec3(m[3]), sizeOf(m));
    for (size_t i = 0; i < kCubeFaces; ++i) {
      // A cube flat along the face's axis would find itself.
      const TKey next = key(glm::vec3(m * glm::vec4(kCubeFaceNormals[i], 1.0f)), sizeOf(m));
      if (next != own && cubes.count(next)) hidden[c] |= static_cast<uint8_t>(1u << i);
    }
  }
  return hidden;
}

std::vector<TMeshVertex> BuildPlane() {
  const glm::vec3 n{0, 0, 1};
  std::vector<TMeshVertex> v;
  AddQuad(v, {{-0.5f, -0.5f, 0}, n, {0, 1}}, {{0.5f, -0.5f, 0}, n, {1, 1}},
          {{0.5f, 0.5f, 0}, n, {1, 0}}, {{-0.5f, 0.5f, 0}, n, {0, 0}});
  return v;
}

std::vector<TMeshVertex> BuildSphere(float bottom, float top, int slices, int stacks,
                                     TNormalDirection normals) {
  // Out-of-range input is corrected rather than refused: latitudes are limited to the poles and
  // swapped if reversed, and there are at least 3 slices and 1 stack.
  bottom = std::clamp(bottom, -90.0f, 90.0f);
  top = std::clamp(top, -90.0f, 90.0f);
  if (top < bottom) std::swap(top, bottom);
  slices = std::clamp(slices, 3, 256);
  stacks = std::clamp(stacks, 1, 256);
  const bool inside = normals == TNormalDirection::Inside;
  // Stack 0 is the top latitude. The last slice repeats the place of slice 0 but with u = 1, so
  // the picture closes at the seam instead of running backwards across it.
  auto vertex = [&](int slice, int stack) {
    const float v = static_cast<float>(stack) / static_cast<float>(stacks);
    const float u = static_cast<float>(slice) / static_cast<float>(slices);
    const float lat = glm::radians(top + (bottom - top) * v);
    const float lon = glm::two_pi<float>() * u;
    const glm::vec3 p{std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon)};
    return TMeshVertex{p, inside ? -p : p, {u, v}};
  };
  std::vector<TMeshVertex> out;
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      const TMeshVertex a = vertex(i, j + 1), b = vertex(i + 1, j + 1);
      const TMeshVertex c = vertex(i + 1, j), d = vertex(i, j);
      if (inside)
        AddQuad(out, a, d, c, b);
      else
        AddQuad(out, a, b, c, d);
    }
  return out;
}

std::vector<glm::vec3> BuildGridLines(const TGLXYZGrid& grid) {
  const std::vector<float> xs = Samples(grid.XSamples);
  const std::vector<float> ys = Samples(grid.YSamples);
  const std::vector<float> zs = Samples(grid.ZSamples);
  std::vector<glm::vec3> lines;
  for (const float y : ys) {
    // Lines end at the last sample, not at Max: with 0 to 1 in steps of 0.3 they stop at 0.9.
    // Three X samples, two Z samples and one Y sample give 2 + 3 lines, so 10 points.
    for (const float z : zs) lines.insert(lines.end(), {{xs.front(), y, z}, {xs.back(), y, z}});
    for (const float x : xs) lines.insert(lines.end(), {{x, y, zs.front()}, {x, y, zs.back()}});
  }
  return lines;
}
