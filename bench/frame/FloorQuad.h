// The floor the game's frames and start-up are measured against: what any textured 3D
// program pays at the least, one full-view quad sampling a 1024 × 1024 texture through its
// mipmaps with a trivial shader. Plain GL, nothing of the engine, so the bare window program
// and the in-process benchmark draw exactly the same pass.
#pragma once

#include <epoxy/gl.h>

class TFloorQuad {
 public:
  TFloorQuad();  // on the current context
  ~TFloorQuad();
  TFloorQuad(const TFloorQuad&) = delete;
  TFloorQuad& operator=(const TFloorQuad&) = delete;

  bool Ready() const { return FProgram != 0; }
  // Clears the view and covers it with the quad; leaves depth test, blending and culling off.
  void Draw(int width, int height) const;

 private:
  GLuint FProgram = 0, FVao = 0, FVbo = 0, FTexture = 0;
};
