// Draws the robot as the game places it, through the actor, into a PNG strip of frames:
// a small software rasteriser (depth buffer, textured, lit from the camera side), so the
// art can be looked at without the game.
//
// Usage: robot-preview <program folder> <out.png> <animation> [yaw degrees] [pitch degrees]
//   yaw 0 looks at the robot's face; the strip shows six moments of one loop.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/actor/GLActor.h"
#include "engine/pictures/Picture.h"
#include "platform/IniFile.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Size of one shot in pixels. The finished strip is Width * Shots = 1320 pixels wide and 260 high.
constexpr int Width = 220;
constexpr int Height = 260;
constexpr int Shots = 6;

// Rgb holds three bytes per pixel and Depth one float, both row by row from the top. Depth starts
// at 1e30 so that the first surface drawn on a pixel passes the depth test.
struct TCanvas {
  int W, H;
  std::vector<unsigned char> Rgb;
  std::vector<float> Depth;
  TCanvas(int w, int h) : W(w), H(h), Rgb(size_t(w) * h * 3), Depth(size_t(w) * h, 1e30f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &Rgb[(size_t(y) * w + x) * 3];
        // The ground starts at row 162 (260 * 0.62 = 161.2). The backdrop writes no depth, so the
        // robot covers it wherever it is drawn.
        const bool ground = y > h * 0.62f;
        p[0] = ground ? 120 : 170;
        p[1] = ground ? 150 : 200;
        p[2] = ground ? 110 : 235;
      }
  }
};

