#include "editor/CellPicking.h"

#include "engine/scene/GLSceneViewer.h"
#include "level/BoardFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The play camera as the main window places it: at (4, 2, 0) from the target (7, 0, 4).
class CellPickingTest : public testing::Test {
 protected:
  CellPickingTest() {
    Target = Board.Scene.Objects().AddNewChild<TGLDummyCube>();
    Target->Position = {7.0f, 0.0f, 4.0f};
    Camera = Target->AddNewChild<TGLCamera>();
    Camera->Position = {4.0f, 2.0f, 0.0f};
    Camera->TargetObject = Target;
  }
  // Where a point of the world shows in the view.
  glm::ivec2 PixelOf(const glm::vec3& point) const {
    const glm::vec4 clip =
        Camera->ProjectionMatrix(kViewWidth, kViewHeight) * Camera->ViewMatrix() * glm::vec4(point, 1.0f);
    return {static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kViewWidth),
            static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kViewHeight)};
  }
  std::optional<TBoardCell> Pick(const glm::vec3& point) const {
    const glm::ivec2 pixel = PixelOf(point);
    return CellAtPixel(*Camera, *Level, pixel.x, pixel.y);
  }
  void Stack(int x, int y, int blocks) {
    for (int i = 0; i < blocks; ++i) Level->AddBlock(x, y);
    Level->UpdateHeights();
  }

  boardtest::TBoardScene Board;
  std::unique_ptr<TLevel> Level = std::make_unique<TLevel>(&Board.Scene, &Board.Materials);
  TGLDummyCube* Target = nullptr;
  TGLCamera* Camera = nullptr;
};

TEST_F(CellPickingTest, EachGroundCellIsPickedAtItsCentre) {
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y) {
      const glm::ivec2 pixel = PixelOf({x, 0.0f, y});
      if (pixel.x < 0 || pixel.x >= kViewWidth || pixel.y < 0 || pixel.y >= kViewHeight) continue;
      EXPECT_EQ(Pick({x, 0.0f, y}), (TBoardCell{x, y})) << x << "," << y;
    }
}

// A tall stack hides the cells behind it (toward -X, away from the camera); its top and
// its near side are its own.
TEST_F(CellPickingTest, AStackCoversWhatLiesBehindIt) {
  Stack(5, 4, 3);
  EXPECT_EQ(Pick({5.0f, 1.5f, 4.0f}), (TBoardCell{5, 4}));  // the top
  EXPECT_EQ(Pick({5.5f, 0.75f, 4.0f}), (TBoardCell{5, 4}));  // the side facing the camera
  EXPECT_EQ(Pick({4.0f, 0.0f, 4.0f}), (TBoardCell{5, 4}));  // the ground right behind it
  EXPECT_EQ(Pick({6.0f, 0.0f, 4.0f}), (TBoardCell{6, 4}));  // in front of it
}

TEST_F(CellPickingTest, OffTheBoardIsNoCell) {
  EXPECT_EQ(CellAtPixel(*Camera, *Level, 0, 0), std::nullopt);  // the sky
  EXPECT_EQ(Pick({4.0f, 0.0f, 12.0f}), std::nullopt);          // the ground beside the board
}

}  // namespace
