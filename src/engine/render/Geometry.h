// Triangle and line geometry of the simple shapes, built on the CPU in the objects' own
// axes; the renderer uploads each once. Texture coordinates put the picture's top row at
// v = 0, matching how pictures are uploaded (rows from the top).
#pragma once

#include "engine/scene/GLScene.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

struct TMeshVertex {
  glm::vec3 Position;
  glm::vec3 Normal;
  glm::vec2 TexCoord;
  bool operator==(const TMeshVertex&) const = default;
};

// A unit cube centred on the origin (scaled to its width, height and depth when drawn);
// each face carries the whole picture, upright on the side faces. Its faces come one after
// another, kCubeFaceVertices vertices each, facing kCubeFaceNormals in that order.
constexpr size_t kCubeFaces = 6;
constexpr size_t kCubeFaceVertices = 6;
extern const glm::vec3 kCubeFaceNormals[kCubeFaces];
std::vector<TMeshVertex> BuildCube();
// For unit cubes placed by their model matrices, one bit per face (bit i: the face of
// kCubeFaceNormals[i]) set where the face lies against a face of another cube of the same
// size: both lie inside the pair, and no view from outside them sees either. Only cubes
// that are scaled and moved, not turned, take part.
std::vector<uint8_t> FacesBetweenCubes(const std::vector<glm::mat4>& models);
// A unit square in the X-Y plane facing +Z; texture coordinates 0..1, scaled by the tiles.
std::vector<TMeshVertex> BuildPlane();
// A unit-radius band between two latitudes (degrees), seen from outside or from inside
// (then the winding and the normals are turned round). The picture wraps once around and
// spans the band from its top latitude (v = 0) to its bottom one (v = 1).
std::vector<TMeshVertex> BuildSphere(float bottom, float top, int slices, int stacks,
                                     TNormalDirection normals);
// Line-list end points of a grid's lines parallel to X and to Z at each Y sample.
std::vector<glm::vec3> BuildGridLines(const TGLXYZGrid& grid);
