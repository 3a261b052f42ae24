// The level select's tiles: what each says, which can be picked where, the back button,
// and the hover look only on what can be picked.
#include "menu/LevelSelect.h"

#include "engine/materials/GLMaterial.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class LevelSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOverlay = FScene.Objects().AddNewChild<TGLDummyCube>();
    FOverlay->Name = "dcInterface";
    FOverlay->AddNewChild<TGLHUDSprite>()->Name = "Cursor";
    AddBuiltInMaterials(FLibrary, nullptr, nullptr, nullptr);
    FSelect = std::make_unique<TLevelSelect>(&FScene, &FLibrary, nullptr);
  }

  static std::vector<TLevelTile> Tiles(int levels, int reached) {
    std::vector<TLevelTile> tiles;
    for (int level = 1; level <= levels; ++level)
      tiles.push_back({level, level > reached, level < reached ? 10 + level : 0,
                       level < reached ? 2 : 0});
    return tiles;
  }

  static int X(const TGLHUDSprite* s) { return static_cast<int>(std::lround(s->Position.x)); }
  static int Y(const TGLHUDSprite* s) { return static_cast<int>(std::lround(s->Position.y)); }

  TGLScene FScene;
  TGLDummyCube* FOverlay = nullptr;
  TGLMaterialLibrary FLibrary;
  std::unique_ptr<TLevelSelect> FSelect;
};

TEST_F(LevelSelectTest, TilesSayTheLevelItsBestAndItsStars) {
  EXPECT_EQ(TLevelSelect::TileText({4, false, 9, 3}), "Уровень 4\rЛучшее: 9\rЗвёзды: 3 из 3");
  EXPECT_EQ(TLevelSelect::TileText({4, false, 9, 0}), "Уровень 4\rЛучшее: 9");
  EXPECT_EQ(TLevelSelect::TileText({5, false, 0, 0}), "Уровень 5\rНе пройден");
  EXPECT_EQ(TLevelSelect::TileText({6, true, 0, 0}), "Уровень 6\rЗакрыт");
}

TEST_F(LevelSelectTest, ReachedTilesAndTheBackButtonArePickedLockedOnesAreNot) {
  EXPECT_FALSE(FSelect->Visible());
  FSelect->Show(Tiles(12, 7));
  ASSERT_TRUE(FSelect->Visible());
  for (int level = 1; level <= 12; ++level) {
    const TGLHUDSprite* tile = FSelect->Tile(level);
    ASSERT_NE(tile, nullptr) << level;
    EXPECT_EQ(FSelect->PickAt(X(tile), Y(tile)), level <= 7 ? level : 0) << level;
  }
  EXPECT_EQ(FSelect->Tile(13), nullptr);
  EXPECT_EQ(FSelect->PickAt(X(FSelect->BackButton()), Y(FSelect->BackButton())),
            TLevelSelect::Back);
  EXPECT_EQ(FSelect->PickAt(5, 5), 0);
  // Tiles do not overlap: the centres of neighbours are further apart than a tile is wide.
  EXPECT_GT(X(FSelect->Tile(2)) - X(FSelect->Tile(1)), static_cast<int>(FSelect->Tile(1)->Width));
  EXPECT_GT(Y(FSelect->Tile(12)) - Y(FSelect->Tile(1)), static_cast<int>(FSelect->Tile(1)->Height));
  EXPECT_GT(Y(FSelect->BackButton()), Y(FSelect->Tile(12)));

  const int x = X(FSelect->Tile(1)), y = Y(FSelect->Tile(1));
  FSelect->Hide();
  EXPECT_EQ(FSelect->Tile(1), nullptr);
  EXPECT_EQ(FSelect->PickAt(x, y), 0);
}

