/*
 * Turns quads into triangle vertices in memory and replays them as GL draw calls. Add extends one
 * vertex list and the list of runs that index into it; Draw uploads the vertices whole and walks
 * the runs in order. Draw leaves both lists as they are, so Clear has to come before gathering a
 * new set.
 */
#include "engine/render/GLOverlay.h"

#include <cstddef>

namespace {

constexpr GLuint kOverlayPosition = 0;
constexpr GLuint kOverlayTexCoord = 1;
constexpr GLuint kOverlayColor = 2;
constexpr GLuint kOverlayMode = 3;

}  // namespace

TGLOverlayBatch::TGLOverlayBatch() : FVao(NewVertexArray()), FVbo(NewBuffer()) {
  glBindVertexArray(FVao.Name());
  // Bound before the attributes are set, since each attribute records the buffer bound at that
  // moment.
  glBindBuffer(GL_ARRAY_BUFFER, FVbo.Name());
  const auto attribute = [](GLuint at, GLint size, size_t offset) {
    SetFloatAttribute(at, size, sizeof(TVertex), offset);
  };
  attribute(kOverlayPosition, 2, offsetof(TVertex, Position));
  attribute(kOverlayTexCoord, 2, offsetof(TVertex, TexCoord));
  attribute(kOverlayColor, 4, offsetof(TVertex, Color));
  attribute(kOverlayMode, 2, offsetof(TVertex, Mode));
  glBindVertexArray(0);
}

void TGLOverlayBatch::Clear() {
  FVertices.clear();
  FRuns.clear();
}

void TGLOverlayBatch::Add(GLuint texture, const TOverlayQuad& quad) {
  const glm::vec2 mode(static_cast<float>(quad.Mode), quad.Opaque ? 1.0f : 0.0f);
  const GLint first = static_cast<GLint>(FVertices.size());
  // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must go round the
  // quad in order.
  for (const int i : {0, 1, 2, 0, 2, 3})
    FVertices.push_back({quad.Corners[i], quad.TexCoords[i], quad.Color, mode});
  // Only the last run may grow, or drawing order would change: textures A, A, B, A give three
  // runs.
  if (!FRuns.empty() && FRuns.back().Texture == texture)
    FRuns.back().Count += 6;
  else
    FRuns.push_back({texture, first, 6});
}

void TGLOverlayBatch::Draw(const TOverlayProgram& program, int width, int height) {
  if (FVertices.empty()) return;
  glUseProgram(program.Program.Name());
  glUniform2f(program.ViewSize, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(FVao.Name());
  glBindBuffer(GL_ARRAY_BUFFER, FVbo.Name());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FVertices.size() * sizeof(TVertex)),
               FVertices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0 + kUnitTexture);
  for (const TRun& run : FRuns) {
    glBindTexture(GL_TEXTURE_2D, run.Texture);
    glDrawArrays(GL_TRIANGLES, run.First, run.Count);
  }
  glBindVertexArray(0);
}
