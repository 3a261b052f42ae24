// Generates the robot: its mesh with skeleton (bot.smd), its three animations (stand, move,
// jump), its description (model.ini) and its texture (textures/robot.png).
//
// Usage: gen-robot <program folder>
//
// Sections: proportions and timing, texture atlas and painting, mesh building (rounded
// boxes, cylinders, ellipsoids), the robot's parts, skeleton poses and animations, files.
//
// Model axes follow the SMD habit: X forward, Y to the robot's left, Z up. The mesh is
// centred on Z so that the carrier, which raises it by half its Z extent, puts the feet on
// the stack top.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float Pi = 3.14159265358979f;

// --- Proportions and timing -----------------------------------------------------------------

// Heights in model units above the ground the robot is built on.
constexpr float HipZ = 11.0f;
constexpr float AnkleZ = 1.8f;
constexpr float BodyBaseZ = 12.5f;
constexpr float NeckTopZ = 24.0f;
constexpr float HeadTopZ = 32.0f;
constexpr float ShoulderZ = 21.0f;
constexpr float HipY = 3.2f;
constexpr float ShoulderY = 7.2f;
constexpr float ArmLength = 7.5f;

constexpr float RobotHeight = 0.8f;  // scene units; a block is 0.5 high, a cell 1 wide
constexpr int IntervalMs = 25;
constexpr int SpeedMove = 2;     // cells per second: a move in about half a second
constexpr int SpeedJump = 4;     // a jump one block up arrives about level
constexpr int SpeedRotate = 180; // degrees per second
constexpr int StandFrames = 80;  // two seconds
constexpr int WalkFrames = 8;    // one stride cycle (two steps)
constexpr int JumpFrames = 18;   // about the length of a jump forward

// --- Texture atlas and painting --------------------------------------------------------------

constexpr int AtlasSize = 256;
constexpr int Cell = 64;

struct TRgb {
  float R, G, B;
};
TRgb Mix(TRgb a, TRgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
TRgb Scaled(TRgb c, float k) { return {c.R * k, c.G * k, c.B * k}; }

const TRgb Cream{0.95f, 0.93f, 0.88f};
const TRgb Teal{0.10f, 0.68f, 0.70f};
const TRgb Orange{0.98f, 0.55f, 0.15f};
const TRgb Navy{0.08f, 0.11f, 0.19f};
const TRgb Cyan{0.35f, 0.95f, 1.00f};
const TRgb White{1.0f, 1.0f, 1.0f};
const TRgb Steel{0.70f, 0.73f, 0.78f};
const TRgb Graphite{0.25f, 0.27f, 0.31f};
const TRgb Red{0.95f, 0.22f, 0.20f};

// A square of the atlas, painted by a function of (s, t) in [0, 1], t upward.
struct TRegion {
  int Col, Row;  // cells from the top-left
  // Texture coordinates of (s, t), kept two pixels inside so that filtering never
  // reaches a neighbour; v counts up from the picture's bottom row.
  glm::vec2 UV(float s, float t) const {
    const float inset = 2.0f;
    const float x = Col * Cell + inset + s * (Cell - 2 * inset);
    const float yUp = (3 - Row) * Cell + inset + t * (Cell - 2 * inset);
    return {x / AtlasSize, yUp / AtlasSize};
  }
};

enum TRegionId { rBody, rChest, rHead, rVisor, rEye, rMetal, rFoot, rBall, rJoint, rAccent, rCount };
const TRegion Regions[rCount] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1},
                                 {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}};

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance from (s, t) to a rounded rectangle's edge: negative inside.
float RoundRect(float s, float t, float cs, float ct, float hw, float hh, float r) {
  const float dx = std::max(std::fabs(s - cs) - (hw - r), 0.0f);
  const float dy = std::max(std::fabs(t - ct) - (hh - r), 0.0f);
  return std::sqrt(dx * dx + dy * dy) - r;
}

// A soft dark line along the square's border, so that panels read as panels.
TRgb Bordered(TRgb c, float s, float t) {
  const float d = std::min({s, t, 1 - s, 1 - t});
  return Scaled(c, 0.86f + 0.14f * Smooth(0.0f, 0.06f, d));
}

