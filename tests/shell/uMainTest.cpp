// The main window built headless with a recording window system: the scene it builds and
// FormCreate's order, the frame step, the right-button orbit, the wheel, the pointer
// sprite, the frame-rate text, the about box and closing.
#include "shell/uMain.h"

#include "LoopWatchingWindowSystem.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "shell/builtin/BuiltinPictures.h"

namespace {

namespace fs = std::filesystem;

// A fresh program folder per test, so that no real catalogue is read.
class MainWindow : public ::testing::Test {
 protected:
  // The folder name joins the test's name and the process id, so tests running in parallel
  // processes don't share files. The program folder is set here, before the window is built,
  // because building it reads the texture catalogue from there.
  MainWindow()
      : folder(fs::temp_directory_path() /
               ("korvalin-shell-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    SetProgramFolder(folder.string() + "/");
  }
  // This body runs before the members are destroyed, so the folder is deleted while the window
  // still exists.
  ~MainWindow() override { fs::remove_all(folder); }

  // Builds the window on first use rather than in the fixture's constructor, so a test can first
  // put files into the program folder. The clock is replaced by the test's own time, and the frame
  // counter restarts at that same time, so rates depend only on how far a test advances it.
  TfmMain& Window() {
    if (!window) {
      window = std::make_unique<TfmMain>(ws);
      window->Clock = [this] { return now; };
      window->GLSceneViewer.ResetPerformanceMonitor(now);
    }
    return *window;
  }
  // Measured between absolute positions, so it holds whatever the parents' transforms are. As
  // built it is {11, 2, 4} - {7, 0, 4} = {4, 2, 0}, with length sqrt(20), the start value for the
  // orbit and wheel tests.
  glm::vec3 CameraOffset() {
    return Window().GLCamera->AbsolutePosition() - Window().dcTarget->AbsolutePosition();
  }
  // Lists direct children only, in tree order; an unnamed child gives an empty string.
  static std::vector<std::string> Names(const TGLBaseSceneObject& o) {
    std::vector<std::string> names;
    for (int i = 0; i < o.Count(); ++i) names.push_back(o.Children(i)->Name);
    return names;
  }

  fs::path folder;
  TRecordingWindowSystem ws;
  double now = 1000.0;
  // Declared last so that it is destroyed first: the window was given a reference to ws, and its
  // clock reads now through the captured fixture.
  std::unique_ptr<TfmMain> window;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// --- The scene as built ------------------------------------------------------------------

TEST_F(MainWindow, BuildsTheSceneTreeInOrder) {
  TfmMain& w = Window();
  const TGLDummyCube& root = w.GLScene.Objects();
  // The controller's robot carrier comes before the overlay, which FormCreate moved last.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"dcTarget", "Ground", "Sky", "dcBlocks",
                                                   "dcLights", "dcActor", "dcInterface"}));
  EXPECT_EQ(Names(*w.dcTarget), std::vector<std::string>{"GLCamera"});
  EXPECT_EQ(Names(*w.Ground), (std::vector<std::string>{"Clover", "Beton"}));
  EXPECT_EQ(Names(*w.Sky), std::vector<std::string>{"Sun"});
  EXPECT_EQ(Names(*w.Sun), std::vector<std::string>{"GLLensFlare"});
  // FormCreate: the pointer last in the overlay, behind the panel's root and the menu.
  EXPECT_EQ(Names(*w.dcInterface),
            (std::vector<std::string>{"textFPS", "textAlt", "", "FdcGameMenu", "Cursor"}));
  // Other units find these by name.
  for (const char* name : {"dcBlocks", "dcLights", "Sky", "dcInterface"})
    EXPECT_NE(w.GLScene.FindSceneObject(name), nullptr) << name;
}

