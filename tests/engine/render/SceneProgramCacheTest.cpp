// Scene programs by variant: a variant the driver refuses is tried once, not every time a
// frame asks for it, while every other variant is still built on its own first use.
#include "engine/render/GLShaders.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(SceneProgramCache, ARefusedVariantIsBuiltOnceAndStaysRefused) {
  std::map<int, int> builds;  // by variant key
  TSceneProgramCache cache([&](const TSceneVariant& variant, std::string& error) {
    ++builds[variant.Key()];
    error = "refused";
    return TSceneProgram();  // what a refused build gives: no program
  });
  const TSceneVariant decal{TShaderTextureMode::Decal, 0, false};
  const TSceneVariant layered{TShaderTextureMode::Modulate, 2, true};
  for (int frame = 0; frame < 3; ++frame) {
    std::string error;
    EXPECT_EQ(cache.Find(decal, error), nullptr);
    EXPECT_EQ(cache.Find(layered, error), nullptr);
    EXPECT_EQ(error, frame == 0 ? "refused" : "") << "frame " << frame;
  }
  EXPECT_EQ(builds[decal.Key()], 1);
  EXPECT_EQ(builds[layered.Key()], 1);
  EXPECT_EQ(builds.size(), 2u);
}

}  // namespace
