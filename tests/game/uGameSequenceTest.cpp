// The controller puts the game back in a fixed order whenever the level changes: the board
// is rebuilt, then the robot goes to the new start, then the panel's run is reset, each
// once; the reset button does the same for the robot and the panel on the same board.
#include "game/ControllerFixture.h"

#include "bot/uBot.h"
#include "level/uLevel.h"

namespace paneltest {
namespace {

// Level 2: the start on a stack of two blocks, facing -X; a robot put on the start before
// the board is rebuilt would stand elsewhere.
const char* const kLevelTwo =
    "[GENERAL]\nStartPosX=5\nStartPosY=6\nBotNumDirection=3\nCountBlocks=1\nCountLights=1\n"
    "[BLOCK1]\nCount=2\nX=5\nY=6\n[LIGHT1]\nX=1\nY=1\n";

class TGameSequenceTest : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    WriteFile("gui\\interface.ini", StandardLayout());
    WriteFile("levels\\Level01.level", kLampOnStartLevel);
  }

  void StartNewGame() {
    MakeGame();
    FGame->OnReset = [this](TResetStep step) { FSteps.push_back(step); };
    FGame->NewGame();
  }

  void PressRun() { FGame->MouseDown(TMouseButton::mbLeft, ssLeft, RunButtonAt.X, RunButtonAt.Y); }

  TGameInterface& Panel() { return FGame->Panel(); }
  glm::vec3 RobotPosition() { return FGame->Robot().Carrier()->Position; }
  glm::vec3 RobotHeading() { return FGame->Robot().Carrier()->Direction(); }

  std::vector<TResetStep> FSteps;
};

const std::vector<TResetStep> kRobotThenPanel = {TResetStep::Robot, TResetStep::Panel};

TEST_F(TGameSequenceTest, LoadingALevelPutsTheRobotThenThePanelBackOnceEach) {
  StartNewGame();
  EXPECT_EQ(FSteps, kRobotThenPanel);
  EXPECT_EQ(RobotPosition(), glm::vec3(2, 0, 2));
}

TEST_F(TGameSequenceTest, NextLevelRebuildsTheBoardThenPutsTheRobotThenThePanelBackOnceEach) {
  WriteFile("levels\\Level02.level", kLevelTwo);
  StartNewGame();
  FSteps.clear();
  Panel().MainArea()->Buttons(0)->SetCommand(ctLight);

  PressRun();

  EXPECT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_EQ(FSteps, kRobotThenPanel);
  EXPECT_EQ(RobotPosition(), glm::vec3(5, 1.0f, 6));  // on the new board's stack
  EXPECT_EQ(RobotHeading(), glm::vec3(-1, 0, 0));
  EXPECT_FALSE(FGame->Robot().Busy());
  EXPECT_EQ(Panel().MainArea()->Buttons(0)->FCommand, ctNone);
  EXPECT_FALSE(Panel().RunButton()->FState);
  EXPECT_FALSE(FGame->Running());
  EXPECT_TRUE(FHost.Captions.empty());
}

// At the end of the game the last board stays; the robot and the panel are put back on it
// once each, after the congratulation.
TEST_F(TGameSequenceTest, EndOfTheGamePutsTheRobotThenThePanelBackOnceOnTheLastBoard) {
  StartNewGame();
  FSteps.clear();
  Panel().MainArea()->Buttons(0)->SetCommand(ctRotateCW);
  FGame->DoAction(gaRunOrStop);
  Panel().MainArea()->Buttons(0)->SetCommand(ctLight);  // the queue was taken at the start
  for (int frame = 0; frame < 1000 && FGame->Robot().Busy(); ++frame) FGame->Progress(0.02, 0);
  ASSERT_TRUE(FSteps.empty());  // a turn completes nothing: the lamp is still off

  FGame->DoAction(gaRunOrStop);  // stop
  FGame->DoAction(gaRunOrStop);  // the light: level 1 done, and there is no level 2
  EXPECT_EQ(FHost.Captions, std::vector<std::string>{"Ты кончил"});
  EXPECT_EQ(FSteps, kRobotThenPanel);
  EXPECT_EQ(FGame->Mode(), gmMenu);
  EXPECT_EQ(RobotPosition(), glm::vec3(2, 0, 2));
  EXPECT_EQ(RobotHeading(), glm::vec3(1, 0, 0));
  EXPECT_EQ(Panel().MainArea()->Buttons(0)->FCommand, ctNone);
  EXPECT_FALSE(FGame->Running());
}

// The reset button no longer reaches the robot through the panel: the controller puts it
// back itself, on the same board, with the lamps off.
TEST_F(TGameSequenceTest, ResetButtonPutsTheRobotOnItsStartEmptiesTheProgramAndSwitchesLampsOff) {
  StartNewGame();
  FSteps.clear();
  Panel().MainArea()->Buttons(0)->SetCommand(ctMove);
  Panel().MainArea()->Buttons(1)->SetCommand(ctRotateCCW);
  PressRun();
  FGame->Progress(0.02, 0);
  ASSERT_NE(RobotPosition(), glm::vec3(2, 0, 2));
  FGame->Board().ToggleLight(2, 2);
  ASSERT_TRUE(FGame->Board().AllLightsOn());

  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, ResetButtonAt.X, ResetButtonAt.Y);

  EXPECT_EQ(RobotPosition(), glm::vec3(2, 0, 2));
  EXPECT_FALSE(FGame->Robot().Busy());
  EXPECT_EQ(Panel().MainArea()->Buttons(0)->FCommand, ctNone);
  EXPECT_FALSE(Panel().RunButton()->FState);
  EXPECT_FALSE(FGame->Board().AllLightsOn());
  EXPECT_FALSE(FGame->Running());
  EXPECT_TRUE(FSteps.empty());  // the board did not change
}

// A level's slot limits reach the panel when it loads; the next level without limits opens
// every slot again.
TEST_F(TGameSequenceTest, EachLevelOpensItsOwnSlotsOfThePanel) {
  WriteFile("levels\\Level01.level",
            "[GENERAL]\nStartPosX=2\nStartPosY=2\nCountLights=1\nMainSlots=1\nFunc1Slots=0\n"
            "[LIGHT1]\nX=2\nY=2\n");
  WriteFile("levels\\Level02.level", kLevelTwo);
  StartNewGame();
  EXPECT_FALSE(Panel().MainArea()->Buttons(0)->FLocked);
  EXPECT_TRUE(Panel().MainArea()->Buttons(1)->FLocked);
  EXPECT_TRUE(Panel().Function1Area()->Buttons(0)->FLocked);
  EXPECT_FALSE(Panel().Function2Area()->Buttons(3)->FLocked);

  Panel().MainArea()->Buttons(0)->SetCommand(ctLight);
  PressRun();
  ASSERT_EQ(FGame->CurrentLevel(), 2);
  for (const TInterfaceArea* area :
       {Panel().MainArea(), Panel().Function1Area(), Panel().Function2Area()})
    for (int k = 0; k < area->ButtonCount(); ++k) EXPECT_FALSE(area->Buttons(k)->FLocked);
}

}  // namespace
}  // namespace paneltest
