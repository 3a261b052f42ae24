// Watching a run closely: pausing and stepping it, the line that says how many lamps a
// short run left lit, the cross on a refused cell, the heading arrow and the camera put
// back, from the panel's buttons and from the keys.
#include "game/ControllerFixture.h"

#include "bot/uBot.h"
#include "game/BoardMarks.h"
#include "game/LampsLine.h"
#include "level/uLevel.h"

#include <glm/gtc/epsilon.hpp>

#include <string>

namespace paneltest {
namespace {

// The robot on (2, 2) facing +X; lamps ahead on (3, 2) and (4, 2).
const char* const kTwoLamps =
    "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=0\nCountLights=2\n"
    "[LIGHT1]\nX=3\nY=2\n[LIGHT2]\nX=4\nY=2\n";
// A stack of Count blocks on (3, 2) in the robot's way; the lamp far from it.
std::string WallLevel(int count) {
  return "[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=1\n"
         "CountLights=1\n[BLOCK1]\nCount=" +
         std::to_string(count) + "\nX=3\nY=2\n[LIGHT1]\nX=5\nY=5\n";
}

// The standard layout with a pause button (its second picture while paused) and a step
// button below the reset button.
std::string LayoutWithPauseAndStep() {
  std::string ini = StandardLayout();
  const std::string count = "CountInterfaceButtons=2";
  ini.replace(ini.find(count), count.size(), "CountInterfaceButtons=4");
  return ini +
         "[INTERFACE_BUTTON3]\nPosX=700\nPosY=110\nWidth=100\nHeight=40\n"
         "ImageState1=pause.bmp\nImageState2=resume.bmp\nAction=6\n"
         "[INTERFACE_BUTTON4]\nPosX=700\nPosY=160\nWidth=100\nHeight=40\n"
         "ImageState1=step.bmp\nImageState2=step.bmp\nAction=7\n";
}

class TGamePauseTest : public TControllerTest {
 protected:
  static constexpr TPoint PauseButtonAt{750, 130};
  static constexpr TPoint StepButtonAt{750, 180};

  void SetUp() override {
    TControllerTest::SetUp();
    for (const char* name : {"pause.bmp", "resume.bmp", "step.bmp"}) WritePicture(name);
    WriteFile("gui\\interface.ini", LayoutWithPauseAndStep());
    WriteFile("levels\\Level01.level", kTwoLamps);
    WriteFile("levels\\Level02.level", kFollowingLevel);
  }

  void StartNewGame() { MakeGame().NewGame(); }

  void PutMain(std::initializer_list<TCommandType> commands) {
    int slot = 0;
    for (TCommandType c : commands) Put(c, Main(slot++));
  }

  void Press(TPoint at) { FGame->MouseDown(TMouseButton::mbLeft, ssLeft, at.X, at.Y); }
  void PressRun() { Press(RunButtonAt); }
  void PressReset() { Press(ResetButtonAt); }
  void PressPause() { Press(PauseButtonAt); }
  void PressStep() { Press(StepButtonAt); }
  TInterfaceButton* PauseButton() const { return FGame->Panel().ActionButton(gaPauseOrResume); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) FGame->Progress(kFrame, 0);
  }
  // Frames until the robot stands; the frames taken.
  int FramesUntilIdle() {
    int frames = 0;
    while (frames < kMostFrames && FGame->Robot().Busy()) {
      FGame->Progress(kFrame, 0);
      ++frames;
    }
    return frames;
  }