TEST_F(MainWindow, PlacesTheObjectsAsTheWindowNeedsThem) {
  TfmMain& w = Window();
  ExpectNear(w.dcTarget->Position, {7, 0, 4});
  // The camera is a child of dcTarget, so its own offset {4, 2, 0} adds to the target's {7, 0, 4}.
  ExpectNear(w.GLCamera->AbsolutePosition(), {11, 2, 4});
  EXPECT_EQ(w.GLCamera->TargetObject, w.dcTarget);
  EXPECT_EQ(w.GLSceneViewer.Camera, w.GLCamera);
  EXPECT_EQ(w.GLSceneViewer.Width, 916);
  EXPECT_EQ(w.GLSceneViewer.Height, 625);

  // Both floors lie flat, facing up, just under the grid.
  for (TGLPlane* p : {w.Clover, w.Beton}) ExpectNear(p->Direction(), {0, 1, 0});
  ExpectNear(w.Clover->AbsolutePosition(), {0.5f, -0.02f, 0.5f});
  // Beton lies 0.01 above Clover; at equal height the two overlapping planes would compete for the
  // same depth.
  ExpectNear(w.Beton->AbsolutePosition(), {4.5f, -0.01f, 4.5f});
  EXPECT_EQ(w.Clover->Width, 200);
  EXPECT_EQ(w.Clover->XTiles, 80);
  EXPECT_EQ(w.Clover->YTiles, 70);
  EXPECT_EQ(w.Beton->Width, 8);
  EXPECT_EQ(w.Beton->XTiles, 8);

  EXPECT_EQ(w.Sky->Radius, 80);
  EXPECT_EQ(w.Sky->Bottom, 0);
  EXPECT_EQ(w.Sky->Top, 90);
  EXPECT_EQ(w.Sky->NormalDirection, TNormalDirection::Inside);
  EXPECT_EQ(w.Sky->MaterialName, "Sky3");
  EXPECT_TRUE(w.Sky->NoLighting);
  ExpectNear(w.Sun->AbsolutePosition(), {34.5f, 3, -20.5f});
  ExpectNear(w.dcBlocks->Position, {0, -0.25f, 0});

  EXPECT_EQ(w.textFPS->Text, "FPS");
  EXPECT_EQ(w.textAlt->Text, "");
  EXPECT_EQ(w.textFPS->BitmapFont, &w.bfTahome);
  EXPECT_EQ(w.textAlt->BitmapFont, &w.bfTahome);
  ExpectNear(w.textAlt->Position, {10, 100, 0});
  ExpectNear(w.Cursor->Position, {100, 100, 0});
  EXPECT_EQ(w.Cursor->MaterialName, "cursor_blue");
}

TEST_F(MainWindow, StartsStillWithThePointerHiddenAndSetsTheGlobal) {
  TfmMain& w = Window();
  EXPECT_EQ(fmMain, &w);
  EXPECT_FALSE(w.GLCadencer.Enabled());
  EXPECT_FALSE(ws.SystemPointerVisible);
  // Even with a full second passed, a disabled loop must not run the frame step, which would
  // otherwise have circled the camera by 3 degrees.
  w.GLCadencer.Progress(now + 1);  // the loop is off: nothing moves
  ExpectNear(CameraOffset(), {4, 2, 0});
  // Destroying the window must also clear the global, or other code would be left with a dangling
  // pointer.
  window.reset();
  EXPECT_EQ(fmMain, nullptr);
}