TRgb PaintBody(float s, float t) {
  TRgb c = Bordered(Cream, s, t);
  if (std::fabs(t - 0.5f) < 0.07f) c = Mix(Teal, c, Smooth(0.05f, 0.07f, std::fabs(t - 0.5f)));
  return c;
}

TRgb PaintChest(float s, float t) {
  TRgb c = Bordered(Cream, s, t);
  const float panel = RoundRect(s, t, 0.5f, 0.52f, 0.36f, 0.34f, 0.1f);
  c = Mix(Teal, c, Smooth(0.0f, 0.02f, panel));
  const float heart = std::hypot(s - 0.5f, t - 0.58f);
  c = Mix(Mix(White, Orange, Smooth(0.0f, 0.09f, heart)), c, Smooth(0.12f, 0.14f, heart));
  for (int i = 0; i < 3; ++i) {  // three small buttons under the light
    const float b = std::hypot(s - (0.36f + 0.14f * i), t - 0.3f);
    const TRgb colours[3] = {Red, Cream, Cyan};
    c = Mix(colours[i], c, Smooth(0.035f, 0.045f, b));
  }
  return c;
}

TRgb PaintHead(float s, float t) {
  TRgb c = Bordered(Cream, s, t);
  const float band = std::fabs(t - 0.85f);
  return Mix(Teal, c, Smooth(0.05f, 0.06f, band));
}

// The dark visor with a small glowing smile under the eyes.
TRgb PaintVisor(float s, float t) {
  TRgb c = Mix(Navy, Scaled(Navy, 1.9f), Smooth(0.3f, 1.0f, t));
  const float smileR = std::hypot(s - 0.5f, (t - 0.36f) * 1.4f);
  if (t < 0.3f && std::fabs(s - 0.5f) < 0.13f)
    c = Mix(Cyan, c, Smooth(0.015f, 0.03f, std::fabs(smileR - 0.13f)));
  return c;
}

// A glowing eye seen from the front, with a highlight up to the left.
TRgb PaintEye(float s, float t) {
  const float r = std::hypot(s - 0.5f, t - 0.5f);
  TRgb c = Mix(White, Cyan, Smooth(0.0f, 0.25f, r));
  c = Mix(c, Scaled(Navy, 1.5f), Smooth(0.36f, 0.42f, r));
  const float h = std::hypot(s - 0.38f, t - 0.64f);
  return Mix(White, c, Smooth(0.05f, 0.08f, h));
}

// Brushed metal: light stripes around a cylinder.
TRgb PaintMetal(float s, float t) {
  const float shade = 0.85f + 0.15f * std::cos(s * 2 * Pi * 3) + 0.03f * std::sin(t * 40);
  return Scaled(Steel, shade);
}

TRgb PaintFoot(float s, float t) {
  TRgb c = Bordered(Orange, s, t);
  return t < 0.25f ? Scaled(c, 0.65f) : c;
}

TRgb PaintBall(float, float t) { return Mix(Scaled(Red, 0.8f), Mix(Orange, White, 0.3f), t); }
TRgb PaintJoint(float s, float t) { return Bordered(Graphite, s, t); }
TRgb PaintAccent(float s, float t) { return Bordered(Teal, s, t); }

