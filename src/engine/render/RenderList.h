// The renderer's view of the scene tree, worked out without any GL: the drawing order of
// the 3D objects with their world matrices, the light, the lens flares, the screen-overlay
// objects in tree order, the material an object is drawn with, and the quads of a HUD text.
#pragma once

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

struct TDrawItem {
  const TGLBaseSceneObject* Object = nullptr;
  glm::mat4 World{1.0f};
};

struct TRenderList {
  // 3D objects in drawing order: a parent before its children, siblings in list order
  // except that translucent siblings follow the opaque ones, the farthest first.
  std::vector<TDrawItem> Scene;
  std::vector<TDrawItem> Flares;  // lens flares, at their world place
  // HUD sprites and texts in tree order, drawn after everything else.
  std::vector<const TGLBaseSceneObject*> Overlay;
  // The first visible light met; null when the scene has none.
  const TGLLightSource* Light = nullptr;
  glm::vec3 LightPosition{0.0f};
};

// Walks the visible part of the tree (a hidden object hides its subtree).
TRenderList BuildRenderList(const TGLScene& scene, const glm::vec3& cameraPosition);

// The material an object is drawn with: its library's material of its name, or null when
// it has no library or the library lacks the name (the caller's default material).
const TGLLibMaterial* MaterialOf(const TGLBaseSceneObject& object);
bool IsTranslucent(const TGLBaseSceneObject& object);

// One glyph of a HUD text: the screen rectangle in view pixels (Y down) and the atlas
// rectangle in pixels.
struct TTextQuad {
  glm::vec2 ScreenMin, ScreenMax;
  glm::vec2 AtlasMin, AtlasMax;
};
// Lays a text out from its top-left corner; "\r" (and "\n", with "\r\n" as one break)
// starts a new line. Characters the font lacks are skipped without advancing.
std::vector<TTextQuad> LayoutText(const TGLBitmapFont& font, const std::string& utf8,
                                  glm::vec2 topLeft);
