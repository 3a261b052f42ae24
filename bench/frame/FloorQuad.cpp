/*
 * Covers the view with one quad that samples a mipmapped noise texture. The constructor builds the
 * program, the vertex data and the texture on the current GL context, and Draw reuses them in each
 * frame. The program's name doubles as the success flag: if compiling or linking fails, the other
 * names stay 0, Ready() is false and Draw only clears. Construction, drawing and destruction all
 * need that context current.
 */
#include "FloorQuad.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kTextureSize = 1024;

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec2 vTexCoord;
void main() {
  vTexCoord = aPosition * 0.5 + 0.5;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTexCoord); }
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  glDeleteShader(shader);
  return 0;
}

GLuint Link() {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // Deleting 0, a shader that failed to compile, is ignored by GL. An attached shader is only
  // marked here and lives on until its program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

// Coloured noise: every mipmap level differs from the next, as a real picture's do.
std::vector<uint8_t> NoisePixels() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kTextureSize) * kTextureSize * 4);
  // The state must never be 0, because shifts and xors would keep it there. The fixed start gives
  // the same picture in every run.
  uint32_t state = 2463534242u;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    pixels[i] = static_cast<uint8_t>(state);
    pixels[i + 1] = static_cast<uint8_t>(state >> 8);
    pixels[i + 2] = static_cast<uint8_t>(state >> 16);
    pixels[i + 3] = 255;
  }
  return pixels;
}

}  // namespace

TFloorQuad::TFloorQuad() {
  FProgram = Link();
  if (!FProgram) return;
  glUseProgram(FProgram);
  // glUniform1i acts on the program in use, so glUseProgram comes first. Unit 0 is the one Draw
  // binds the texture to.
  glUniform1i(glGetUniformLocation(FProgram, "uTexture"), 0);

  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &FVao);
  glGenBuffers(1, &FVbo);
  glBindVertexArray(FVao);
  glBindBuffer(GL_ARRAY_BUFFER, FVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);

  const std::vector<uint8_t> pixels = NoisePixels();
  glGenTextures(1, &FTexture);
  glBindTexture(GL_TEXTURE_2D, FTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  // The game's filters: linear when magnified, linear with mipmaps when minified.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  // Must follow the upload of level 0, from which the smaller levels are made; with a mipmap
  // filter and no such levels the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
}

TFloorQuad::~TFloorQuad() {
  glDeleteTextures(1, &FTexture);
  glDeleteBuffers(1, &FVbo);
  glDeleteVertexArrays(1, &FVao);
  glDeleteProgram(FProgram);
}

void TFloorQuad::Draw(int width, int height) const {
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask: with writes off, the depth buffer would keep its old values.
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!Ready()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(FProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, FTexture);
  glBindVertexArray(FVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}