  glm::vec3 BotPosition() const { return FGame->Robot().Carrier()->Position; }
  TBoardCell BotCell() const {
    TBoardCell c;
    FGame->Robot().GetCell(c.X, c.Y);
    return c;
  }
  int Lit() const { return FGame->Board().LitLampCount(); }
  // The main program's slot that shows its mark, or -1.
  int MarkedMainSlot() const {
    const auto& marks = FGame->Panel().TraceMarks();
    return marks.empty() ? -1 : FGame->Panel().MainArea()->IndexOf(marks.back()) - 1;
  }
  bool LampsLineShown() const { return FGame->Lamps().Shown(); }
  std::string LampsLineText() const { return FGame->Lamps().Text()->Text; }
};

// --- Pause ---------------------------------------------------------------------------------

// Paused in the middle of a move, nothing of the run goes on however long the pause; the
// pause button shows its second picture. Resumed, the run ends as it would have.
TEST_F(TGamePauseTest, PauseHoldsTheRobotTheLampsAndTheQueueUntilResumed) {
  StartNewGame();
  PutMain({ctMove, ctLight, ctMove});
  PressRun();
  Frames(2);
  ASSERT_TRUE(FGame->Robot().Busy());
  const glm::vec3 halfway = BotPosition();
  ASSERT_GT(halfway.x, 2.0f);
  ASSERT_LT(halfway.x, 3.0f);

  PressPause();
  EXPECT_TRUE(FGame->Paused());
  EXPECT_TRUE(FGame->Robot().Held());
  EXPECT_TRUE(PauseButton()->FState);
  Frames(500);
  EXPECT_EQ(BotPosition(), halfway);
  EXPECT_EQ(FGame->Queue().size(), 3u);
  EXPECT_EQ(MarkedMainSlot(), 0);
  EXPECT_EQ(Lit(), 0);
  EXPECT_TRUE(FGame->Running());

  PressPause();
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(PauseButton()->FState);
  FramesUntilIdle();
  EXPECT_TRUE(FGame->Queue().empty());
  EXPECT_EQ(BotCell(), (TBoardCell{4, 2}));
  EXPECT_EQ(Lit(), 1);
}

// Pausing with no run going, or a run that has run out, holds nothing.
TEST_F(TGamePauseTest, PauseWithoutACommandToHoldDoesNothing) {
  StartNewGame();
  PutMain({ctLight});
  PressPause();
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(PauseButton()->FState);
  EXPECT_FALSE(FGame->Running());

  PressRun();  // the light ends at once: the queue has run out
  ASSERT_TRUE(FGame->Queue().empty());
  PressPause();
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(PauseButton()->FState);
  EXPECT_FALSE(FGame->Robot().Held());
}

// Stopping a paused run ends the pause: the next run goes at once.
TEST_F(TGamePauseTest, StopAndResetEndThePause) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "stop");
    StartNewGame();
    PutMain({ctMove, ctMove});
    PressRun();
    Frames(2);
    PressPause();
    ASSERT_TRUE(FGame->Paused());

    if (reset)
      PressReset();
    else
      PressRun();
    EXPECT_FALSE(FGame->Running());
    EXPECT_FALSE(FGame->Paused());
    EXPECT_FALSE(PauseButton()->FState);
    EXPECT_FALSE(FGame->Robot().Held());
    EXPECT_EQ(BotCell(), (TBoardCell{2, 2}));

    if (reset) PutMain({ctMove, ctMove});
    PressRun();
    FramesUntilIdle();
    EXPECT_EQ(BotCell(), (TBoardCell{4, 2}));
  }
}

// --- Step ----------------------------------------------------------------------------------

// Each step carries out exactly one command, whether it takes time (the move) or none (the
// light), and the run then waits however many frames pass; the step of the last command
// completes the level as the run would have.
TEST_F(TGamePauseTest, EachStepCarriesOutExactlyOneCommand) {
  StartNewGame();
  PutMain({ctMove, ctLight, ctMove, ctLight});
  const struct {
    const char* After;
    TBoardCell Cell;
    size_t Queue;
    int Lit;
    int Marked;
  } steps[] = {
      {"the step that starts the run", {2, 2}, 4, 0, 0},
      {"the first move", {3, 2}, 3, 0, 1},
      {"the first light", {3, 2}, 2, 1, 2},
      {"the second move", {4, 2}, 1, 1, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.After);
    PressStep();
    FramesUntilIdle();
    Frames(100);
    EXPECT_TRUE(FGame->Running());
    EXPECT_TRUE(FGame->Paused());
    EXPECT_TRUE(PauseButton()->FState);
    EXPECT_TRUE(FGame->Panel().RunButton()->FState);
    EXPECT_FALSE(FGame->Robot().Busy());
    EXPECT_EQ(BotCell(), s.Cell);
    EXPECT_EQ(FGame->Queue().size(), s.Queue);
    EXPECT_EQ(Lit(), s.Lit);
    EXPECT_EQ(MarkedMainSlot(), s.Marked);
    EXPECT_FALSE(LampsLineShown());
  }

  PressStep();  // the last light: all lamps lit, the queue out
  EXPECT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_FALSE(FGame->Running());
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(FGame->Robot().Held());
  EXPECT_FALSE(PauseButton()->FState);
  EXPECT_EQ(FGame->Panel().BannerText()->Text, "Уровень 1 пройден: 4 команды");
}

