// The lens flare's look, as screen quads worked out without any GL: a glow at the light,
// thin streaks and rays through it, and secondary discs along the line from the light
// through the view's centre. Every quad is drawn with one radial-gradient texture and
// added onto the picture, so one draw call shows the whole flare.
#pragma once

#include "engine/scene/GLScene.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

struct TFlareQuad {
  std::array<glm::vec2, 4> Corners;  // view pixels, Y down; in gradient order (0,0) (1,0) (1,1) (0,1)
  glm::vec4 Color;
};

// The same flare settings and view give the same quads (the seed drives every random size).
std::vector<TFlareQuad> BuildFlareQuads(const TGLLensFlare& flare, glm::vec2 lightPixel,
                                        glm::vec2 viewSize);
