// The frame loop's time bookkeeping: steps only while enabled, no time for disabled
// spells (however the loop was paused), the scene advanced before the progress event;
// and the view's frame counter.
#include "engine/scene/GLCadencer.h"

#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TStep {
  double Delta, Time;
};

// One action of a scripted run: switch the loop, or step it at a clock reading.
struct TAction {
  enum { On, Off, Step } Kind;
  double Clock = 0;
};

struct TScript {
  const char* Name;
  std::vector<TAction> Actions;
  std::vector<TStep> Expected;  // the progress events raised, in order
};

TAction On() { return {TAction::On}; }
TAction Off() { return {TAction::Off}; }
TAction At(double clock) { return {TAction::Step, clock}; }

const TScript kScripts[] = {
    {"disabled at start", {At(1), At(2)}, {}},
    {"first step starts the clock", {On(), At(10), At(10.05), At(10.08)},
     {{0, 0}, {0.05, 0.05}, {0.03, 0.08}}},
    {"steps while disabled are ignored and the pause is left out",
     {On(), At(1), At(1.5), Off(), At(2), At(7), On(), At(9), At(9.25)},
     {{0, 0}, {0.5, 0.5}, {0, 0.5}, {0.25, 0.75}}},
    // A modal box: off and on again between two steps, no step in between.
    {"pause without any step in between",
     {On(), At(1), At(1.5), Off(), On(), At(30), At(30.5)},
     {{0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 1.0}}},
    {"switching on twice keeps the running time",
     {On(), At(1), On(), At(1.5)}, {{0, 0}, {0.5, 0.5}}},
    {"a clock stepping back gives no time", {On(), At(5), At(4), At(4.5)},
     {{0, 0}, {0, 0}, {0.5, 0.5}}},
};

void PrintTo(const TScript& s, std::ostream* os) { *os << s.Name; }

class CadencerScript : public ::testing::TestWithParam<TScript> {};

TEST_P(CadencerScript, RaisesTheExpectedSteps) {
  TGLCadencer cadencer;
  std::vector<TStep> steps;
  cadencer.OnProgress = [&](double d, double t) { steps.push_back({d, t}); };
  for (const TAction& a : GetParam().Actions) {
    if (a.Kind == TAction::On) cadencer.SetEnabled(true);
    if (a.Kind == TAction::Off) cadencer.SetEnabled(false);
    if (a.Kind == TAction::Step) cadencer.Progress(a.Clock);
  }
  const std::vector<TStep>& expected = GetParam().Expected;
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_NEAR(steps[i].Delta, expected[i].Delta, 1e-12) << "step " << i;
    EXPECT_NEAR(steps[i].Time, expected[i].Time, 1e-12) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, CadencerScript, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Cadencer, StartsDisabledWithTheUsualSleep) {
  TGLCadencer cadencer;
  EXPECT_FALSE(cadencer.Enabled());
  EXPECT_EQ(cadencer.SleepLength, 20);
}

// Logs the scene's progress calls next to the cadencer's events.
class TLogged : public TGLDummyCube {
 public:
  void DoProgress(double deltaTime) override {
    Log->push_back("scene " + std::to_string(deltaTime));
  }
  std::vector<std::string>* Log = nullptr;
};

TEST(Cadencer, AdvancesTheSceneBeforeRaisingTheEvent) {
  std::vector<std::string> log;
  TGLScene scene;
  scene.Objects().AddNewChild<TLogged>()->Log = &log;
  TGLCadencer cadencer;
  cadencer.Scene = &scene;
  cadencer.OnProgress = [&](double d, double) { log.push_back("event " + std::to_string(d)); };
  cadencer.SetEnabled(true);
  cadencer.Progress(3.0);
  cadencer.Progress(3.5);
  const std::vector<std::string> expected{"scene 0.000000", "event 0.000000",
                                          "scene 0.500000", "event 0.500000"};
  EXPECT_EQ(log, expected);
}

TEST(Cadencer, ABoxOpenedInsideAStepLeavesItsTimeOut) {
  TGLCadencer cadencer;
  std::vector<TStep> steps;
  cadencer.OnProgress = [&](double d, double t) {
    steps.push_back({d, t});
    if (steps.size() == 2) {  // the handler shows a box: loop off, box, loop on
      cadencer.SetEnabled(false);
      cadencer.SetEnabled(true);
    }
  };
  cadencer.SetEnabled(true);
  cadencer.Progress(0);
  cadencer.Progress(1);
  cadencer.Progress(60);  // the box stayed open for a minute
  cadencer.Progress(60.5);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_DOUBLE_EQ(steps[2].Delta, 0);
  EXPECT_DOUBLE_EQ(steps[3].Time, 1.5);
  EXPECT_DOUBLE_EQ(cadencer.CurrentTime(), 1.5);
}

TEST(SceneViewer, CountsFramesPerSecondSinceTheLastReset) {
  TGLSceneViewer viewer;
  EXPECT_EQ(viewer.Width, 916);
  EXPECT_EQ(viewer.Height, 625);
  viewer.ResetPerformanceMonitor(100.0);
  EXPECT_EQ(viewer.FramesPerSecond(100.0), 0.0);  // no time yet: no rate, no division
  for (int i = 0; i < 12; ++i) viewer.FrameRendered();
  EXPECT_DOUBLE_EQ(viewer.FramesPerSecond(100.5), 24.0);
  viewer.ResetPerformanceMonitor(100.5);
  EXPECT_EQ(viewer.FrameCount(), 0);
  viewer.FrameRendered();
  EXPECT_DOUBLE_EQ(viewer.FramesPerSecond(101.0), 2.0);
  EXPECT_EQ(viewer.FramesPerSecond(99.0), 0.0);  // a clock behind the reset
}

}  // namespace
