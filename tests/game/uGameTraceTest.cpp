// While a program runs, the panel marks the slot of the command under way and every call
// slot on the way to it; the marks go when the run stops, is reset or the level changes.
// A completed level is announced over the next board for a while.
#include "game/ControllerFixture.h"
#include "game/LevelAids.h"

#include "bot/uBot.h"
#include "level/uLevel.h"

#include <algorithm>
#include <ostream>

namespace paneltest {
namespace {

using TMarks = std::vector<TSlotPlace>;

}  // namespace
}  // namespace paneltest

void PrintTo(const TSlotPlace& p, std::ostream* os) {
  static const char* const names[] = {"Main", "F1", "F2"};
  *os << names[p.Area] << "[" << p.Slot << "]";
}

namespace paneltest {
namespace {

class TGameTraceTest : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    WriteFile("gui\\interface.ini", StandardLayout());
    WriteFile("levels\\Level01.level", kLampOnStartLevel);
  }

  void StartNewGame() {
    MakeGame().NewGame();
  }

  void PressRun() { FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y); }
  void PressReset() {
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, ResetButtonAt.X, ResetButtonAt.Y);
  }

  // The slots that show their highlight picture, area by area.
  TMarks MarkedSlots() {
    TMarks marks;
    for (TProgramArea area : {paMain, paFunction1, paFunction2}) {
      const TInterfaceArea* found = FGame->Panel().ProgramArea(area);
      for (int i = 0; const TInterfaceButton* slot = found->Buttons(i); ++i)
        if (slot->FCommand != ctNone && slot->MaterialName == slot->FImageSelect)
          marks.push_back({area, i});
    }
    return marks;
  }

  // The marks of each frame until the robot stands still, consecutive repeats dropped.
  std::vector<TMarks> MarksUntilIdle() {
    std::vector<TMarks> seen = {MarkedSlots()};
    for (int frame = 0; frame < kMostFrames && FGame->Robot().Busy(); ++frame) {
      FGame->Progress(kFrame, 0);
      if (MarkedSlots() != seen.back()) seen.push_back(MarkedSlots());
    }
    return seen;
  }

  // Main: turn right, F1, an empty slot, turn left. F1: light, F2, turn right. F2: turn
  // left, light, turn right. The lights take no time; the lamp ends as it began.
  void PutProgramWithNestedCalls() {
    Put(ctRotateCW, Main(0));
    Put(ctF1, Main(1));
    Put(ctRotateCCW, Main(3));
    Put(ctLight, F1(0));
    Put(ctF2, F1(1));
    Put(ctRotateCW, F1(2));
    Put(ctRotateCCW, F2(0));
    Put(ctLight, F2(1));
    Put(ctRotateCW, F2(2));
  }

};

// The marks seen frame by frame: each command that takes time shows its slot and the call
// slots above it, in the order of the queue; the lights, done at once, are never seen.
TEST_F(TGameTraceTest, MarksFollowTheQueueThroughCallsFromOneFunctionIntoTheOther) {
  StartNewGame();
  PutProgramWithNestedCalls();
  ASSERT_TRUE(MarkedSlots().empty());

  PressRun();
  const std::vector<TMarks> expected = {
      {{paMain, 0}},
      {{paMain, 1}, {paFunction1, 1}, {paFunction2, 0}},
      {{paMain, 1}, {paFunction1, 1}, {paFunction2, 2}},
      {{paMain, 1}, {paFunction1, 2}},
      {{paMain, 3}},
      {},  // the queue has run out
  };
  EXPECT_EQ(MarksUntilIdle(), expected);
  EXPECT_TRUE(FGame->Running());
  EXPECT_TRUE(FGame->Panel().TraceMarks().empty());
}

// Every frame of a run the bold frame rings the slot of the command under way, the deepest
// of the marks, and it goes with the marks at the end of the run.
TEST_F(TGameTraceTest, TheRunningSlotIsFramedFrameByFrame) {
  StartNewGame();
  PutProgramWithNestedCalls();
  PressRun();
  const TSlotFrame& frame = FGame->Panel().Cues()->RunningFrame();
  int framed = 0;
  for (int i = 0; i < kMostFrames && FGame->Robot().Busy(); ++i) {
    const auto& marks = FGame->Panel().TraceMarks();
    ASSERT_EQ(frame.Visible(), !marks.empty()) << i;
    if (!marks.empty()) {
      EXPECT_EQ(frame.Target(), marks.back()) << i;
      ++framed;
    }
    FGame->Progress(kFrame, 0);
  }
  EXPECT_GT(framed, 0);
  EXPECT_FALSE(frame.Visible());
}

