// While a program runs, the panel marks the slot of the command under way and every call
// slot on the way to it; the marks go when the run stops, is reset or the level changes.
#include "game/RecordingHost.h"
#include "interface/GameInterfaceFixture.h"

#include "bot/uBot.h"
#include "engine/scene/GLSceneViewer.h"
#include "level/uLevel.h"

#include <algorithm>
#include <ostream>

namespace paneltest {
namespace {

// The lamp on the start cell, the robot facing +X on an empty board.
const char* const kLevelOne =
    "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=0\nCountLights=1\n"
    "[LIGHT1]\nX=2\nY=2\n";
const char* const kLevelTwo =
    "[GENERAL]\nStartPosX=5\nStartPosY=6\nBotNumDirection=3\nCountBlocks=0\nCountLights=1\n"
    "[LIGHT1]\nX=1\nY=1\n";

constexpr double kFrame = 0.02;
constexpr int kMostFrames = 5000;

using TMarks = std::vector<TSlotPlace>;

}  // namespace
}  // namespace paneltest

void PrintTo(const TSlotPlace& p, std::ostream* os) {
  static const char* const names[] = {"Main", "F1", "F2"};
  *os << names[p.Area] << "[" << p.Slot << "]";
}

namespace paneltest {
namespace {

class TGameTraceTest : public TPanelTest {
 protected:
  void SetUp() override {
    TPanelTest::SetUp();
    for (const char* name : {"dcBlocks", "dcLights"})
      FScene.Objects().AddNewChild<TGLDummyCube>()->Name = name;
    WriteStandardPictures();
    WriteFile("gui\\interface.ini", StandardLayout());
    WriteFile("levels\\Level01.level", kLevelOne);
  }

  void TearDown() override {
    FGame.reset();
    TPanelTest::TearDown();
  }

  void StartNewGame() {
    FGame.reset();  // one controller on the scene at a time
    FGame = std::make_unique<TGame>(&FViewer, &FScene, &FLibrary, &FHost);
    FGame->NewGame();
  }

  // Drags the palette's icon of Command onto a slot, as the player does.
  void Put(TCommandType command, TPoint slot) {
    const TPoint icon = Icon(command - ctMove);
    FGame->MouseMove(0, icon.X, icon.Y);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, icon.X, icon.Y);
    FGame->MouseMove(ssLeft, slot.X, slot.Y);
    FGame->MouseUp(TMouseButton::mbLeft, 0, slot.X, slot.Y);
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

  TGLSceneViewer FViewer;
  TRecordingHost FHost;
  std::unique_ptr<TGame> FGame;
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
  WriteFile("levels\\Level02.level", kLevelTwo);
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

}  // namespace
}  // namespace paneltest
