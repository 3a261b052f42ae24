// Owners of OpenGL object names: each deletes its object when it goes, and moves but never
// copies, so every GPU resource of the renderer is freed by RAII.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <utility>

template <class TDeleter>
class TGLObject {
 public:
  TGLObject() = default;
  explicit TGLObject(GLuint name) : FName(name) {}
  ~TGLObject() { Reset(); }
  TGLObject(TGLObject&& other) noexcept : FName(std::exchange(other.FName, 0)) {}
  TGLObject& operator=(TGLObject&& other) noexcept {
    if (this != &other) {
      Reset();
      FName = std::exchange(other.FName, 0);
    }
    return *this;
  }
  TGLObject(const TGLObject&) = delete;
  TGLObject& operator=(const TGLObject&) = delete;

  GLuint Name() const { return FName; }
  explicit operator bool() const { return FName != 0; }

 private:
  void Reset() {
    if (FName) TDeleter()(FName);
    FName = 0;
  }
  GLuint FName = 0;
};

struct TGLTextureDeleter {
  void operator()(GLuint n) const { glDeleteTextures(1, &n); }
};
struct TGLBufferDeleter {
  void operator()(GLuint n) const { glDeleteBuffers(1, &n); }
};
struct TGLVertexArrayDeleter {
  void operator()(GLuint n) const { glDeleteVertexArrays(1, &n); }
};
struct TGLProgramDeleter {
  void operator()(GLuint n) const { glDeleteProgram(n); }
};
struct TGLShaderDeleter {
  void operator()(GLuint n) const { glDeleteShader(n); }
};
struct TGLQueryDeleter {
  void operator()(GLuint n) const { glDeleteQueries(1, &n); }
};

using TGLTexture = TGLObject<TGLTextureDeleter>;
using TGLBuffer = TGLObject<TGLBufferDeleter>;
using TGLVertexArray = TGLObject<TGLVertexArrayDeleter>;
using TGLProgram = TGLObject<TGLProgramDeleter>;
using TGLShader = TGLObject<TGLShaderDeleter>;
using TGLQuery = TGLObject<TGLQueryDeleter>;

inline TGLTexture NewTexture() {
  GLuint n = 0;
  glGenTextures(1, &n);
  return TGLTexture(n);
}
inline TGLBuffer NewBuffer() {
  GLuint n = 0;
  glGenBuffers(1, &n);
  return TGLBuffer(n);
}
inline TGLVertexArray NewVertexArray() {
  GLuint n = 0;
  glGenVertexArrays(1, &n);
  return TGLVertexArray(n);
}
inline TGLQuery NewQuery() {
  GLuint n = 0;
  glGenQueries(1, &n);
  return TGLQuery(n);
}

// Points vertex attribute `at` of the bound vertex array at `size` floats lying `offset`
// bytes into each `stride`-byte vertex of the bound buffer.
inline void SetFloatAttribute(GLuint at, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(at);
  glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}
