// The renderer's drawing order, light choice and text layout, worked out without GL.
#include "engine/fonts/GLBitmapFont.h"
#include "engine/materials/GLMaterial.h"
#include "engine/render/RenderList.h"
#include "engine/scene/GLScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small scene trees by hand and checks how BuildRenderList sorts them into a scene list, an
// overlay list, one light and its flares, with MaterialOf and IsTranslucent deciding which objects
// count as translucent. A second fixture loads a system font and checks the quads that LayoutText
// returns for short strings. GoogleTest constructs a new fixture for each test, so trees,
// materials and visibility changes don't carry over from one test to the next. No drawing takes
// place: the tests read the returned lists and quads directly.
class RenderListTest : public ::testing::Test {
 protected:
  // The ordering tests rest on this pair: "solid" keeps the default blending and "glass" is the
  // one translucent material. Any other name finds nothing in the library.
  RenderListTest() {
    lib.Add("solid");
    lib.Add("glass").Blending = TBlendingMode::bmTransparency;
  }

  // The parent owns the new object, so the returned pointer is good only while the tree keeps it.
  // The position is relative to the parent, and each object gets the library even when its
  // material name is left out.
  template <class T>
  T* Add(TGLBaseSceneObject& parent, const std::string& name, glm::vec3 pos = glm::vec3(0.0f),
         const std::string& material = "") {
    T* o = parent.AddNewChild<T>();
    o->Name = name;
    o->Position = pos;
    o->MaterialLibrary = &lib;
    o->MaterialName = material;
    return o;
  }

  std::vector<std::string> SceneNames(const glm::vec3& camera = glm::vec3(0.0f)) const {
    std::vector<std::string> names;
    for (const TDrawItem& i : BuildRenderList(scene, camera).Scene) names.push_back(i.Object->Name);
    return names;
  }

  // Declared before the scene because the scene's objects point to it: members are destroyed in
  // reverse order, so the objects go first.
  TGLMaterialLibrary lib;
  TGLScene scene;
};

TEST_F(RenderListTest, ParentsBeforeChildrenAndTranslucentSiblingsLastFarthestFirst) {
  auto& root = scene.Objects();
  // The three glass cubes are added at distances 1, 10 and 5, neither rising nor falling, so plain
  // insertion order can't pass for a sorted result.
  Add<TGLCube>(root, "nearGlass", {1, 0, 0}, "glass");
  TGLCube* parent = Add<TGLCube>(root, "parent", {0, 0, 0}, "solid");
  Add<TGLCube>(*parent, "child", {0, 0, 0}, "solid");
  Add<TGLCube>(root, "farGlass", {10, 0, 0}, "glass");
  Add<TGLCube>(root, "unknownMaterial", {0, 0, 0}, "nothing");  // plain material: opaque
  Add<TGLCube>(root, "midGlass", {5, 0, 0}, "glass");
  // From the origin the glass distances are 10, 5 and 1, farthest first. From (20, 0, 0) they
  // become 19 for nearGlass, 15 for midGlass and 10 for farGlass.
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"parent", "child", "unknownMaterial",
                                                    "farGlass", "midGlass", "nearGlass"}));
  // Seen from the other side, the translucent order turns round.
  EXPECT_EQ(SceneNames({20, 0, 0}), (std::vector<std::string>{"parent", "child", "unknownMaterial",
                                                              "nearGlass", "midGlass", "farGlass"}));
}

// Sorting works among siblings, not over the whole tree. The glass cube is added first but drawn
// after its solid sibling, and its own solid child stays behind it instead of joining the opaque
// objects in front.
TEST_F(RenderListTest, TranslucentSiblingTakesItsSubtreeAlong) {
  auto& root = scene.Objects();
  TGLCube* glass = Add<TGLCube>(root, "glass", {3, 0, 0}, "glass");
  Add<TGLCube>(*glass, "inGlass", {0, 0, 0}, "solid");
  Add<TGLCube>(root, "solid", {0, 0, 0}, "solid");
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"solid", "glass", "inGlass"}));
}