std::vector<unsigned char> PaintAtlas() {
  using TPainter = TRgb (*)(float, float);
  const TPainter painters[rCount] = {PaintBody,  PaintChest, PaintHead, PaintVisor, PaintEye,
                                     PaintMetal, PaintFoot,  PaintBall, PaintJoint, PaintAccent};
  std::vector<unsigned char> pixels(AtlasSize * AtlasSize * 4, 0);
  for (int y = 0; y < AtlasSize; ++y)
    for (int x = 0; x < AtlasSize; ++x) {
      TRgb c = Scaled(Graphite, 0.5f);  // unused cells
      for (int r = 0; r < rCount; ++r) {
        const TRegion& g = Regions[r];
        if (x / Cell != g.Col || y / Cell != g.Row) continue;
        const float s = (x % Cell + 0.5f) / Cell;
        const float t = 1.0f - (y % Cell + 0.5f) / Cell;
        c = painters[r](s, t);
      }
      unsigned char* p = &pixels[static_cast<size_t>(y * AtlasSize + x) * 4];
      p[0] = static_cast<unsigned char>(std::clamp(c.R, 0.0f, 1.0f) * 255 + 0.5f);
      p[1] = static_cast<unsigned char>(std::clamp(c.G, 0.0f, 1.0f) * 255 + 0.5f);
      p[2] = static_cast<unsigned char>(std::clamp(c.B, 0.0f, 1.0f) * 255 + 0.5f);
      p[3] = 255;
    }
  return pixels;
}

// --- Mesh building ----------------------------------------------------------------------------

enum TBone { bRoot, bBody, bHead, bAntenna, bArmL, bArmR, bLegL, bLegR, bFootL, bFootR, bCount };
const char* BoneNames[bCount] = {"root", "body", "head", "antenna", "arm_l",
                                 "arm_r", "leg_l", "leg_r", "foot_l", "foot_r"};
const int BoneParents[bCount] = {-1, bRoot, bBody, bHead, bBody, bBody, bRoot, bRoot, bLegL, bLegR};

struct TVertex {
  glm::vec3 P, N;
  glm::vec2 UV;
};

struct TMesh {
  struct TTri {
    int Bone;
    TVertex V[3];
  };
  std::vector<TTri> Tris;

  // A quad a b c d, counter-clockwise seen from outside.
  void Quad(int bone, const TVertex& a, const TVertex& b, const TVertex& c, const TVertex& d) {
    Tris.push_back({bone, {a, b, c}});
    Tris.push_back({bone, {a, c, d}});
  }
};

// Samples across [-h, h] thick near the edges, where a rounding of radius r bends the
// surface in steps of 15 degrees.
std::vector<float> RoundedSamples(float h, float r) {
  std::vector<float> out;
  const float edge[] = {0.0f, 0.423f, 0.732f};
  for (float e : edge) out.push_back(-h + e * r);
  const int inner = 1;
  for (int i = 0; i <= inner; ++i) out.push_back(-(h - r) + 2 * (h - r) * i / inner);
  for (int i = 2; i >= 0; --i) out.push_back(h - edge[i] * r);
  return out;
}

// A box of half extents h with its edges rounded by r. faceRegions: +X, -X, +Y, -Y, +Z, -Z.
void RoundedBox(TMesh& m, int bone, glm::vec3 centre, glm::vec3 h, float r,
                const std::array<TRegionId, 6>& faceRegions) {
  r = std::min({r, h.x, h.y, h.z});
  // Normal axis, then the axes of s and t, with s x t = normal.
  const glm::vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (int f = 0; f < 6; ++f) {
    const glm::vec3 n = axes[f][0], sa = axes[f][1], ta = axes[f][2];
    const float hn = glm::dot(glm::abs(n), h), hs = glm::dot(glm::abs(sa), h),
                ht = glm::dot(glm::abs(ta), h);
    const std::vector<float> ss = RoundedSamples(hs, r), ts = RoundedSamples(ht, r);
    auto vertex = [&](float s, float t) {
      const glm::vec3 onBox = n * hn + sa * s + ta * t;
      const glm::vec3 inner = glm::clamp(onBox, -(h - r), h - r);
      const glm::vec3 dir = glm::normalize(onBox - inner);
      return TVertex{centre + inner + dir * r, dir,
                     Regions[faceRegions[f]].UV((s + hs) / (2 * hs), (t + ht) / (2 * ht))};
    };
    for (size_t i = 0; i + 1 < ss.size(); ++i)
      for (size_t j = 0; j + 1 < ts.size(); ++j)
        m.Quad(bone, vertex(ss[i], ts[j]), vertex(ss[i + 1], ts[j]), vertex(ss[i + 1], ts[j + 1]),
               vertex(ss[i], ts[j + 1]));
  }
}