// A step while the robot is under way, paused or not, lets that command finish and stops
// before the next.
TEST_F(TGamePauseTest, AStepDuringAMoveFinishesThatMoveOnly) {
  for (const bool pausedFirst : {false, true}) {
    SCOPED_TRACE(pausedFirst ? "paused first" : "running");
    StartNewGame();
    PutMain({ctMove, ctMove});
    PressRun();
    Frames(2);
    if (pausedFirst) PressPause();

    PressStep();
    EXPECT_TRUE(FGame->Paused());
    FramesUntilIdle();
    Frames(100);
    EXPECT_EQ(BotCell(), (TBoardCell{3, 2}));
    EXPECT_EQ(FGame->Queue().size(), 1u);
    EXPECT_TRUE(FGame->Paused());

    PressPause();  // resumes
    FramesUntilIdle();
    EXPECT_EQ(BotCell(), (TBoardCell{4, 2}));
    EXPECT_FALSE(FGame->Paused());
    PressRun();  // stop, for the next round
  }
}

// The program of a step-started run that the level refuses (a call of a function by itself)
// is refused as the run button refuses it, and the run button is put back.
TEST_F(TGamePauseTest, AStepRefusesAnEndlessProgramAsTheRunButtonDoes) {
  StartNewGame();
  Put(ctF1, F1(0));
  Put(ctF1, Main(0));
  PressStep();
  EXPECT_EQ(FHost.Captions, std::vector<std::string>{"Критическая ошибка"});
  EXPECT_FALSE(FGame->Running());
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(FGame->Panel().RunButton()->FState);
}

// --- Keys ----------------------------------------------------------------------------------

TEST_F(TGamePauseTest, SpacePausesAndSOrRightStepInPlayOnly) {
  StartNewGame();
  PutMain({ctMove, ctLight, ctMove});
  FGame->KeyDown(TKey::S);  // starts the run, waiting at the move
  EXPECT_TRUE(FGame->Paused());
  EXPECT_EQ(FGame->Queue().size(), 3u);
  FGame->KeyDown(TKey::Right);
  FramesUntilIdle();
  EXPECT_EQ(FGame->Queue().size(), 2u);
  FGame->KeyDown(TKey::S);
  EXPECT_EQ(FGame->Queue().size(), 1u);
  EXPECT_EQ(Lit(), 1);

  FGame->KeyDown(TKey::Space);
  EXPECT_FALSE(FGame->Paused());
  EXPECT_FALSE(PauseButton()->FState);
  Frames(2);
  FGame->KeyDown(TKey::Space);
  EXPECT_TRUE(FGame->Paused());
  EXPECT_TRUE(PauseButton()->FState);

  // Behind the menu the keys do nothing.
  FGame->ShowMenu();
  for (TKey key : {TKey::Space, TKey::S, TKey::Right}) FGame->KeyDown(key);
  EXPECT_TRUE(FGame->Paused());
  EXPECT_EQ(FGame->Queue().size(), 1u);
}

// A layout written before the pause and step buttons existed still plays; the keys pause
// and step the run without them.
TEST_F(TGamePauseTest, WithoutThePauseAndStepButtonsTheKeysStillWork) {
  WriteFile("gui\\interface.ini", StandardLayout());
  StartNewGame();
  ASSERT_EQ(PauseButton(), nullptr);
  PutMain({ctMove, ctLight, ctMove});
  FGame->KeyDown(TKey::S);
  FGame->KeyDown(TKey::S);
  FramesUntilIdle();
  EXPECT_TRUE(FGame->Paused());
  EXPECT_EQ(BotCell(), (TBoardCell{3, 2}));
  EXPECT_EQ(FGame->Queue().size(), 2u);
  FGame->KeyDown(TKey::Space);
  FramesUntilIdle();
  EXPECT_TRUE(FGame->Queue().empty());
  EXPECT_EQ(BotCell(), (TBoardCell{4, 2}));
}

// --- The lamps line ------------------------------------------------------------------------