TEST_F(MainWindow, BuiltInMaterialsComeFirstWithTheirPictures) {
  TfmMain& w = Window();
  // Stops the test here if there are too few materials, since the loop below indexes 0 to 9.
  ASSERT_GE(w.libMaterials.Count(), 10);
  const char* builtIn[] = {"LightOn",  "LightOff",   "Clover",     "Beton",       "cursor_blue",
                           "Area_red", "Area_green", "Area_blue", "Area_yellow", "Area_black"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w.libMaterials.Materials(i).Name, builtIn[i]);

  struct TExpected {
    const char* Name;
    int Width, Height;
  };
  for (const TExpected& e : {TExpected{"Clover", 128, 128}, TExpected{"Beton", 256, 256},
                             TExpected{"cursor_blue", 16, 20}}) {
    const TGLLibMaterial* m = w.libMaterials.Find(e.Name);
    // The pointer is dereferenced below, so a missing material has to end the test and not just be
    // noted.
    ASSERT_NE(m, nullptr) << e.Name;
    ASSERT_NE(m->Picture, nullptr) << e.Name;
    EXPECT_EQ(m->Picture->Width, e.Width) << e.Name;
    EXPECT_EQ(m->Picture->Height, e.Height) << e.Name;
  }
  // The pointer is cut out by alpha 0 or 255 only; the hotspot pixel is drawn.
  const TImage& pointer = *w.libMaterials.Find("cursor_blue")->Picture;
  int opaque = 0;
  // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits just the
  // alpha values.
  for (size_t i = 3; i < pointer.Pixels.size(); i += 4) {
    ASSERT_TRUE(pointer.Pixels[i] == 0 || pointer.Pixels[i] == 255);
    opaque += pointer.Pixels[i] == 255;
  }
  EXPECT_EQ(pointer.Pixels[3], 255);
  // Of the 320 pixels, more than 50 must be drawn and more than 50 left out, which rules out both
  // an empty picture and a solid rectangle.
  EXPECT_GT(opaque, 50);
  EXPECT_LT(opaque, 16 * 20 - 50);
}

TEST_F(MainWindow, ReadsTheTextureCatalogueAfterTheBuiltInMaterials) {
  fs::create_directories(folder / "textures");
  // The built-in grass picture's bytes stand in for a real texture file. Both streams are
  // temporaries, closed at the end of their statements, so the files are complete before the
  // window reads them.
  std::ofstream(folder / "textures" / "sky.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(BuiltinGrass.Data),
             static_cast<std::streamsize>(BuiltinGrass.Size));
  std::ofstream(folder / "textures" / "textures.ini")
      << "[GENERAL]\nCount=1\n[TEXTURE1]\nFileName=sky.jpg\nMaterialName=Sky3\n";
  TfmMain& w = Window();
  // Ten built-in materials plus one from the catalogue; the new one takes index 10 and leaves the
  // earlier indexes as they were.
  ASSERT_EQ(w.libMaterials.Count(), 11);
  EXPECT_EQ(w.libMaterials.Materials(10).Name, "Sky3");
}

// --- The frame step ----------------------------------------------------------------------

TEST_F(MainWindow, EachStepTurnsTheSkyAndCirclesTheCameraInTheMenu) {
  TfmMain& w = Window();
  const glm::vec3 sunBefore = w.Sun->AbsolutePosition() - w.Sky->AbsolutePosition();
  w.GLCadencer.SetEnabled(true);
  // The first step after enabling only sets the time base and counts as zero seconds. The next two
  // add 0.5 and 1.0.
  w.GLCadencer.Progress(10.0);
  w.GLCadencer.Progress(10.5);
  w.GLCadencer.Progress(11.5);  // 1.5 s of frames

  // Sky: 2 degrees per second about its own vertical, the sun carried along.
  const float skyDegrees = glm::degrees(std::acos(glm::dot(w.Sky->Direction(), {0, 0, 1})));
  // 2 degrees per second for 1.5 s gives 3. The angle comes from acos and has no sign, so this
  // checks the amount of turn and not its direction.
  EXPECT_NEAR(skyDegrees, 3.0f, 1e-3f);
  ExpectNear(w.Sky->Up(), {0, 1, 0});
  const glm::vec3 sunAfter = w.Sun->AbsolutePosition() - w.Sky->AbsolutePosition();
  // An unchanged height shows that the sun is carried around the vertical and not tilted with the
  // sky.
  EXPECT_NEAR(sunAfter.y, sunBefore.y, 1e-4f);
  const float sunDegrees = glm::degrees(std::atan2(sunBefore.x, sunBefore.z) -
                                        std::atan2(sunAfter.x, sunAfter.z));
  EXPECT_NEAR(std::abs(sunDegrees), 3.0f, 1e-3f);

  // Camera: 3 degrees per second about the vertical through the target, height kept.
  const glm::vec3 off = CameraOffset();
  EXPECT_NEAR(off.y, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::length(off), std::sqrt(20.0f), 1e-4f);
  // The offset starts on the +X side, so negating z makes a turn toward -Z positive: 3 degrees per
  // second for 1.5 s is 4.5.
  EXPECT_NEAR(glm::degrees(std::atan2(-off.z, off.x)), 4.5f, 1e-3f);
}