// Every frame the marks are those of the command at the front of the queue.
TEST_F(TGameTraceTest, EveryFrameMarksTheCommandAtTheFrontOfTheQueue) {
  StartNewGame();
  PutProgramWithNestedCalls();
  PressRun();
  // The queue as expanded, the origin of each command in turn.
  const std::vector<TMarks> byCommand = {
      {{paMain, 0}},
      {{paMain, 1}, {paFunction1, 0}},
      {{paMain, 1}, {paFunction1, 1}, {paFunction2, 0}},
      {{paMain, 1}, {paFunction1, 1}, {paFunction2, 1}},
      {{paMain, 1}, {paFunction1, 1}, {paFunction2, 2}},
      {{paMain, 1}, {paFunction1, 2}},
      {{paMain, 3}},
  };
  ASSERT_EQ(FGame->Queue().size(), byCommand.size());
  int frames = 0;
  for (; frames < kMostFrames && !FGame->Queue().empty(); ++frames) {
    const size_t front = byCommand.size() - FGame->Queue().size();
    ASSERT_EQ(MarkedSlots(), byCommand[front]) << "frame " << frames;
    FGame->Progress(kFrame, 0);
  }
  EXPECT_TRUE(FGame->Queue().empty());
  EXPECT_TRUE(MarkedSlots().empty());
}

// Stopping, resetting and a level change each take every mark away.
TEST_F(TGameTraceTest, MarksGoWhenTheRunStopsOrIsReset) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "stop");
    StartNewGame();
    PutProgramWithNestedCalls();
    PressRun();
    for (int frame = 0; frame < kMostFrames && FGame->Queue().size() > 3; ++frame)
      FGame->Progress(kFrame, 0);
    ASSERT_EQ(MarkedSlots(), (TMarks{{paMain, 1}, {paFunction1, 1}, {paFunction2, 2}}));

    if (reset)
      PressReset();
    else
      PressRun();

    EXPECT_FALSE(FGame->Running());
    EXPECT_TRUE(MarkedSlots().empty());
    EXPECT_TRUE(FGame->Panel().TraceMarks().empty());
    if (!reset) {
      // The program stays; each of its slots shows its resting picture again.
      const TInterfaceButton* call = FGame->Panel().MainArea()->Buttons(1);
      EXPECT_EQ(call->FCommand, ctF1);
      EXPECT_EQ(call->MaterialName, call->FImageOff);
    }
    FGame->Progress(kFrame, 0);
    EXPECT_TRUE(MarkedSlots().empty());
  }
}

TEST_F(TGameTraceTest, MarksGoWhenTheLevelChanges) {
  WriteFile("levels\\Level02.level", kFollowingLevel);
  StartNewGame();
  Put(ctRotateCW, Main(0));
  Put(ctLight, F1(0));
  Put(ctF1, Main(1));
  PressRun();
  ASSERT_EQ(MarkedSlots(), (TMarks{{paMain, 0}}));

  for (int frame = 0; frame < kMostFrames && FGame->CurrentLevel() == 1; ++frame)
    FGame->Progress(kFrame, 0);

  ASSERT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_TRUE(FGame->Panel().TraceMarks().empty());
  // Drops on the new board show the resting pictures, not a mark left from the old run.
  Put(ctF1, Main(1));
  const TInterfaceButton* call = FGame->Panel().MainArea()->Buttons(1);
  EXPECT_EQ(call->MaterialName, call->FImageOff);
}

// --- The banner over the next level ------------------------------------------------------