// Two unit vectors across an axis, making a right-handed frame with it.
void CrossAxes(glm::vec3 axis, glm::vec3& u, glm::vec3& w) {
  const glm::vec3 helper = std::fabs(axis.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  w = glm::cross(axis, u);
}

// A closed cylinder from a to b.
void Cylinder(TMesh& m, int bone, glm::vec3 a, glm::vec3 b, float radius, TRegionId side,
              TRegionId caps, int segments = 16) {
  const glm::vec3 axis = glm::normalize(b - a);
  glm::vec3 u, w;
  CrossAxes(axis, u, w);
  const TRegion& rs = Regions[side];
  const TRegion& rc = Regions[caps];
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * Pi * i / segments, a1 = 2 * Pi * (i + 1) / segments;
    const glm::vec3 n0 = u * std::cos(a0) + w * std::sin(a0);
    const glm::vec3 n1 = u * std::cos(a1) + w * std::sin(a1);
    const float s0 = float(i) / segments, s1 = float(i + 1) / segments;
    m.Quad(bone, {a + n0 * radius, n0, rs.UV(s0, 0)}, {a + n1 * radius, n1, rs.UV(s1, 0)},
           {b + n1 * radius, n1, rs.UV(s1, 1)}, {b + n0 * radius, n0, rs.UV(s0, 1)});
    auto capUV = [&](glm::vec3 n) {
      return rc.UV(0.5f + 0.45f * glm::dot(n, u), 0.5f + 0.45f * glm::dot(n, w));
    };
    m.Tris.push_back({bone, {{b, axis, rc.UV(0.5f, 0.5f)}, {b + n0 * radius, axis, capUV(n0)},
                             {b + n1 * radius, axis, capUV(n1)}}});
    m.Tris.push_back({bone, {{a, -axis, rc.UV(0.5f, 0.5f)}, {a + n1 * radius, -axis, capUV(n1)},
                             {a + n0 * radius, -axis, capUV(n0)}}});
  }
}

enum class TSphereMap { LatLong, Front };

// An ellipsoid of radii r; Front maps the picture flat onto its +X side (for eyes).
void Ellipsoid(TMesh& m, int bone, glm::vec3 centre, glm::vec3 r, TRegionId region,
               TSphereMap map = TSphereMap::LatLong, int slices = 16, int stacks = 10) {
  const TRegion& g = Regions[region];
  auto vertex = [&](int i, int j) {
    const float lon = 2 * Pi * i / slices, lat = -Pi / 2 + Pi * j / stacks;
    const glm::vec3 unit(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                         std::sin(lat));
    const glm::vec2 uv = map == TSphereMap::Front
                             ? g.UV(0.5f + 0.5f * unit.y, 0.5f + 0.5f * unit.z)
                             : g.UV(float(i) / slices, float(j) / stacks);
    return TVertex{centre + unit * r, glm::normalize(unit / r), uv};
  };
  for (int i = 0; i < slices; ++i)
    for (int j = 0; j < stacks; ++j)
      m.Quad(bone, vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1));
}

// --- The robot's parts ---------------------------------------------------------------------------