TEST(LampsLineTextTest, SaysTheLitAndTheTotalWithTheRightWordForm) {
  const struct {
    int Lit;
    int Total;
    const char* Expected;
  } cases[] = {
      {0, 1, "Горит 0 из 1 лампы"},   {1, 2, "Горит 1 из 2 ламп"},
      {2, 3, "Горит 2 из 3 ламп"},    {0, 4, "Горит 0 из 4 ламп"},
      {4, 5, "Горит 4 из 5 ламп"},    {3, 11, "Горит 3 из 11 ламп"},
      {1, 12, "Горит 1 из 12 ламп"},  {20, 21, "Горит 20 из 21 лампы"},
      {1, 22, "Горит 1 из 22 ламп"},  {30, 31, "Горит 30 из 31 лампы"},
      {0, 64, "Горит 0 из 64 ламп"},  {0, 101, "Горит 0 из 101 лампы"},
      {0, 111, "Горит 0 из 111 ламп"},
  };
  for (const auto& c : cases) EXPECT_EQ(TLampsLine::LampsText(c.Lit, c.Total), c.Expected);
}

// Shown once the program has run out with a lamp still dark, not while it runs; gone when
// the run stops, is reset or another level is loaded.
TEST_F(TGamePauseTest, LampsLineAfterAShortRunUntilItIsStopped) {
  StartNewGame();
  PutMain({ctMove, ctLight});
  PressRun();
  EXPECT_FALSE(LampsLineShown());
  FramesUntilIdle();
  ASSERT_TRUE(FGame->Queue().empty());
  EXPECT_TRUE(LampsLineShown());
  EXPECT_EQ(LampsLineText(), "Горит 1 из 2 ламп");
  Frames(200);
  EXPECT_TRUE(LampsLineShown());

  PressRun();  // stop
  EXPECT_FALSE(LampsLineShown());
  PressRun();
  FramesUntilIdle();
  EXPECT_TRUE(LampsLineShown());
  PressReset();
  EXPECT_FALSE(LampsLineShown());

  PutMain({ctMove, ctLight});
  PressRun();
  FramesUntilIdle();
  ASSERT_TRUE(LampsLineShown());
  FGame->NewGame();
  EXPECT_FALSE(LampsLineShown());
}

// A program with no command runs out at once; one that lights every lamp completes the
// level and says nothing of lamps.
TEST_F(TGamePauseTest, LampsLineForAnEmptyProgramButNotForACompletedLevel) {
  StartNewGame();
  PressRun();
  EXPECT_TRUE(LampsLineShown());
  EXPECT_EQ(LampsLineText(), "Горит 0 из 2 ламп");
  PressRun();

  PutMain({ctMove, ctLight, ctMove, ctLight});
  PressRun();
  for (int frame = 0; frame < kMostFrames && FGame->CurrentLevel() == 1; ++frame)
    FGame->Progress(kFrame, 0);
  ASSERT_EQ(FGame->CurrentLevel(), 2);
  EXPECT_FALSE(LampsLineShown());
}

// --- The cross on a refused cell -----------------------------------------------------------

