// Where the 916 x 625 view lies in windows of other sizes, how the mouse comes back from
// them, and how the 3D view's field lines up with the overlay there.
#include "engine/scene/GLSceneViewer.h"
#include "engine/scene/GLScene.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <optional>

namespace {

struct TFitCase {
  const char* Name;
  int Width, Height;
  float Scale, OffsetX, OffsetY;
};

// Wider windows centre the view across; taller ones put it against the bottom edge.
const TFitCase kFitCases[] = {
    {"Described", 916, 625, 1.0f, 0.0f, 0.0f},
    {"TwiceAsLarge", 1832, 1250, 2.0f, 0.0f, 0.0f},
    {"Hd720", 1280, 720, 1.152f, 112.384f, 0.0f},
    {"FullHd", 1920, 1080, 1.728f, 168.576f, 0.0f},
    {"FourByThree", 1024, 768, 1024.0f / 916, 0.0f, 768 - 625 * (1024.0f / 916)},
    {"Uhd", 3840, 2160, 3.456f, 337.152f, 0.0f},
};

class ViewFit : public ::testing::TestWithParam<TFitCase> {};

TEST_P(ViewFit, ScalesAlikeAndAnchors) {
  const TFitCase& c = GetParam();
  const TViewFit fit = TViewFit::ForWindow(c.Width, c.Height);
  EXPECT_NEAR(fit.Scale, c.Scale, 1e-5f);
  EXPECT_NEAR(fit.OffsetX, c.OffsetX, 1e-3f);
  EXPECT_NEAR(fit.OffsetY, c.OffsetY, 1e-3f);
  // The view's corners stay inside the window, and touch two of its opposite edges.
  const glm::vec2 topLeft = fit.ToWindow({0, 0});
  const glm::vec2 bottomRight = fit.ToWindow({kViewWidth, kViewHeight});
  EXPECT_GE(topLeft.x, 0.0f);
  EXPECT_GE(topLeft.y, 0.0f);
  EXPECT_NEAR(bottomRight.y, static_cast<float>(c.Height), 1e-3f);
  EXPECT_LE(bottomRight.x, c.Width + 1e-3f);
}

// Every view pixel's centre, drawn in the window, is mapped back to that pixel.
TEST_P(ViewFit, MouseAtAScaledPixelComesBackToIt) {
  const TFitCase& c = GetParam();
  const TViewFit fit = TViewFit::ForWindow(c.Width, c.Height);
  for (int y = 0; y < kViewHeight; y += 7)
    for (int x = 0; x < kViewWidth; x += 5) {
      const glm::vec2 w = fit.ToWindow({x + 0.5f, y + 0.5f});
      ASSERT_EQ(fit.ViewPixelAt(w.x, w.y), glm::ivec2(x, y)) << x << ", " << y;
    }
}

// The 3D view shows the 916 x 625 view's own field exactly where the overlay puts the
// view's pixels, so what lies under the panel at 916 x 625 lies under it at any size.
TEST_P(ViewFit, ProjectionPutsTheViewsFieldUnderTheOverlaysView) {
  const TFitCase& c = GetParam();
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(c.Width, c.Height);
  const glm::mat4 p = camera.ProjectionMatrix(c.Width, c.Height);
  const TViewFit fit = TViewFit::ForWindow(c.Width, c.Height);
  const struct {
    glm::vec2 Near;  // on the near plane, Y up
    glm::vec2 View;  // the view pixel it is drawn at
  } corners[] = {{{-f.HalfWidth, f.HalfHeight}, {0, 0}},
                 {{f.HalfWidth, -f.HalfHeight}, {kViewWidth, kViewHeight}},
                 {{0, 0}, {kViewWidth / 2.0f, kViewHeight / 2.0f}}};
  for (const auto& corner : corners) {
    const glm::vec4 clip = p * glm::vec4(corner.Near, -f.Near, 1);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixel{(ndc.x + 1) * 0.5f * c.Width, (1 - ndc.y) * 0.5f * c.Height};
    const glm::vec2 expected = fit.ToWindow(corner.View);
    EXPECT_NEAR(pixel.x, expected.x, 0.01f);
    EXPECT_NEAR(pixel.y, expected.y, 0.01f);
  }
  EXPECT_FLOAT_EQ(f.HalfWidth, 0.5f);  // the view's own field is kept at every size
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ViewFit, DescribedSizeFrustumIsTheDescribedOne) {
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(916, 625);
  EXPECT_EQ(f.Left, -0.5f);
  EXPECT_EQ(f.Right, 0.5f);
  EXPECT_EQ(f.Top, f.HalfHeight);
  EXPECT_EQ(f.Bottom, -f.HalfHeight);
  EXPECT_TRUE(TViewFit::ForWindow(916, 625).IsIdentity());
}

// A point in front of the camera lands on the view pixel its place in the field gives it;
// one at the eye or behind it lands nowhere (a hint number there is not drawn).
TEST(SceneViewer, ViewPixelOfAPointInFrontOfTheCameraOnly) {
  TGLCamera camera;
  const TGLCamera::TFrustum f = camera.Frustum(kViewWidth, kViewHeight);
  const glm::mat4 p = camera.ProjectionMatrix(kViewWidth, kViewHeight);  // eye space as world
  const struct {
    glm::vec3 Point;
    std::optional<glm::vec2> Pixel;
  } cases[] = {
      {{-2 * f.HalfWidth, 2 * f.HalfHeight, -2 * f.Near}, glm::vec2(0, 0)},
      {{f.HalfWidth, -f.HalfHeight, -f.Near}, glm::vec2(kViewWidth, kViewHeight)},
      {{0, 0, -5}, glm::vec2(kViewWidth / 2.0f, kViewHeight / 2.0f)},
      {{0, 0, 0}, std::nullopt},
      {{0.1f, 0.1f, 3}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<glm::vec2> pixel = ViewPixelOf(p, c.Point);
    ASSERT_EQ(pixel.has_value(), c.Pixel.has_value()) << c.Point.z;
    if (!pixel) continue;
    EXPECT_NEAR(pixel->x, c.Pixel->x, 0.01f) << c.Point.z;
    EXPECT_NEAR(pixel->y, c.Pixel->y, 0.01f) << c.Point.z;
  }
}

// On a display that scales by 2 the window's units are half the pixels drawn: a mouse
// position in units lands on the same view pixel as at 916 x 625.
TEST(SceneViewer, MouseInWindowUnitsOnAScalingDisplay) {
  TGLSceneViewer viewer;
  viewer.SetWindowSize(916, 625, 1832, 1250);
  for (const glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(31, 556), glm::ivec2(915, 624)})
    EXPECT_EQ(viewer.ToView(p.x, p.y), p);
  viewer.SetWindowSize(1920, 1080, 1920, 1080);
  EXPECT_EQ(viewer.ToView(168, 500), glm::ivec2(-1, 289));  // left of the view: outside it
  EXPECT_EQ(viewer.ToView(169, 0), glm::ivec2(0, 0));
}

}  // namespace
