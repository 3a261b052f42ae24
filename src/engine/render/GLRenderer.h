// The OpenGL renderer: draws a scene through a camera into a view of a given size. It
// reads the scene tree as plain data and keeps every GPU resource (shaders, textures per
// picture, meshes per shape or object) in its own caches, built on first use and freed
// with the renderer. Create, use and destroy it with its GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGLScene;
class TGLCamera;

class TGLRenderer {
 public:
  explicit TGLRenderer();  // on the current context
  ~TGLRenderer();
  TGLRenderer(const TGLRenderer&) = delete;
  TGLRenderer& operator=(const TGLRenderer&) = delete;

  // False when the context refused the shaders; Render then only clears the view.
  bool Ready() const;
  const std::string& LastError() const;

  void Render(const TGLScene& scene, const TGLCamera& camera, int width, int height);
  // Clears the view only: the baseline frame of the benchmarks.
  void RenderEmpty(int width, int height);
  // Waits until everything drawn so far is in the view (software GL may otherwise drop a
  // frame that the next clear covers, which would make a benchmark measure nothing).
  void Finish();
  // The view's pixels as drawn so far: RGBA, rows from the top (for tests and tools).
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