// A refused move still takes no time: the light after it is done at once; the cross stands
// on the wall ahead for half a second of game time, and stays put while the robot turns
// next. A refused jump (two blocks up) shows it too, while the robot hops in place. A move
// or a jump the board allows shows none.
TEST_F(TGamePauseTest, ARefusedMoveOrJumpMarksTheCellAheadForAMoment) {
  const struct {
    const char* Name;
    int Wall;
    TCommandType Command;
    TCommandType Then;
    bool Refused;
  } cases[] = {
      {"move onto a block", 1, ctMove, ctLight, true},
      {"move onto a block, then a turn", 1, ctMove, ctRotateCW, true},
      {"jump two blocks up", 2, ctJump, ctLight, true},
      {"jump one block up", 1, ctJump, ctLight, false},
      {"move on level ground", 0, ctMove, ctLight, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile("levels\\Level01.level", c.Wall ? WallLevel(c.Wall) : kTwoLamps);
    StartNewGame();
    PutMain({c.Command, c.Then});
    EXPECT_FALSE(FGame->Marks().RefusedShown());
    PressRun();
    const TGLDummyCube* cross = FGame->Marks().Refused();
    EXPECT_EQ(cross->Visible, c.Refused);
    if (!c.Refused) {
      FramesUntilIdle();
      EXPECT_FALSE(cross->Visible);
      continue;
    }
    if (c.Command == ctMove) {
      EXPECT_EQ(FGame->Queue().size(), c.Then == ctLight ? 0u : 1u);
    }
    // On the wall, over its top and a lamp there, and kept there while the robot hops.
    const glm::vec3 at = cross->AbsolutePosition();
    EXPECT_NEAR(at.x, 3.0f, 1e-5);
    EXPECT_NEAR(at.z, 2.0f, 1e-5);
    EXPECT_GT(at.y, c.Wall * 0.5f + 0.01f);
    EXPECT_LT(at.y, c.Wall * 0.5f + 0.1f);
    int frames = 0;
    while (frames < kMostFrames && cross->Visible) {
      ASSERT_TRUE(glm::all(glm::epsilonEqual(cross->AbsolutePosition(), at, 1e-5f)));
      const glm::vec3 along(cross->AbsoluteMatrix() * glm::vec4(0, 0, 1, 0));
      ASSERT_TRUE(glm::all(glm::epsilonEqual(along, glm::vec3(0, 0, 1), 1e-5f)));
      FGame->Progress(kFrame, 0);
      ++frames;
    }
    EXPECT_NEAR(frames * kFrame, TBoardMarks::RefusedSeconds, 1.5 * kFrame);
  }
}

TEST_F(TGamePauseTest, StoppingTheRunTakesTheCrossAway) {
  WriteFile("levels\\Level01.level", WallLevel(1));
  StartNewGame();
  PutMain({ctMove});
  PressRun();
  ASSERT_TRUE(FGame->Marks().RefusedShown());
  PressRun();
  EXPECT_FALSE(FGame->Marks().RefusedShown());
}

// --- Heading and view ----------------------------------------------------------------------

// The arrow lies flat under the robot and points where the robot faces, before and after a
// turn.
TEST_F(TGamePauseTest, TheArrowPointsWhereTheRobotFaces) {
  StartNewGame();
  const TGLDummyCube* arrow = FGame->Marks().Arrow();
  auto pointing = [&] { return glm::vec3(arrow->AbsoluteMatrix() * glm::vec4(0, 0, 1, 0)); };
  EXPECT_TRUE(glm::all(glm::epsilonEqual(pointing(), glm::vec3(1, 0, 0), 1e-5f)));
  EXPECT_NEAR(arrow->AbsolutePosition().x, 2.0f, 1e-5);
  EXPECT_NEAR(arrow->AbsolutePosition().z, 2.0f, 1e-5);
  EXPECT_GT(arrow->AbsolutePosition().y, 0.01f);  // over a lamp on the robot's cell

  PutMain({ctRotateCW});
  PressRun();
  FramesUntilIdle();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(pointing(), glm::vec3(0, 0, 1), 1e-5f)));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(pointing(), FGame->Robot().Carrier()->Direction(),
                                         1e-5f)));
}

class TGameCameraTest : public TGamePauseTest {
 protected:
  void SetUp() override {
    TGamePauseTest::SetUp();
    FCamera = FScene.Objects().AddNewChild<TGLCamera>();
    FViewer.Camera = FCamera;
  }
  // Orbits and zooms the camera away from where play puts it.
  void MoveCameraAway() {
    FCamera->Position = {-5.0f, 1.0f, 7.0f};
  }
  TGLCamera* FCamera = nullptr;
};

// Home and a double right-click put the camera back; the run goes on untouched. A single
// right-click (the start of a drag) leaves the camera where it is.
TEST_F(TGameCameraTest, HomeAndADoubleRightClickPutTheCameraBack) {
  const glm::vec3 start{3.0f, 3.0f, 0.0f};
  StartNewGame();
  ASSERT_EQ(FCamera->Position, start);
  PutMain({ctMove, ctMove});
  PressRun();
  Frames(2);
  const glm::vec3 robot = BotPosition();

  MoveCameraAway();
  FGame->MouseDown(TMouseButton::mbRight, ssRight, 450, 250);
  EXPECT_NE(FCamera->Position, start);
  FGame->MouseDown(TMouseButton::mbRight, ssRight | ssDouble, 450, 250);
  EXPECT_EQ(FCamera->Position, start);

  MoveCameraAway();
  FGame->MouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, 450, 250);
  EXPECT_NE(FCamera->Position, start);
  FGame->KeyDown(TKey::Home);
  EXPECT_EQ(FCamera->Position, start);

  EXPECT_EQ(BotPosition(), robot);
  EXPECT_TRUE(FGame->Running());
  EXPECT_FALSE(FGame->Paused());
  EXPECT_EQ(FGame->Queue().size(), 2u);

  // The menu's camera circles by itself; Home leaves it alone there.
  FGame->ShowMenu();
  MoveCameraAway();
  FGame->KeyDown(TKey::Home);
  EXPECT_NE(FCamera->Position, start);
}

}  // namespace
}  // namespace paneltest