TEST_F(RenderListTest, HiddenObjectHidesItsSubtree) {
  auto& root = scene.Objects();
  TGLDummyCube* group = Add<TGLDummyCube>(root, "group");
  Add<TGLCube>(*group, "inGroup");
  TGLHUDSprite* sprite = Add<TGLHUDSprite>(*group, "sprite");
  Add<TGLLightSource>(*group, "light");
  Add<TGLCube>(root, "shown");
  // One flag on the group must empty three results at once: its cube leaves the scene list, its
  // sprite the overlay, and its light is no longer chosen.
  group->Visible = false;
  const TRenderList list = BuildRenderList(scene, glm::vec3(0.0f));
  ASSERT_EQ(list.Scene.size(), 1u);
  EXPECT_EQ(list.Scene[0].Object->Name, "shown");
  EXPECT_TRUE(list.Overlay.empty());
  EXPECT_EQ(list.Light, nullptr);
  // The reverse case: the group is shown again, but the sprite's own flag still keeps it out of
  // the overlay.
  group->Visible = true;
  sprite->Visible = false;
  EXPECT_TRUE(BuildRenderList(scene, glm::vec3(0.0f)).Overlay.empty());
}

TEST_F(RenderListTest, OverlayKeepsTreeOrderWhateverTheBlending) {
  auto& root = scene.Objects();
  TGLDummyCube* hud = Add<TGLDummyCube>(root, "dcInterface");
  // Under the scene list's rule this translucent sprite would move behind its opaque sibling
  // "cursor". Overlay objects paint over each other in tree order, so it has to stay first.
  TGLHUDSprite* back = Add<TGLHUDSprite>(*hud, "back", {0, 0, 0}, "glass");
  Add<TGLHUDSprite>(*back, "slot", {0, 0, 0}, "solid");
  Add<TGLHUDText>(*hud, "text");
  Add<TGLHUDSprite>(*hud, "cursor", {0, 0, 0}, "solid");
  const TRenderList list = BuildRenderList(scene, glm::vec3(0.0f));
  std::vector<std::string> names;
  for (const auto* o : list.Overlay) names.push_back(o->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"back", "slot", "text", "cursor"}));
  // The dummy cube only groups the sprites and gives no draw item of its own.
  EXPECT_TRUE(list.Scene.empty());
}

TEST_F(RenderListTest, FirstVisibleLightWithItsWorldPositionAndFlares) {
  auto& root = scene.Objects();
  TGLSphere* sky = Add<TGLSphere>(root, "sky", {4.5f, 0, 4.5f});
  TGLLightSource* hiddenLight = Add<TGLLightSource>(root, "hidden", {1, 1, 1});
  hiddenLight->Visible = false;
  TGLLightSource* sun = Add<TGLLightSource>(*sky, "sun", {30, 3, -25});
  // A direct child of the root, yet the sun one level deeper wins, because the walk goes through
  // the sky's subtree first.
  Add<TGLLightSource>(root, "second", {0, 5, 0});
  Add<TGLLensFlare>(*sun, "flare");
  sky->Turn(90.0f);  // carries +X toward +Z: the sun's (30, 3, -25) goes to (25, 3, 30)
  const TRenderList list = BuildRenderList(scene, glm::vec3(0.0f));
  ASSERT_EQ(list.Light, sun);
  // The turned offset is added to the sky's own position: 4.5 + 25 = 29.5 in x and 4.5 + 30 = 34.5
  // in z.
  EXPECT_NEAR(list.LightPosition.x, 4.5f + 25.0f, 1e-4f);
  EXPECT_NEAR(list.LightPosition.y, 3.0f, 1e-4f);
  EXPECT_NEAR(list.LightPosition.z, 4.5f + 30.0f, 1e-4f);
  ASSERT_EQ(list.Flares.size(), 1u);
  // The flare sits at the sun's origin, so the translation column of its world matrix must equal
  // the light position.
  EXPECT_NEAR(glm::distance(glm::vec3(list.Flares[0].World[3]), list.LightPosition), 0.0f, 1e-4f);
}

