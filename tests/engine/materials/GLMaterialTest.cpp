// The material library: lookup by exact name with the first of a name winning, texture
// materials from picture files, and the built-in materials of the main window.
#include "engine/materials/GLMaterial.h"

#include "engine/pictures/PictureFixtures.h"

#include <gtest/gtest.h>

using namespace picturetest;

// A repeated name is accepted and stored as a further entry, so it adds to the count but stays
// hidden from Find. Matching neither folds case nor trims spaces.
TEST(MaterialLibrary, FindsTheFirstOfAnExactName) {
  TGLMaterialLibrary lib;
  TGLLibMaterial& first = lib.Add("Sky3");
  first.Color = {0.1f, 0.2f, 0.3f, 1.0f};
  lib.Add("Sky3");
  lib.Add("Other");
  EXPECT_EQ(lib.Count(), 3);
  // Both entries carry the same name, so only the address can tell which one was found.
  EXPECT_EQ(lib.Find("Sky3"), &first);
  EXPECT_EQ(lib.Find("sky3"), nullptr);
  EXPECT_EQ(lib.Find("Sky3 "), nullptr);
  EXPECT_EQ(lib.Find(""), nullptr);
  EXPECT_EQ(&lib.Materials(2), lib.Find("Other"));
  const TGLMaterialLibrary& constLib = lib;
  EXPECT_EQ(constLib.Find("Sky3"), &first);
  // Adding more keeps earlier materials where they were.
  for (int i = 0; i < 100; ++i) lib.Add("m" + std::to_string(i));
  // References returned by Add must outlive later additions. Storage that moves its elements as it
  // grows, like a plain vector of materials, would fail here.
  EXPECT_EQ(lib.Find("Sky3"), &first);
}

TEST(MaterialLibrary, TextureMaterialFromAPictureFile) {
  TTempFolder folder;
  WriteFile(folder.Path() + "good.bmp", MakeBmp(SixColours(), {24, false, false}));
  // The signature is right but the file ends after five bytes, so the reader must refuse it on
  // what follows the "BM".
  WriteFile(folder.Path() + "broken.bmp", TBytes{'B', 'M', 1, 2, 3});
  TGLMaterialLibrary lib;

  TGLLibMaterial* good = lib.AddTextureMaterial("Good", folder.Path() + "good.bmp");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(lib.Find("Good"), good);
  EXPECT_TRUE(good->TextureEnabled);
  EXPECT_EQ(good->TextureMode, TTextureMode::tmModulate);
  EXPECT_EQ(good->MagFilter, TTextureFilter::Linear);
  EXPECT_EQ(good->MinFilter, TTextureFilter::LinearMipmap);
  ASSERT_NE(good->Picture, nullptr);
  // Every channel of this image is 0 or 255 and a 24-bit BMP stores them exactly, so the pixels
  // can be compared without tolerance.
  EXPECT_EQ(good->Picture->Pixels, SixColours().Pixels);

  // The failures are damaged content, an absent file, and a name with another extension, which
  // must not fall back to the good.bmp lying beside it.
  for (const char* file : {"broken.bmp", "missing.bmp", "good.gif"}) {
    EXPECT_EQ(lib.AddTextureMaterial("Bad", folder.Path() + file), nullptr) << file;
  }
  // A failed load must leave no half-made entry behind: only the good material is counted.
  EXPECT_EQ(lib.Count(), 1);
  EXPECT_EQ(lib.Find("Bad"), nullptr);
}

TEST(MaterialLibrary, BuiltInMaterialsInTheirOrder) {
  struct TExpected {
    const char* Name;
    glm::vec4 Color;
    TBlendingMode Blending;
    bool NoLighting;
    TTextureMode Mode;
    bool Textured;
  };
  // The colour of a fresh material, expected wherever a built-in sets none of its own.
  const glm::vec4 plain = TGLLibMaterial{}.Color;
  const auto T = TBlendingMode::bmTransparency, O = TBlendingMode::bmOpaque;
  const auto M = TTextureMode::tmModulate;
  // Rows are compared with the library by index, so their order is part of what is tested. A new
  // built-in needs its row at the same position here.
  const std::vector<TExpected> expected = {
      {"LightOn", {1, 1, 0, 0.6f}, T, true, M, false},
      {"LightOff", {0, 0, 1, 0.6f}, T, true, M, false},
      {"Clover", plain, O, false, TTextureMode::tmDecal, true},
      {"Beton", plain, O, false, TTextureMode::tmDecal, true},
      {"cursor_blue", plain, T, true, TTextureMode::tmReplace, true},
      {"Area_red", {1, 0, 0, 0.4f}, T, true, M, false},
      {"Area_green", {0, 1, 0, 0.4f}, T, true, M, false},
      {"Area_blue", {0, 0, 1, 0.4f}, T, true, M, false},
      {"Area_yellow", {1, 1, 0, 0.4f}, T, true, M, false},
      {"Area_black", {0, 0, 0, 0.4f}, T, true, M, false},
  };
  auto grass = std::make_shared<const TImage>(Solid(2, 2, 0, 200, 0));
  auto concrete = std::make_shared<const TImage>(Solid(2, 2, 128, 128, 128));
  auto pointer = std::make_shared<const TImage>(WithAlpha());
  TGLMaterialLibrary lib;
  AddBuiltInMaterials(lib, grass, concrete, pointer);
  ASSERT_EQ(lib.Count(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const TExpected& e = expected[i];
    const TGLLibMaterial& m = lib.Materials(static_cast<int>(i));
    // Adds the material's name to any failure in this round, since the checks below would not show
    // which row failed.
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(m.Name, e.Name);
    EXPECT_EQ(m.Color, e.Color);
    EXPECT_EQ(m.Blending, e.Blending);
    EXPECT_EQ(m.NoLighting, e.NoLighting);
    EXPECT_EQ(m.TextureMode, e.Mode);
    EXPECT_EQ(m.TextureEnabled, e.Textured);
    EXPECT_EQ(m.MagFilter, TTextureFilter::Linear);
    EXPECT_EQ(m.MinFilter, TTextureFilter::LinearMipmap);
  }
  // Comparing shared pointers asks for the very same image object; a copy with equal pixels would
  // fail.
  EXPECT_EQ(lib.Find("Clover")->Picture, grass);
  EXPECT_EQ(lib.Find("Beton")->Picture, concrete);
  EXPECT_EQ(lib.Find("cursor_blue")->Picture, pointer);
}

TEST(MaterialLibrary, BuiltInsWithoutPicturesLeaveTheTextureOff) {
  TGLMaterialLibrary lib;
  // Without pictures the materials must still exist, so that a lookup by name succeeds; only their
  // texturing is off.
  AddBuiltInMaterials(lib, nullptr, nullptr, nullptr);
  for (const char* name : {"Clover", "Beton", "cursor_blue"}) {
    ASSERT_NE(lib.Find(name), nullptr) << name;
    EXPECT_FALSE(lib.Find(name)->TextureEnabled) << name;
    EXPECT_EQ(lib.Find(name)->Picture, nullptr) << name;
  }
}