// The tiles exist only while shown, in the overlay under the pointer.
TEST_F(LevelSelectTest, ShownInTheOverlayBelowThePointerAndGoneWhenHidden) {
  FSelect->Show(Tiles(3, 2));
  ASSERT_EQ(FOverlay->Count(), 2);
  EXPECT_EQ(FOverlay->Children(0)->Name, "dcLevelSelect");
  EXPECT_EQ(FOverlay->Children(1)->Name, "Cursor");
  FSelect->Hide();
  ASSERT_EQ(FOverlay->Count(), 1);
  EXPECT_EQ(FOverlay->Children(0)->Name, "Cursor");
  EXPECT_FALSE(FSelect->Visible());
}

TEST_F(LevelSelectTest, ShowingAgainReplacesTheTiles) {
  FSelect->Show(Tiles(12, 7));
  FSelect->Show(Tiles(3, 3));
  EXPECT_EQ(FSelect->Tile(4), nullptr);
  const TGLHUDSprite* third = FSelect->Tile(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(FSelect->PickAt(X(third), Y(third)), 3);
}

TEST_F(LevelSelectTest, OnlyWhatCanBePickedLightsUnderTheMouse) {
  FSelect->Show(Tiles(3, 2));
  const std::string reached = FSelect->Tile(1)->MaterialName, locked = FSelect->Tile(3)->MaterialName;
  EXPECT_NE(reached, locked);
  FSelect->MouseMove(X(FSelect->Tile(1)), Y(FSelect->Tile(1)));
  const std::string hover = FSelect->Tile(1)->MaterialName;
  EXPECT_NE(hover, reached);
  FSelect->MouseMove(X(FSelect->Tile(3)), Y(FSelect->Tile(3)));
  EXPECT_EQ(FSelect->Tile(1)->MaterialName, reached);
  EXPECT_EQ(FSelect->Tile(3)->MaterialName, locked);
  FSelect->MouseMove(X(FSelect->BackButton()), Y(FSelect->BackButton()));
  EXPECT_EQ(FSelect->BackButton()->MaterialName, hover);
}

// Levels that name their chapters stand a chapter to a row behind its header ("Глава n"),
// a long chapter going on in the next row; the tiles and headers are opaque, and the tile
// under the mouse says its level's title and detail below the rows, above the back button.
TEST_F(LevelSelectTest, ChaptersTakeARowEachBehindTheirHeader) {
  std::vector<TLevelTile> tiles = Tiles(10, 10);
  const int chapters[] = {1, 1, 2, 2, 2, 2, 2, 2, 2, 3};  // chapter 2 holds seven levels
  for (size_t i = 0; i < tiles.size(); ++i) {
    tiles[i].Chapter = chapters[i];
    tiles[i].Title = "Имя " + std::to_string(i + 1);
  }
  tiles[2].Detail = "Вперёд, Свет";
  FSelect->Show(tiles);
  const auto row = [this](int level) { return Y(FSelect->Tile(level)); };
  EXPECT_EQ(row(1), row(2));
  EXPECT_GT(row(3), row(2));
  EXPECT_EQ(row(3), row(8));     // six tiles of chapter 2 in its first row
  EXPECT_GT(row(9), row(8));     // the seventh in the next
  EXPECT_GT(row(10), row(9));    // chapter 3 in a row of its own
  EXPECT_EQ(X(FSelect->Tile(9)), X(FSelect->Tile(3)));

  std::vector<std::string> headers;
  const TGLBaseSceneObject* group = FScene.FindSceneObject("dcLevelSelect");
  ASSERT_NE(group, nullptr);
  for (int i = 0; i < group->Count(); ++i) {
    const TGLBaseSceneObject* child = group->Children(i);
    if (child->Class() == TGLObjectClass::HUDSprite && child->Count() == 1) {
      const auto* text = static_cast<const TGLHUDText*>(child->Children(0));
      if (text->Text.rfind("Глава", 0) == 0) headers.push_back(text->Text);
      const TGLLibMaterial* face = FLibrary.Find(child->MaterialName);
      ASSERT_NE(face, nullptr) << child->MaterialName;
      EXPECT_EQ(face->Blending, TBlendingMode::bmOpaque) << child->MaterialName;
      EXPECT_EQ(face->Color.a, 1.0f) << child->MaterialName;
    }
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"Глава 1", "Глава 2", "Глава 3"}));

  const TGLHUDText& detail = *FSelect->DetailText();
  EXPECT_EQ(detail.Text, "");
  FSelect->MouseMove(X(FSelect->Tile(3)), Y(FSelect->Tile(3)));
  EXPECT_EQ(detail.Text, "Уровень 3: Имя 3\rВперёд, Свет");
  EXPECT_GT(detail.Position.y, row(10));
  EXPECT_LT(detail.Position.y, Y(FSelect->BackButton()) - FSelect->BackButton()->Height / 2);
  FSelect->MouseMove(0, 0);
  EXPECT_EQ(detail.Text, "");
}

