/*
 * Flattens the visible scene tree into the lists the renderer draws from, and turns text into
 * glyph quads. AddChildrenOf and AddObject call each other down the tree, passing the world matrix
 * along, so one sibling's whole subtree is listed before the next sibling. The object's class
 * picks its list, and its blending decides whether it waits for the sort by distance.
 */
#include "engine/render/RenderList.h"

#include "engine/fonts/GLBitmapFont.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// Overlay positions are view pixels, so a distance to the camera means nothing for them; this test
// keeps them out of the sort and in tree order.
bool IsOverlay(const TGLBaseSceneObject& o) {
  return o.Class() == TGLObjectClass::HUDSprite || o.Class() == TGLObjectClass::HUDText;
}

// Holds a reference to the list it fills, so the list must outlive it.
class TListBuilder {
 public:
  TListBuilder(TRenderList& list, const glm::vec3& camera) : FList(list), FCamera(camera) {}

  void AddChildrenOf(const TGLBaseSceneObject& parent, const glm::mat4& parentWorld) {
    struct TSibling {
      const TGLBaseSceneObject* Object;
      glm::mat4 World;
      float Distance;
    };
    // Sorting reaches only the children of one parent: translucent objects under different parents
    // are not compared with each other.
    std::vector<TSibling> translucent;
    for (int i = 0; i < parent.Count(); ++i) {
      const TGLBaseSceneObject* child = parent.Children(i);
      if (!child->Visible) continue;
      const glm::mat4 world = parentWorld * child->LocalMatrix();
      if (IsTranslucent(*child) && !IsOverlay(*child))
        translucent.push_back({child, world, glm::distance(FCamera, glm::vec3(world[3]))});
      else
        AddObject(*child, world);
    }
    // Stable, so equally distant siblings keep their list order: distances 3, 9, 9 come out as the
    // first 9, the second 9, then 3.
    std::stable_sort(translucent.begin(), translucent.end(),
                     [](const TSibling& a, const TSibling& b) { return a.Distance > b.Distance; });
    for (const TSibling& s : translucent) AddObject(*s.Object, s.World);
  }

 private:
  void AddObject(const TGLBaseSceneObject& o, const glm::mat4& world) {
    switch (o.Class()) {
      case TGLObjectClass::HUDSprite:
      case TGLObjectClass::HUDText:
        FList.Overlay.push_back(&o);
        break;
      case TGLObjectClass::LensFlare:
        FList.Flares.push_back({&o, world});
        break;
      case TGLObjectClass::LightSource:
        // Later lights are ignored, but their children are still walked.
        if (!FList.Light) {
          FList.Light = static_cast<const TGLLightSource*>(&o);
          FList.LightPosition = glm::vec3(world[3]);
        }
        break;
      case TGLObjectClass::DummyCube:
      case TGLObjectClass::Camera:
        break;
      default:
        FList.Scene.push_back({&o, world});
        break;
    }
    // Runs for every class, so objects under a group, camera or light that itself adds no draw
    // item still reach the lists.
    AddChildrenOf(o, world);
  }

  TRenderList& FList;
  glm::vec3 FCamera;
};

}  // namespace

const TGLLibMaterial* MaterialOf(const TGLBaseSceneObject& object) {
  if (!object.MaterialLibrary || object.MaterialName.empty()) return nullptr;
  return static_cast<const TGLMaterialLibrary*>(object.MaterialLibrary)->Find(object.MaterialName);
}

bool IsTranslucent(const TGLBaseSceneObject& object) {
  const TGLLibMaterial* m = MaterialOf(object);
  // An object without a material counts as opaque and is listed in plain sibling order.
  return m && m->Blending == TBlendingMode::bmTransparency;
}

TRenderList BuildRenderList(const TGLScene& scene, const glm::vec3& cameraPosition) {
  TRenderList list;
  const TGLDummyCube& root = scene.Objects();
  // AddChildrenOf tests the children's visibility but not the parent's, so the root is tested
  // here.
  if (root.Visible) TListBuilder(list, cameraPosition).AddChildrenOf(root, root.LocalMatrix());
  return list;
}

std::vector<TTextQuad> LayoutText(const TGLBitmapFont& font, const std::string& utf8,
                                  glm::vec2 topLeft) {
  std::vector<TTextQuad> quads;
  const float lineHeight = static_cast<float>(font.LineHeight());
  glm::vec2 pen = topLeft;
  char32_t previous = 0;
  for (const char32_t c : Utf8ToCodePoints(utf8)) {
    // The "\r" has already moved the pen, so the "\n" right after it is swallowed. "\n\r" is not a
    // pair and gives two breaks.
    const bool crlfTail = c == U'\n' && previous == U'\r';
    previous = c;
    if (c == U'\r' || c == U'\n') {
      if (!crlfTail) pen = {topLeft.x, pen.y + lineHeight};
      continue;
    }
    const TGLGlyph* g = font.Glyph(c);
    if (!g) continue;
    // A glyph with no area, such as a blank, adds no quad but still moves the pen.
    if (g->Width > 0 && g->Height > 0) {
      TTextQuad q;
      q.ScreenMin = pen + glm::vec2(g->OffsetX, g->OffsetY);
      q.ScreenMax = q.ScreenMin + glm::vec2(g->Width, g->Height);
      q.AtlasMin = glm::vec2(g->AtlasX, g->AtlasY);
      // Same size as the screen rectangle, so one atlas pixel covers one view pixel.
      q.AtlasMax = q.AtlasMin + glm::vec2(g->Width, g->Height);
      quads.push_back(q);
    }
    pen.x += static_cast<float>(g->Advance);
  }
  return quads;
}