TMesh BuildRobot() {
  TMesh m;
  using A = std::array<TRegionId, 6>;
  for (const float side : {1.0f, -1.0f}) {
    const int leg = side > 0 ? bLegL : bLegR;
    const int foot = side > 0 ? bFootL : bFootR;
    const int arm = side > 0 ? bArmL : bArmR;
    const float y = HipY * side;
    // Foot and the sleeve the telescopic leg slides in.
    RoundedBox(m, foot, {1.2f, y, 1.0f}, {3.6f, 1.9f, 1.0f}, 0.8f,
               A{rFoot, rFoot, rFoot, rFoot, rFoot, rJoint});
    Cylinder(m, foot, {0, y, 1.5f}, {0, y, 6.0f}, 1.4f, rMetal, rJoint);
    Cylinder(m, leg, {0, y, 3.8f}, {0, y, HipZ}, 0.9f, rMetal, rJoint, 12);
    Ellipsoid(m, leg, {0, y, HipZ}, glm::vec3(1.5f), rJoint);
    // Arm: shoulder ball, arm, teal hand.
    const float ay = ShoulderY * side;
    Ellipsoid(m, arm, {0, ay, ShoulderZ}, glm::vec3(1.7f), rJoint);
    Cylinder(m, arm, {0, ay, ShoulderZ - ArmLength}, {0, ay, ShoulderZ}, 0.8f, rMetal, rJoint, 12);
    Ellipsoid(m, arm, {0.2f, ay, ShoulderZ - ArmLength - 0.6f}, {1.5f, 1.3f, 1.6f}, rAccent);
    // Ear discs, the eyes on the visor.
    Cylinder(m, bHead, {0.3f, 6.2f * side, 28.0f}, {0.3f, 7.3f * side, 28.0f}, 1.9f, rAccent,
             rAccent);
    Ellipsoid(m, bHead, {5.75f, 2.5f * side, 28.6f}, {0.8f, 1.75f, 1.75f}, rEye,
              TSphereMap::Front);
  }
  RoundedBox(m, bRoot, {0, 0, HipZ + 0.3f}, {2.8f, 4.6f, 1.6f}, 1.0f,
             A{rJoint, rJoint, rJoint, rJoint, rJoint, rJoint});
  RoundedBox(m, bBody, {0, 0, 17.5f}, {4.5f, 5.6f, 5.0f}, 2.2f,
             A{rChest, rBody, rBody, rBody, rBody, rBody});
  Cylinder(m, bBody, {0, 0, 22.0f}, {0, 0, NeckTopZ + 0.5f}, 1.6f, rMetal, rJoint);
  RoundedBox(m, bHead, {0.3f, 0, 28.0f}, {5.0f, 6.4f, 4.0f}, 2.3f,
             A{rHead, rHead, rHead, rHead, rHead, rJoint});
  RoundedBox(m, bHead, {4.9f, 0, 28.2f}, {0.6f, 5.2f, 2.8f}, 0.55f,
             A{rVisor, rVisor, rVisor, rVisor, rVisor, rVisor});
  Cylinder(m, bAntenna, {-0.5f, 0, HeadTopZ - 0.6f}, {-0.5f, 0, HeadTopZ + 0.6f}, 1.0f, rJoint,
           rJoint, 12);
  Cylinder(m, bAntenna, {-0.5f, 0, HeadTopZ + 0.5f}, {-0.5f, 0, HeadTopZ + 4.8f}, 0.3f, rMetal,
           rMetal, 8);
  Ellipsoid(m, bAntenna, {-0.5f, 0, HeadTopZ + 5.9f}, glm::vec3(1.4f), rBall);
  return m;
}

// --- Skeleton poses and animations ----------------------------------------------------------------

struct TPose {
  glm::vec3 P, R;  // relative to the parent; rotations about X, Y, Z in radians
};
using TFrame = std::array<TPose, bCount>;

// Bone origins in model units, before the mesh is centred.
glm::vec3 BoneOrigin(int b) {
  switch (b) {
    case bRoot: return {0, 0, HipZ};
    case bBody: return {0, 0, BodyBaseZ};
    case bHead: return {0, 0, NeckTopZ};
    case bAntenna: return {-0.5f, 0, HeadTopZ};
    case bArmL: return {0, ShoulderY, ShoulderZ};
    case bArmR: return {0, -ShoulderY, ShoulderZ};
    case bLegL: return {0, HipY, HipZ};
    case bLegR: return {0, -HipY, HipZ};
    case bFootL: return {0, HipY, AnkleZ};
    default: return {0, -HipY, AnkleZ};
  }
}

// The reference pose: every bone unrotated at its origin; zShift centres the mesh.
TFrame BindFrame(float zShift) {
  TFrame f{};
  for (int b = 0; b < bCount; ++b) {
    const int p = BoneParents[b];
    f[b].P = BoneOrigin(b) - (p < 0 ? glm::vec3(0, 0, -zShift) : BoneOrigin(p));
    f[b].R = glm::vec3(0.0f);
  }
  return f;
}