TEST(CompletionTextTest, SaysTheLevelAndTheCommandsWithTheRightWordForm) {
  const struct {
    int Commands;
    const char* Expected;
  } cases[] = {
      {0, "Уровень 3 пройден: 0 команд"},     {1, "Уровень 3 пройден: 1 команда"},
      {2, "Уровень 3 пройден: 2 команды"},    {4, "Уровень 3 пройден: 4 команды"},
      {5, "Уровень 3 пройден: 5 команд"},     {11, "Уровень 3 пройден: 11 команд"},
      {12, "Уровень 3 пройден: 12 команд"},   {14, "Уровень 3 пройден: 14 команд"},
      {21, "Уровень 3 пройден: 21 команда"},  {22, "Уровень 3 пройден: 22 команды"},
      {25, "Уровень 3 пройден: 25 команд"},   {101, "Уровень 3 пройден: 101 команда"},
      {111, "Уровень 3 пройден: 111 команд"}, {112, "Уровень 3 пройден: 112 команд"},
      {124, "Уровень 3 пройден: 124 команды"},
  };
  for (const auto& c : cases) EXPECT_EQ(TGame::CompletionText(3, c.Commands), c.Expected);
}

class TGameBannerTest : public TGameTraceTest {
 protected:
  bool BannerShown() {
    const TGLHUDText* banner = FGame->Panel().BannerText();
    return banner && banner->Visible && !banner->Text.empty();
  }

  // Level 1 completed by a turn, then the light of function 1: two commands.
  void CompleteLevelOne() {
    Put(ctRotateCW, Main(0));
    Put(ctLight, F1(0));
    Put(ctF1, Main(1));
    PressRun();
    for (int frame = 0; frame < kMostFrames && FGame->CurrentLevel() == 1; ++frame)
      FGame->Progress(kFrame, 0);
    ASSERT_EQ(FGame->CurrentLevel(), 2);
  }

  // Frames of game time, the banner looked at after each.
  int FramesWhileBannerShown(int most) {
    int frames = 0;
    while (frames < most && BannerShown()) {
      FGame->Progress(kFrame, 0);
      ++frames;
    }
    return frames;
  }
};

TEST_F(TGameBannerTest, ShowsTheCompletedLevelOverTheNextForAboutTwoSeconds) {
  WriteFile("levels\\Level02.level", kFollowingLevel);
  StartNewGame();
  EXPECT_FALSE(BannerShown());
  CompleteLevelOne();

  ASSERT_TRUE(BannerShown());
  EXPECT_EQ(FGame->Panel().BannerText()->Text, "Уровень 1 пройден: 2 команды");
  EXPECT_EQ(FGame->LevelText(), "Уровень: 2");
  const int frames = FramesWhileBannerShown(1000);
  EXPECT_NEAR(frames * kFrame, TLevelAids::BannerSeconds, 2 * kFrame);
  EXPECT_FALSE(BannerShown());
}

// The banner takes no input and hides nothing: the panel stays in view and the next
// program can be put together and run while it shows.
TEST_F(TGameBannerTest, NeitherBlocksInputNorHidesThePanel) {
  WriteFile("levels\\Level02.level", kFollowingLevel);
  StartNewGame();
  CompleteLevelOne();
  ASSERT_TRUE(BannerShown());

  EXPECT_TRUE(FGame->Panel().Root()->Visible);
  Put(ctRotateCCW, Main(0));
  EXPECT_EQ(FGame->Panel().MainArea()->Buttons(0)->FCommand, ctRotateCCW);
  PressRun();
  EXPECT_TRUE(FGame->Running());
  EXPECT_TRUE(FGame->Robot().Busy());
  EXPECT_TRUE(BannerShown());
}

// At the end of the game the congratulation box says it; nothing is left over the menu.
TEST_F(TGameBannerTest, NoBannerWhenTheLastLevelIsCompleted) {
  StartNewGame();
  Put(ctLight, Main(0));
  PressRun();
  ASSERT_EQ(FHost.Captions, std::vector<std::string>{"Ты кончил"});
  EXPECT_FALSE(BannerShown());
}

// A new game started while the banner shows does not carry it onto level 1.
TEST_F(TGameBannerTest, NewGameTakesTheBannerAway) {
  WriteFile("levels\\Level02.level", kFollowingLevel);
  StartNewGame();
  CompleteLevelOne();
  ASSERT_TRUE(BannerShown());
  FGame->NewGame();
  EXPECT_FALSE(BannerShown());
}

}  // namespace
}  // namespace paneltest
