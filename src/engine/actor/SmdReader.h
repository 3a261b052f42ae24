// Reader of Half-Life SMD text files (version 1): the bone list ("nodes"), skeleton frames
// ("skeleton" with "time" blocks) and skinned triangles ("triangles"). Damaged input gives
// an error text with the line number; sizes are bounded so that no input allocates hugely.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

struct TSmdBone {
  std::string Name;
  int Parent = -1;  // always below the bone's own index
};

// A bone's transform relative to its parent: translate by Position, then rotate about
// X, Y and Z in this order (radians), that is R = Rz * Ry * Rx.
struct TSmdPose {
  glm::vec3 Position{0.0f};
  glm::vec3 Rotation{0.0f};
};

struct TSmdLink {
  int Bone = 0;
  float Weight = 0.0f;
};

struct TSmdVertex {
  int ParentBone = 0;
  glm::vec3 Position{0.0f};  // model space, at the reference pose
  glm::vec3 Normal{0.0f};
  glm::vec2 TexCoord{0.0f};
  std::vector<TSmdLink> Links;  // empty: bound to ParentBone alone
};

struct TSmdTriangle {
  std::string Material;
  TSmdVertex Vertices[3];
};

struct TSmdModel {
  std::vector<TSmdBone> Bones;
  // Frames in file order, each with one pose per bone; a bone a "time" block leaves
  // out keeps its pose of the previous frame.
  std::vector<std::vector<TSmdPose>> Frames;
  std::vector<TSmdTriangle> Triangles;
};

// Limits that keep a damaged or hostile file from allocating hugely.
constexpr int SmdMaxBones = 1024;
constexpr size_t SmdMaxPoses = size_t{1} << 20;        // frames x bones
constexpr size_t SmdMaxFileSize = size_t{64} << 20;   // bytes
constexpr float SmdMaxCoordinate = 1.0e6f;            // |any number| above is damage

struct TSmdResult {
  bool Ok = false;
  std::string Error;  // "line N: why"; empty on success
  explicit operator bool() const { return Ok; }
};

TSmdResult ParseSmd(std::string_view text, TSmdModel& model);
TSmdResult ReadSmdFile(const std::string& fileName, TSmdModel& model);