// Nearest texel, clamped at the borders instead of repeating: uv.x = 1.0 gives Width, which the
// clamp brings back to Width - 1. The image needs at least one pixel and four bytes per pixel; the
// fourth byte is ignored.
glm::vec3 Sample(const TImage& img, glm::vec2 uv) {
  const int x = std::clamp(int(uv.x * img.Width), 0, img.Width - 1);
  const int y = std::clamp(int(uv.y * img.Height), 0, img.Height - 1);
  const uint8_t* p = &img.Pixels[(size_t(y) * img.Width + x) * 4];
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// One shot: world-space triangles seen from the eye, into a rectangle of the canvas.
void Draw(TCanvas& c, int ox, const std::vector<TGLActor::TSkinnedVertex>& verts,
          const glm::mat4& world, const glm::mat4& viewProj, const glm::vec3& toLight,
          const TImage* tex) {
  // The inverse transpose keeps normals perpendicular to the surface when the actor's scale
  // differs between axes.
  const glm::mat3 normalWorld = glm::transpose(glm::inverse(glm::mat3(world)));
  for (size_t i = 0; i + 2 < verts.size(); i += 3) {
    glm::vec3 sp[3];
    glm::vec3 n[3];
    bool behind = false;
    for (int k = 0; k < 3; ++k) {
      const glm::vec4 clip = viewProj * world * glm::vec4(verts[i + k].Position, 1.0f);
      // One vertex at or behind the eye drops the whole triangle; nothing is clipped against the
      // near plane. The values divided by such a w are never used.
      if (clip.w <= 0.01f) behind = true;
      // Maps -1..1 to the pixels of this shot, with Y flipped because rows run down. The third
      // component keeps clip.w, the distance along the view direction, so smaller means nearer.
      sp[k] = glm::vec3((clip.x / clip.w * 0.5f + 0.5f) * Width + ox,
                        (0.5f - clip.y / clip.w * 0.5f) * Height, clip.w);
      n[k] = glm::normalize(normalWorld * verts[i + k].Normal);
    }
    if (behind) continue;
    // Twice the signed area. Corners (0,0), (0,10), (10,0) run counter-clockwise on screen and
    // give -100, a front face. Dropping zero as well keeps the division by area below valid.
    const float area = (sp[1].x - sp[0].x) * (sp[2].y - sp[0].y) - (sp[2].x - sp[0].x) * (sp[1].y - sp[0].y);
    if (area >= 0) continue;  // back face (screen Y runs down)
    // The bounds are cut to this shot's own columns, so a limb that reaches out of frame cannot
    // spill into the neighbouring shot. A triangle fully outside leaves an empty range.
    const int x0 = std::max(ox, int(std::floor(std::min({sp[0].x, sp[1].x, sp[2].x}))));
    const int x1 = std::min(ox + Width - 1, int(std::ceil(std::max({sp[0].x, sp[1].x, sp[2].x}))));
    const int y0 = std::max(0, int(std::floor(std::min({sp[0].y, sp[1].y, sp[2].y}))));
    const int y1 = std::min(Height - 1, int(std::ceil(std::max({sp[0].y, sp[1].y, sp[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        float w[3];
        for (int k = 0; k < 3; ++k) {
          const glm::vec3 &a = sp[(k + 1) % 3], &b = sp[(k + 2) % 3];
          // Weight of corner k, taken from the edge opposite it. Edge value and area are both
          // negative inside a front face, so the quotient is positive. In the triangle above,
          // pixel (2,3) has its centre at (2.5,3.5) and gets 0.4, 0.35 and 0.25.
          w[k] = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
        }
        // A weight of exactly zero still counts as inside, so triangles sharing an edge leave no
        // gap; at equal depth the one drawn first stays.
        if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
        const float depth = w[0] * sp[0].z + w[1] * sp[1].z + w[2] * sp[2].z;
        float& zb = c.Depth[size_t(y) * c.W + x];
        if (depth >= zb) continue;
        zb = depth;
        const glm::vec2 uv = w[0] * verts[i].TexCoord + w[1] * verts[i + 1].TexCoord +
                             w[2] * verts[i + 2].TexCoord;
        const glm::vec3 nn = glm::normalize(w[0] * n[0] + w[1] * n[1] + w[2] * n[2]);
        const glm::vec3 base = tex ? Sample(*tex, uv) : glm::vec3(0.8f);
        // Ambient plus diffuse can reach 1.10, hence the clamp below. The untextured 0.8 grey ends
        // as 224 when facing the light and 71 when turned away.
        const glm::vec3 col = base * (0.35f + 0.75f * std::max(0.0f, glm::dot(nn, toLight)));
        unsigned char* p = &c.Rgb[(size_t(y) * c.W + x) * 3];
        for (int k = 0; k < 3; ++k) p[k] = (unsigned char)(std::clamp(col[k], 0.0f, 1.0f) * 255);
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: robot-preview <program folder> <out.png> <animation> [yaw] [pitch]\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/";
  const std::string folder = root + "models/Bot/";
  const float yaw = argc > 4 ? std::stof(argv[4]) : 0.0f;
  const float pitch = argc > 5 ? std::stof(argv[5]) : 15.0f;

  // Set up as the game does: scale, height on the carrier, rotation, animations.
  TIniFile ini(folder + "model.ini");
  TGLScene scene;
  // The actor is a child of the carrier and takes over its heading along +X, which is why the
  // camera stands on the +X side at yaw 0.
  auto* carrier = scene.Objects().AddNewChild<TGLDummyCube>();
  carrier->SetDirection({1, 0, 0});
  auto* actor = carrier->AddNewChild<TGLActor>();
  if (!actor->LoadFromFile(folder + ini.ReadString("MODEL", "FileName", ""))) {
    std::fprintf(stderr, "robot-preview: %s\n", actor->LastError().c_str());
    return 1;
  }
  actor->Interval = ini.ReadInteger("MODEL", "Interval", 100);
  actor->Scale = {ini.ReadFloat("SCALE", "X", 1), ini.ReadFloat("SCALE", "Y", 1),
                  ini.ReadFloat("SCALE", "Z", 1)};
  glm::vec3 lo, hi;
  actor->MeshExtents(lo, hi);
  // Half the scaled Z extent lifts the actor above the floor, plus a small gap: extents -1 to 1 at
  // scale 0.4 give 0.42. Scale must be set before this line.
  actor->Position = {0, (hi.z - lo.z) / 2 * actor->Scale.z + 0.02f, 0};
  actor->ResetRotations();
  actor->Pitch(float(ini.ReadFloat("ROTATION", "Pith", 0)));
  actor->Turn(float(ini.ReadFloat("ROTATION", "Turn", 0)));
  actor->Roll(float(ini.ReadFloat("ROTATION", "Roll", 0)));
  // Sections count from ANIMATION1. A file that fails to load is skipped before the calls that
  // address the last animation, so they do not alter an earlier one.
  for (int n = 1; n <= ini.ReadInteger("MODEL", "CountAnimations", 0); ++n) {
    const std::string section = "ANIMATION" + std::to_string(n);
    if (!actor->AddDataFromFile(folder + ini.ReadString(section, "FileName", ""))) continue;
    actor->MakeSkeletalTranslationStatic(int(actor->Animations().size()) - 1);
    actor->Animations().back().Name = ini.ReadString(section, "Name", "");
  }
  // Looks the animation up by name, so it has to follow the loop that assigns the names.
  actor->SwitchToAnimation(argv[3]);
  const TActorAnimation* anim = nullptr;
  for (const auto& a : actor->Animations())
    if (a.Name == argv[3]) anim = &a;
  // Interval is in milliseconds per frame: 30 frames at 100 give 3 seconds. With no matching name
  // the length is 0 and the shots do not advance.
  const double loopSeconds = anim ? (anim->EndFrame - anim->StartFrame) * actor->Interval / 1000.0 : 0;

  const TPictureResult tex = LoadPicture(root + "textures/robot.png");
  // Camera on a circle round the robot: yaw 0 in front of its face (heading +X).
  const float r = 2.0f, yr = glm::radians(yaw), pr = glm::radians(pitch);
  const glm::vec3 target(0, 0.4f, 0);
  const glm::vec3 eye = target + r * glm::vec3(std::cos(pr) * std::cos(yr), std::sin(pr),
                                               std::cos(pr) * std::sin(yr));
  // The aspect ratio is that of one shot, not of the whole strip.
  const glm::mat4 viewProj = glm::perspective(glm::radians(30.0f), float(Width) / Height, 0.1f, 10.0f) *
                             glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  // Built from the eye direction, so the light follows the camera, shifted up and towards +Z to
  // give the shape some shading.
  const glm::vec3 toLight = glm::normalize(eye - target + glm::vec3(0, 1.5f, 0.8f));

  TCanvas canvas(Width * Shots, Height);
  for (int s = 0; s < Shots; ++s) {
    // Shots fall at 0, 1/6 up to 5/6 of the loop. The end of the loop is left out because it would
    // repeat the first pose.
    if (s > 0) actor->DoProgress(loopSeconds / Shots);
    Draw(canvas, s * Width, actor->SkinnedVertices(), actor->AbsoluteMatrix(), viewProj, toLight,
         tex.Image.get());
  }
  if (!stbi_write_png(argv[2], canvas.W, canvas.H, 3, canvas.Rgb.data(), canvas.W * 3)) return 1;
  return 0;
}