// Forty levels in ten chapters, as the course has them, fit the screen with the back button.
TEST_F(LevelSelectTest, TenChaptersFitTheScreen) {
  std::vector<TLevelTile> tiles = Tiles(40, 40);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i].Chapter = static_cast<int>(i) / 4 + 1;
  FSelect->Show(tiles);
  EXPECT_LT(Y(FSelect->Tile(40)), Y(FSelect->BackButton()));
  EXPECT_LE(Y(FSelect->BackButton()) + FSelect->BackButton()->Height / 2, 625);
  EXPECT_GT(Y(FSelect->Tile(5)), Y(FSelect->Tile(4)));
}

// The player's levels take a row of their own after the course's ten chapters: the rows
// close up so that the back button still fits, no two rows overlap, and the tiles say the
// levels' names.
TEST_F(LevelSelectTest, ThePlayersRowFitsAfterTenChapters) {
  std::vector<TLevelTile> tiles = Tiles(46, 46);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i].Chapter = static_cast<int>(i) / 4 + 1;
  for (size_t i = 40; i < tiles.size(); ++i) {
    tiles[i].Chapter = TLevelSelect::PlayersChapter;
    tiles[i].Name = "Урок " + std::to_string(i - 39);
    tiles[i].BestCommands = 0;
  }
  FSelect->Show(tiles);
  const TGLHUDSprite& first = *FSelect->Tile(41);
  EXPECT_EQ(Y(FSelect->Tile(46)), Y(&first));
  EXPECT_GE(first.Position.y - FSelect->Tile(40)->Position.y, first.Height);
  EXPECT_GE(FSelect->Tile(5)->Position.y - FSelect->Tile(1)->Position.y, first.Height);
  EXPECT_LE(Y(FSelect->BackButton()) + FSelect->BackButton()->Height / 2, 625);
  EXPECT_EQ(TLevelSelect::TileText(tiles[40]), "Урок 1\rНе пройден");
  EXPECT_EQ(TLevelSelect::ChapterText(TLevelSelect::PlayersChapter), "Мои уровни");
  FSelect->MouseMove(X(&first), Y(&first));
  EXPECT_EQ(FSelect->DetailText()->Text, "Урок 1");
  EXPECT_EQ(FSelect->PickAt(X(&first), Y(&first)), 41);
}

// The levels left off are said once, however often the screen is shown.
TEST_F(LevelSelectTest, NoMoreTilesThanTheScreenHolds) {
  WarningLog::Clear();
  FSelect->Show(Tiles(TLevelSelect::MaxTiles, 40));
  EXPECT_TRUE(WarningLog::Lines().empty());
  for (int shown = 0; shown < 2; ++shown) FSelect->Show(Tiles(TLevelSelect::MaxTiles + 5, 40));
  EXPECT_NE(FSelect->Tile(TLevelSelect::MaxTiles), nullptr);
  EXPECT_EQ(FSelect->Tile(TLevelSelect::MaxTiles + 1), nullptr);
  EXPECT_LT(Y(FSelect->BackButton()) + FSelect->BackButton()->Height / 2, 625);
  EXPECT_EQ(WarningLog::Lines().size(), 1u);
}

}  // namespace