// What an animation frame asks for, in model units relative to the reference pose.
struct TPoseParams {
  glm::vec3 Root{0.0f};           // root offset (the file's own travel included)
  glm::vec3 RootTurn{0.0f};
  glm::vec3 BodyTurn{0.0f}, HeadTurn{0.0f}, AntennaTurn{0.0f};
  float ArmSwingL = 0, ArmSwingR = 0;  // forward swing, radians
  float ArmRaise = 0;                  // outward, radians
  glm::vec3 AnkleL{0.0f}, AnkleR{0.0f};  // ankle offsets from their reference places, in the
                                         // root's travel frame (x, z)
  float ToeL = 0, ToeR = 0;              // foot pitch, radians, positive lifts the toes
};

// Places the telescopic leg from the hip to the wanted ankle: the leg turns about Y
// toward the ankle and the foot slides along it, turning back so that it stays level.
void SolveLeg(TFrame& f, int leg, int foot, glm::vec3 hip, glm::vec3 ankle, float toe) {
  const glm::vec3 d = ankle - hip;
  const float angle = std::atan2(-d.x, -d.z);
  f[leg].R = {0, angle, 0};
  f[foot].P = {0, 0, -std::sqrt(d.x * d.x + d.z * d.z)};
  f[foot].R = {0, -angle - toe, 0};
}

TFrame PoseOf(const TPoseParams& q, float zShift) {
  TFrame f = BindFrame(zShift);
  f[bRoot].P += q.Root;
  f[bRoot].R = q.RootTurn;
  f[bBody].R = q.BodyTurn;
  f[bHead].R = q.HeadTurn;
  f[bAntenna].R = q.AntennaTurn;
  f[bArmL].R = {q.ArmRaise, -q.ArmSwingL, 0};
  f[bArmR].R = {-q.ArmRaise, -q.ArmSwingR, 0};
  const glm::vec3 root = BoneOrigin(bRoot) + q.Root;
  const glm::vec3 hipL = root + glm::vec3(0, HipY, 0), hipR = root + glm::vec3(0, -HipY, 0);
  SolveLeg(f, bLegL, bFootL, hipL, BoneOrigin(bFootL) + q.AnkleL, q.ToeL);
  SolveLeg(f, bLegR, bFootR, hipR, BoneOrigin(bFootR) + q.AnkleR, q.ToeR);
  return f;
}

// Gentle idle: breathing bob, the head looking about, the antenna swaying. One loop;
// the last frame repeats the first.
std::vector<TFrame> StandAnimation(float zShift) {
  std::vector<TFrame> frames;
  for (int k = 0; k <= StandFrames; ++k) {
    const float ph = 2 * Pi * k / StandFrames;
    TPoseParams q;
    q.Root.z = -0.35f * (1 - std::cos(ph)) / 2;
    q.BodyTurn = {0, 0.03f * std::sin(ph), 0};
    q.HeadTurn = {0.06f * std::sin(ph), -0.03f * std::sin(ph), 0.18f * std::sin(ph)};
    q.AntennaTurn = {0.15f * std::sin(2 * ph + 0.8f), 0.10f * std::sin(ph + 1.5f), 0};
    q.ArmSwingL = q.ArmSwingR = 0.05f * std::sin(ph);
    q.ArmRaise = 0.08f + 0.03f * (1 - std::cos(ph));
    frames.push_back(PoseOf(q, zShift));
  }
  return frames;
}