// --- Mouse and wheel ---------------------------------------------------------------------

TEST_F(MainWindow, RightDragOrbitsFromThePressPosition) {
  TfmMain& w = Window();
  // The press records the position from which the next move is measured; without it the first drag
  // would jump by the distance from an older point.
  w.GLSceneViewerMouseDown(TMouseButton::mbRight, ssRight, 300, 200);
  EXPECT_EQ(w.FMouseX, 300);
  EXPECT_EQ(w.FMouseY, 200);

  // 10 px to the right: turn -10, from +X toward +Z.
  w.GLSceneViewerMouseMove(ssRight, 310, 200);
  // The horizontal part has length 4, so a turn of 10 degrees gives 4 * cos(10) = 3.939231 and 4 *
  // sin(10) = 0.694593, with the height untouched.
  ExpectNear(CameraOffset(), {3.939231f, 2, 0.694593f});
  EXPECT_EQ(w.FMouseX, 310);

  // Then 10 px up: pitch +10 lowers the camera.
  w.GLSceneViewerMouseMove(ssRight | ssLeft, 310, 190);
  // The camera starts atan(2 / 4) = 26.565 degrees above the target; 10 less leaves 16.565, and
  // sqrt(20) * sin(16.565) = 1.275023.
  EXPECT_NEAR(CameraOffset().y, 1.275023f, 1e-4f);
  EXPECT_EQ(w.FMouseY, 190);

  // Without the right button nothing orbits and the recorded position stays.
  const glm::vec3 before = CameraOffset();
  w.GLSceneViewerMouseMove(ssLeft, 500, 500);
  ExpectNear(CameraOffset(), before);
  EXPECT_EQ(w.FMouseX, 310);

  // A long drag up stops short of the vertical below the target.
  w.GLSceneViewerMouseDown(TMouseButton::mbRight, ssRight, 0, 2000);
  w.GLSceneViewerMouseMove(ssRight, 0, 0);
  // The pitch is held 0.025 radians away from straight down, hence the cosine of that angle times
  // the full distance.
  EXPECT_NEAR(CameraOffset().y, -std::sqrt(20.0f) * std::cos(0.025f), 1e-4f);
}

TEST_F(MainWindow, PointerSpriteCornerFollowsTheMouse) {
  TfmMain& w = Window();
  const struct {
    int X, Y;
    // The sprite is placed by its centre and is 16 by 20, so the centre is the mouse position plus
    // (8, 10). Positions outside the view are not clamped: (-5, -7) gives (3, 3).
    float CentreX, CentreY;
  } cases[] = {{0, 0, 8, 10}, {100, 50, 108, 60}, {915, 624, 923, 634}, {-5, -7, 3, 3}};
  for (const auto& c : cases) {
    w.GLSceneViewerMouseMove(0, c.X, c.Y);
    EXPECT_EQ(w.Cursor->Position.x, c.CentreX) << c.X << "," << c.Y;
    EXPECT_EQ(w.Cursor->Position.y, c.CentreY) << c.X << "," << c.Y;
  }
  w.GLSceneViewerMouseMove(ssRight, 40, 30);  // a drag moves it too
  EXPECT_EQ(w.Cursor->Position.x, 48);
}

TEST_F(MainWindow, WheelScalesTheDistanceToTheTarget) {
  TfmMain& w = Window();
  const float start = std::sqrt(20.0f);
  const struct {
    int Delta;
    double Ratio;
  } cases[] = {{120, 1.1}, {-120, 1 / 1.1}, {60, 1.0488088481701516}, {240, 1.21}, {0, 1.0}};
  for (const auto& c : cases) {
    // Each case starts from the same offset, since the wheel's effect would otherwise build up
    // from case to case.
    w.GLCamera->Position = {4, 2, 0};
    w.FormMouseWheel(0, c.Delta, 400, 300);
    EXPECT_NEAR(glm::length(CameraOffset()), start * c.Ratio, 1e-4) << c.Delta;
    ExpectNear(glm::normalize(CameraOffset()), glm::normalize(glm::vec3(4, 2, 0)));
  }
  w.GLCamera->Position = {4, 2, 0};
  float last = start;
  // Zooming in multiplies the distance and doesn't subtract from it, so even 100 notches must keep
  // shrinking it without reaching or passing the target.
  for (int i = 0; i < 100; ++i) {
    w.FormMouseWheel(0, -120, 400, 300);
    const float d = glm::length(CameraOffset());
    ASSERT_GT(d, 0.0f);
    ASSERT_LT(d, last);
    last = d;
  }
}