TEST_F(RenderListTest, MaterialIsFoundByExactNameOnlyWithALibrary) {
  TGLCube* cube = Add<TGLCube>(scene.Objects(), "c", {0, 0, 0}, "Glass");
  EXPECT_EQ(MaterialOf(*cube), nullptr);  // letter case counts
  cube->MaterialName = "glass";
  EXPECT_EQ(MaterialOf(*cube), lib.Find("glass"));
  EXPECT_TRUE(IsTranslucent(*cube));
  // The name still says "glass", but without a library there is nothing to look it up in, so the
  // cube counts as opaque.
  cube->MaterialLibrary = nullptr;
  EXPECT_EQ(MaterialOf(*cube), nullptr);
  EXPECT_FALSE(IsTranslucent(*cube));
}

// --- Text layout, with a real system font.

class TextLayoutTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test bodies from running, so they may dereference the glyphs of these
  // two letters without a null check.
  void SetUp() override {
    if (font.Atlas().Width == 0 || !font.Glyph(U'A') || !font.Glyph(U'Ж'))
      GTEST_SKIP() << "no system font with Latin and Cyrillic glyphs";
  }
  // The ranges leave out code 152. They count code page positions, not Unicode points: U+0416 is
  // far above 255 and is still expected to have a glyph.
  TGLBitmapFont font{"Tahoma", 8, false, {{32, 151}, {153, 255}}};
};

TEST_F(TextLayoutTest, LineBreaksStartAtTheLeftEdgeOneLineLower) {
  const glm::vec2 corner(10, 100);
  const float line = static_cast<float>(font.LineHeight());
  struct TCase {
    std::string Text;
    int Quads;
    int LastLine;  // line index of the last glyph
  };
  const TCase cases[] = {
      {"A", 1, 0}, {"A\rA", 2, 1}, {"A\r\nA", 2, 1}, {"A\n\nA", 2, 2}, {"A\r\rA", 2, 2},
      {"\rA", 1, 1},
  };
  // A lone "A" is the reference, so the glyph's own offset inside its cell cancels out of the
  // comparisons below.
  const std::vector<TTextQuad> single = LayoutText(font, "A", corner);
  ASSERT_EQ(single.size(), 1u);
  for (const TCase& c : cases) {
    const std::vector<TTextQuad> quads = LayoutText(font, c.Text, corner);
    // Must stop the test on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(static_cast<int>(quads.size()), c.Quads) << c.Text;
    EXPECT_FLOAT_EQ(quads.back().ScreenMin.x, single[0].ScreenMin.x) << c.Text;
    EXPECT_FLOAT_EQ(quads.back().ScreenMin.y, single[0].ScreenMin.y + c.LastLine * line) << c.Text;
  }
}

TEST_F(TextLayoutTest, GlyphsAdvanceAndUnknownCharactersAreSkipped) {
  EXPECT_TRUE(LayoutText(font, "", {0, 0}).empty());
  const std::vector<TTextQuad> two = LayoutText(font, "ЖЖ", {0, 0});
  ASSERT_EQ(two.size(), 2u);
  // Both quads carry the same glyph offset, so their difference is the bare advance.
  EXPECT_FLOAT_EQ(two[1].ScreenMin.x - two[0].ScreenMin.x,
                  static_cast<float>(font.Glyph(U'Ж')->Advance));
  // U+4E00 is not in the code page: no quad, no advance.
  const std::vector<TTextQuad> skipped = LayoutText(font, "Ж\xE4\xB8\x80Ж", {0, 0});
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_FLOAT_EQ(skipped[1].ScreenMin.x, two[1].ScreenMin.x);
  // A blank advances without a quad.
  const std::vector<TTextQuad> spaced = LayoutText(font, "Ж Ж", {0, 0});
  ASSERT_EQ(spaced.size(), 2u);
  EXPECT_GT(spaced[1].ScreenMin.x, two[1].ScreenMin.x);
}

TEST_F(TextLayoutTest, AtlasRectanglesMatchTheGlyphCells) {
  const TGLGlyph* g = font.Glyph(U'Ж');
  const std::vector<TTextQuad> q = LayoutText(font, "Ж", {10, 20});
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].AtlasMin, glm::vec2(g->AtlasX, g->AtlasY));
  // Text is drawn at one atlas texel per screen unit, so both rectangles have the same size.
  EXPECT_EQ(q[0].AtlasMax - q[0].AtlasMin, q[0].ScreenMax - q[0].ScreenMin);
  EXPECT_EQ(q[0].ScreenMin, glm::vec2(10 + g->OffsetX, 20 + g->OffsetY));
}

}  // namespace