// One stride cycle of two steps. The root travels forward one stride, as a walk would;
// the game takes that travel back out and moves the carrier instead, so a stride that
// matches the carrier's speed keeps the planted foot still on the ground.
std::vector<TFrame> WalkAnimation(float zShift, float unitsPerCell) {
  const float cycleSeconds = WalkFrames * IntervalMs / 1000.0f;
  const float stride = SpeedMove * unitsPerCell * cycleSeconds;
  const float step = stride / 2;
  // A foot's place along the cycle (phase 0..1) relative to the root: stance from front
  // to back, then a lifted swing forward.
  auto foot = [&](float phase, float& toe) {
    if (phase < 0.5f) {
      toe = 0;
      return glm::vec3(step / 2 - stride * phase, 0, 0);
    }
    const float s = (phase - 0.5f) * 2;
    toe = 0.25f * std::sin(Pi * s);
    return glm::vec3(-step / 2 + step * Smooth(0, 1, s), 0, 2.6f * std::sin(Pi * s));
  };
  std::vector<TFrame> frames;
  for (int k = 0; k <= WalkFrames; ++k) {
    const float phase = float(k) / WalkFrames, ph = 2 * Pi * phase;
    TPoseParams q;
    // Highest over the planted foot, lowest when both feet are down.
    q.Root = {stride * phase, 0, 0.7f * std::sin(ph) * std::sin(ph) - 0.5f};
    q.RootTurn = {0.05f * std::sin(ph), 0, 0.08f * std::cos(ph)};
    q.BodyTurn = {0, 0.06f, -0.10f * std::cos(ph)};
    q.HeadTurn = {-0.04f * std::sin(ph), -0.04f, 0.05f * std::cos(ph)};
    q.AntennaTurn = {0.12f * std::sin(ph - 1.0f), -0.15f - 0.1f * std::sin(2 * ph), 0};
    q.ArmSwingL = -0.55f * std::cos(ph);
    q.ArmSwingR = 0.55f * std::cos(ph);
    q.ArmRaise = 0.1f;
    q.AnkleL = foot(phase, q.ToeL) + glm::vec3(q.Root.x, 0, 0);
    q.AnkleR = foot(std::fmod(phase + 0.5f, 1.0f), q.ToeR) + glm::vec3(q.Root.x, 0, 0);
    frames.push_back(PoseOf(q, zShift));
  }
  return frames;
}

// Crouch, spring up with the arms thrown up, tuck the feet, land softly, stand up.
std::vector<TFrame> JumpAnimation(float zShift) {
  const float bob[JumpFrames + 1] = {0,   -1.0f, -2.2f, -2.8f, -2.6f, -0.5f, 2.5f,
                                     4.5f, 5.6f, 6.0f, 5.6f, 4.4f, 2.5f, 0.5f,
                                     -1.8f, -2.4f, -1.6f, -0.6f, 0};
  std::vector<TFrame> frames;
  for (int k = 0; k <= JumpFrames; ++k) {
    const float z = bob[k];
    const float air = std::max(0.0f, z - 0.8f);  // how far the feet are off the ground
    const float crouch = std::max(0.0f, -z) / 2.8f;
    TPoseParams q;
    q.Root = {0, 0, z};
    q.BodyTurn = {0, 0.25f * crouch, 0};
    q.HeadTurn = {0, -0.2f * crouch + 0.1f * (air / 5), 0};
    const float swing = air > 0 ? -2.3f * std::min(1.0f, air / 3) : 0.6f * crouch;
    q.ArmSwingL = q.ArmSwingR = -swing;
    q.ArmRaise = 0.15f + 0.35f * std::min(1.0f, air / 3);
    q.AntennaTurn = {0, 0.35f * crouch - 0.3f * std::min(1.0f, air / 4), 0};
    q.AnkleL = q.AnkleR = {-0.6f * air / 5, 0, air};
    q.ToeL = q.ToeR = -0.35f * std::min(1.0f, air / 3);
    frames.push_back(PoseOf(q, zShift));
  }
  return frames;
}

// --- Files -----------------------------------------------------------------------------------------

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5f", std::fabs(v) < 5e-6f ? 0.0f : v);
  return buf;
}

std::string Nodes() {
  std::string s = "nodes\n";
  for (int b = 0; b < bCount; ++b)
    s += std::to_string(b) + " \"" + BoneNames[b] + "\" " + std::to_string(BoneParents[b]) + "\n";
  return s + "end\n";
}

std::string Skeleton(const std::vector<TFrame>& frames) {
  std::string s = "skeleton\n";
  for (size_t k = 0; k < frames.size(); ++k) {
    s += "time " + std::to_string(k) + "\n";
    for (int b = 0; b < bCount; ++b) {
      const TPose& p = frames[k][b];
      s += std::to_string(b) + "  " + Num(p.P.x) + " " + Num(p.P.y) + " " + Num(p.P.z) + "  " +
           Num(p.R.x) + " " + Num(p.R.y) + " " + Num(p.R.z) + "\n";
    }
  }
  return s + "end\n";
}

