// The pages of the player's own levels in the level select: a row of them at a time, turned
// forward (from the last page to the first), back, and to the first page by tiles of their
// own, each saying on hover what it does.
#include "game/Replays.h"

#include "engine/materials/GLMaterial.h"
#include "menu/LevelSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class PlayersPages : public ::testing::Test {
 protected:
  void SetUp() override {
    FScene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcInterface";
    AddBuiltInMaterials(FLibrary, nullptr, nullptr, nullptr);
    FSelect = std::make_unique<TLevelSelect>(&FScene, &FLibrary, nullptr);
    NewReplays();
  }
  // The level select's state as at the game's start: on the first page.
  void NewReplays() {
    FReplays = std::make_unique<TReplays>(*FSelect, FBest);
    FReplays->OnListPlayers = [this] { return FNames; };
  }

  // Count levels named "Урок 1" ... and no course levels before them.
  void Show(int Count) {
    FNames.clear();
    for (int i = 1; i <= Count; ++i) {
      const std::string name = "Урок " + std::to_string(i);
      FNames.push_back({name, name});
    }
    FReplays->ShowTiles(1, 0);
  }
  static std::pair<int, int> Centre(const TGLHUDSprite& Tile) {
    return {static_cast<int>(std::lround(Tile.Position.x)),
            static_cast<int>(std::lround(Tile.Position.y))};
  }
  static std::string TextOf(const TGLHUDSprite& Tile) {
    return Tile.Count() == 1 ? static_cast<const TGLHUDText*>(Tile.Children(0))->Text : "";
  }
  // The tiles' first lines, and a page turn's second, as "Урок 1|Ещё уровни/стр. 1 из 2".
  std::string Row() const {
    std::string row;
    for (int n = 1; const TGLHUDSprite* tile = FSelect->Tile(n); ++n) {
      std::string text = TextOf(*tile);
      if (const size_t end = text.find("\rНе пройден"); end != std::string::npos)
        text.erase(end);
      for (char& c : text)
        if (c == '\r') c = '/';
      row += (row.empty() ? "" : "|") + text;
    }
    return row;
  }
  // The tile whose first line is Caption.
  const TGLHUDSprite* Find(const std::string& Caption) const {
    for (int n = 1; const TGLHUDSprite* tile = FSelect->Tile(n); ++n)
      if (TextOf(*tile).rfind(Caption + "\r", 0) == 0) return tile;
    return nullptr;
  }
  void Press(const std::string& Caption) {
    const TGLHUDSprite* tile = Find(Caption);
    ASSERT_NE(tile, nullptr) << Caption << " in " << Row();
    const auto [x, y] = Centre(*tile);
    FReplays->Click(x, y);
  }

  TGLScene FScene;
  TGLMaterialLibrary FLibrary;
  TBestResults FBest;
  std::vector<TUserLevels::TLevelEntry> FNames;
  std::unique_ptr<TLevelSelect> FSelect;
  std::unique_ptr<TReplays> FReplays;
};

TEST_F(PlayersPages, TurnForwardBackAndToTheFirst) {
  const struct {
    int Levels;
    std::vector<std::string> Presses;
    std::string Row;
  } cases[] = {
      {6, {}, "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Урок 6"},
      {7, {}, "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Ещё уровни/стр. 1 из 2"},
      {7,
       {"Ещё уровни"},
       "Урок 6|Урок 7|В начало/к стр. 1|Назад/к стр. 1|Ещё уровни/стр. 2 из 2"},
      {7, {"Ещё уровни", "Ещё уровни"}, "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Ещё уровни/стр. 1 из 2"},
      {7, {"Ещё уровни", "Назад"}, "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Ещё уровни/стр. 1 из 2"},
      {11,
       {"Ещё уровни", "Ещё уровни"},
       "Урок 9|Урок 10|Урок 11|В начало/к стр. 1|Назад/к стр. 2|Ещё уровни/стр. 3 из 3"},
      {10000, {}, "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Ещё уровни/стр. 1 из 3333"},
      {10000,
       {"Ещё уровни", "Ещё уровни", "Ещё уровни"},
       "Урок 12|Урок 13|Урок 14|В начало/к стр. 1|Назад/к стр. 3|Ещё уровни/стр. 4 из 3333"},
      {10000,
       {"Ещё уровни", "Ещё уровни", "Ещё уровни", "Назад"},
       "Урок 9|Урок 10|Урок 11|В начало/к стр. 1|Назад/к стр. 2|Ещё уровни/стр. 3 из 3333"},
      {10000,
       {"Ещё уровни", "Ещё уровни", "Ещё уровни", "В начало"},
       "Урок 1|Урок 2|Урок 3|Урок 4|Урок 5|Ещё уровни/стр. 1 из 3333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Levels << " levels, " << c.Presses.size() << " presses");
    NewReplays();
    Show(c.Levels);
    for (const std::string& caption : c.Presses) Press(caption);
    EXPECT_EQ(Row(), c.Row);
  }
}

TEST_F(PlayersPages, PageTurnsSayWhatTheyDoOnHover) {
  Show(20);
  Press("Ещё уровни");
  Press("Ещё уровни");
  const struct {
    const char* Caption;
    const char* Detail;
  } cases[] = {
      {"В начало", "В начало: к стр. 1\rНажми, чтобы вернуться к первым уровням"},
      {"Назад", "Назад: к стр. 2\rНажми, чтобы увидеть предыдущие уровни"},
      {"Ещё уровни", "Ещё уровни: стр. 3 из 6\rНажми, чтобы увидеть следующие уровни"},
  };
  for (const auto& c : cases) {
    const TGLHUDSprite* tile = Find(c.Caption);
    ASSERT_NE(tile, nullptr) << c.Caption;
    const auto [x, y] = Centre(*tile);
    FSelect->MouseMove(x, y);
    EXPECT_EQ(FSelect->DetailText()->Text, c.Detail);
  }
}

}  // namespace
