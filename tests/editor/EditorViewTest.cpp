#include "editor/EditorView.h"

#include "level/BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// Every material of the shipped catalogue has a name a child reads (Cyrillic, unlike the
// catalogue's); any other keeps the catalogue's name.
TEST(MaterialCaption, NamesTheShippedCatalogueInRussian) {
  const char* data = std::getenv("KORVALIN_DATA");
  ASSERT_NE(data, nullptr);
  const TMaterialChoices shipped = ReadMaterialChoices(std::string(data) + "/textures/textures.ini");
  ASSERT_FALSE(shipped.Blocks.empty());
  ASSERT_FALSE(shipped.Skies.empty());
  std::vector<std::string> captions;
  for (const auto* names : {&shipped.Blocks, &shipped.Skies})
    for (const std::string& name : *names) {
      const std::string caption = MaterialCaption(name);
      EXPECT_NE(caption, name);
      EXPECT_GE(static_cast<unsigned char>(caption[0]), 0xd0) << name << ": " << caption;
      EXPECT_EQ(std::count(captions.begin(), captions.end(), caption), 0) << caption;
      captions.push_back(caption);
    }
  EXPECT_EQ(MaterialCaption("Brick"), "Кирпич");
  EXPECT_EQ(MaterialCaption("Sky3"), "Небо 3");
  EXPECT_EQ(MaterialCaption("Lava"), "Lava");
  EXPECT_EQ(MaterialCaption("brick"), "brick");
}

}  // namespace