std::string Triangles(const TMesh& m, float zShift) {
  std::ostringstream s;
  s << "triangles\n";
  for (const TMesh::TTri& t : m.Tris) {
    s << "robot.png\n";
    for (const TVertex& v : t.V)
      s << t.Bone << "  " << Num(v.P.x) << ' ' << Num(v.P.y) << ' ' << Num(v.P.z + zShift) << "  "
        << Num(v.N.x) << ' ' << Num(v.N.y) << ' ' << Num(v.N.z) << "  " << Num(v.UV.x) << ' '
        << Num(v.UV.y) << '\n';
  }
  s << "end\n";
  return s.str();
}

bool WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string ModelIni(float scale) {
  char scaleText[32];
  std::snprintf(scaleText, sizeof scaleText, "%.5f", scale);
  std::string s;
  s += "; The robot: written by tools/gen-robot. Mesh axes: X forward, Y left, Z up.\n";
  s += "[MODEL]\nFileName=bot.smd\nCountAnimations=3\nCountTextures=0\n";
  s += "SpeedMove=" + std::to_string(SpeedMove) + "\nSpeedJump=" + std::to_string(SpeedJump) +
       "\nSpeedRotate=" + std::to_string(SpeedRotate) + "\nInterval=" + std::to_string(IntervalMs) +
       "\nTexture=Robot\n\n";
  s += "[ANIMATION1]\nFileName=stand.smd\nName=stand\n\n";
  s += "[ANIMATION2]\nFileName=move.smd\nName=move\n\n";
  s += "[ANIMATION3]\nFileName=jump.smd\nName=jump\n\n";
  s += std::string("[SCALE]\nX=") + scaleText + "\nY=" + scaleText + "\nZ=" + scaleText + "\n\n";
  // Model Z (up) onto the carrier's up, model X (forward) onto the carrier's heading.
  s += "[ROTATION]\nPith=90\nTurn=0\nRoll=-90\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen-robot <program folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path models = root / "models" / "Bot";
  const fs::path textures = root / "textures";
  fs::create_directories(models);
  fs::create_directories(textures);

  const TMesh mesh = BuildRobot();
  float lo = 1e9f, hi = -1e9f;
  for (const TMesh::TTri& t : mesh.Tris)
    for (const TVertex& v : t.V) {
      lo = std::min(lo, v.P.z);
      hi = std::max(hi, v.P.z);
    }
  const float zShift = -(lo + hi) / 2;
  const float scale = std::round(RobotHeight / (hi - lo) * 1e5f) / 1e5f;
  const float unitsPerCell = 1.0f / scale;

  const std::string header = "version 1\n" + Nodes();
  bool ok = WriteText(models / "bot.smd",
                      header + Skeleton({BindFrame(zShift)}) + Triangles(mesh, zShift));
  ok = ok && WriteText(models / "stand.smd", header + Skeleton(StandAnimation(zShift)));
  ok = ok && WriteText(models / "move.smd", header + Skeleton(WalkAnimation(zShift, unitsPerCell)));
  ok = ok && WriteText(models / "jump.smd", header + Skeleton(JumpAnimation(zShift)));
  ok = ok && WriteText(models / "model.ini", ModelIni(scale));
  const std::vector<unsigned char> atlas = PaintAtlas();
  ok = ok && stbi_write_png((textures / "robot.png").string().c_str(), AtlasSize, AtlasSize, 4,
                            atlas.data(), AtlasSize * 4) != 0;
  if (!ok) {
    std::fprintf(stderr, "gen-robot: cannot write into %s\n", root.string().c_str());
    return 1;
  }
  std::printf("robot: %zu triangles, height %.2f units, scale %.5f, %d bones\n", mesh.Tris.size(),
              hi - lo, scale, bCount);
  return 0;
}
