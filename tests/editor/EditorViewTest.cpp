#include "editor/EditorView.h"

#include "level/BoardFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct TFreeNameCase {
  std::vector<std::string> Names;
  const char* Expected;
};

// The first gap is taken, whatever the order of the names; names that only resemble the
// pattern take nothing.
TEST(FirstFreeLevelName, TakesTheFirstGap) {
  const TFreeNameCase cases[] = {
      {{}, "Мой уровень 1"},
      {{"Мой уровень 1", "Мой уровень 3"}, "Мой уровень 2"},
      {{"Мой уровень 2", "Мой уровень 1"}, "Мой уровень 3"},
      {{"Мой уровень 01", "Мой уровень", "мой уровень 1"}, "Мой уровень 1"},
      {{"Мой уровень 10", "Мой уровень 1"}, "Мой уровень 2"},
  };
  for (const TFreeNameCase& c : cases)
    EXPECT_EQ(FirstFreeLevelName(c.Names), c.Expected) << c.Names.size();
}

// Skies by their name, the robot's skin left out, entries without a name skipped, the
// catalogue's order kept; no catalogue gives nothing to cycle.
TEST(ReadMaterialChoices, SplitsSkiesFromBlocks) {
  boardtest::TTempFolder temp;
  const std::string file = temp.Path() + "textures.ini";
  std::ofstream(file) << "[GENERAL]\nCount=6\n"
                         "[TEXTURE1]\nMaterialName=SkyDay\n[TEXTURE2]\nMaterialName=Stone\n"
                         "[TEXTURE3]\nMaterialName=Robot\n[TEXTURE4]\nFileName=x.jpg\n"
                         "[TEXTURE5]\nMaterialName=Sky3\n[TEXTURE6]\nMaterialName=Brick\n";
  const TMaterialChoices choices = ReadMaterialChoices(file);
  EXPECT_EQ(choices.Skies, (std::vector<std::string>{"SkyDay", "Sky3"}));
  EXPECT_EQ(choices.Blocks, (std::vector<std::string>{"Stone", "Brick"}));
  const TMaterialChoices none = ReadMaterialChoices(temp.Path() + "missing.ini");
  EXPECT_TRUE(none.Skies.empty());
  EXPECT_TRUE(none.Blocks.empty());
}

}  // namespace
