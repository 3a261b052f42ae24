// The screen overlay's batcher: quads in view pixels are gathered in drawing order, and
// each run of quads sharing a texture goes to the GPU in one draw call (a draw call is
// dear on software GL, and the panel and menu hold hundreds of sprites).
#pragma once

#include "engine/render/GLObjects.h"
#include "engine/render/GLShaders.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

struct TOverlayQuad {
  std::array<glm::vec2, 4> Corners;    // view pixels, Y down
  std::array<glm::vec2, 4> TexCoords;  // matching the corners
  glm::vec4 Color{1.0f};
  TShaderTextureMode Mode = TShaderTextureMode::Modulate;
  bool Opaque = false;  // drawn with alpha 1 whatever the texture says
};

class TGLOverlayBatch {
 public:
  TGLOverlayBatch();  // on the current context

  void Clear();
  void Add(GLuint texture, const TOverlayQuad& quad);
  bool Empty() const { return FVertices.empty(); }
  // Draws everything gathered with the program bound and blending set by the caller.
  void Draw(const TOverlayProgram& program, int width, int height);
  int DrawCalls() const { return static_cast<int>(FRuns.size()); }

 private:
  struct TVertex {
    glm::vec2 Position;
    glm::vec2 TexCoord;
    glm::vec4 Color;
    glm::vec2 Mode;
  };
  struct TRun {
    GLuint Texture;
    GLint First;
    GLsizei Count;
  };
  std::vector<TVertex> FVertices;
  std::vector<TRun> FRuns;
  TGLVertexArray FVao;
  TGLBuffer FVbo;
};