// --- Frame rate --------------------------------------------------------------------------

TEST_F(MainWindow, TimerShowsTheRateResetsTheCounterAndStartsTheLoop) {
  TfmMain& w = Window();
  for (int i = 0; i < 7; ++i) w.GLSceneViewer.FrameRendered();
  now += 0.3;
  w.TimerFPSTimer();
  EXPECT_EQ(w.textFPS->Text, "FPS: 23");  // 7 / 0.3 = 23.3
  EXPECT_TRUE(w.GLCadencer.Enabled());
  // The counter has to restart with each reading, or the next rate would include frames from the
  // earlier interval.
  EXPECT_EQ(w.GLSceneViewer.FrameCount(), 0);

  now += 0.5;
  w.TimerFPSTimer();
  EXPECT_EQ(w.textFPS->Text, "FPS: 0");

  // A loop that was switched off is started again by the next timer tick, not only by the first
  // one.
  w.SetFrameLoopEnabled(false);
  now += 0.5;
  w.TimerFPSTimer();
  EXPECT_TRUE(w.GLCadencer.Enabled());
}

// --- Boxes and closing -------------------------------------------------------------------

// Notes whether the frame loop was running while the box was open.
TEST_F(MainWindow, AboutBoxHoldsTheFrameLoop) {
  // This test builds its own window, because the fixture's window system doesn't note the loop's
  // state. It is declared before the window so that it outlives it.
  TLoopWatchingWindowSystem watching;
  TfmMain w(watching);
  w.GLCadencer.SetEnabled(true);
  w.ShowAbout();
  ASSERT_EQ(watching.Messages.size(), 1u);
  EXPECT_EQ(watching.Messages[0].Caption, "Об игре");
  EXPECT_EQ(watching.Messages[0].Text, "Пока ничего нету.... Но скоро буит.");
  EXPECT_EQ(watching.LoopEnabledDuringBox, std::vector<bool>{false});
  EXPECT_TRUE(w.GLCadencer.Enabled());

  // The box's time is not game time.
  w.GLCadencer.Progress(5.0);
  w.ShowMessage("a", "b");
  std::vector<double> deltas;
  // Replaces the window's own frame step, so the loop only records the time differences it hands
  // out.
  w.GLCadencer.OnProgress = [&](double d, double) { deltas.push_back(d); };
  w.GLCadencer.Progress(65.0);
  EXPECT_EQ(deltas, std::vector<double>{0.0});
}

TEST_F(MainWindow, ControllerFacingOperations) {
  TfmMain& w = Window();
  w.SetAltText("Уровень: 3\rВперёд");
  EXPECT_EQ(w.textAlt->Text, "Уровень: 3\rВперёд");
  // Closing from the controller goes through the window system as a request; the window itself
  // stays usable afterwards, as the next checks show.
  w.CloseMainWindow();
  EXPECT_EQ(ws.CloseRequests, 1);
  EXPECT_EQ(w.GameMode(), gmMenu);
}

TEST_F(MainWindow, CloseStopsTheLoopAndWaits) {
  TfmMain& w = Window();
  w.GLCadencer.SetEnabled(true);
  // Uses real time, not the test's clock, because FormClose really waits; this test therefore
  // takes at least half a second.
  const auto start = std::chrono::steady_clock::now();
  w.FormClose();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(w.GLCadencer.Enabled());
  EXPECT_EQ(ws.CloseRequests, 0);  // closing writes and asks nothing more
}

}  // namespace
