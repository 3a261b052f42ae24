// The robot's commands and motion on a board, driven frame by frame: exact end positions,
// refused moves and hops, turns, the chain of commands that end at once, resets, the speed
// keys, and frame times too long for the arrival windows.
#include "bot/uBot.h"

#include "engine/actor/GLActor.h"
#include "level/BoardFixture.h"
#include "level/uLevel.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using boardtest::TBoardScene;

namespace {

// Speeds of 10 (cells, units and degrees per second) and no mesh.
const char* const kSpeedsOnly = "[MODEL]\nSpeedMove=10\nSpeedJump=10\nSpeedRotate=10\n";

std::string LevelText(int startX, int startY, int code, const std::string& blocks, int countBlocks,
                  const std::string& extra = "") {
  return "[GENERAL]\nStartPosX=" + std::to_string(startX) + "\nStartPosY=" +
         std::to_string(startY) + "\nBotNumDirection=" + std::to_string(code) +
         "\nCountBlocks=" + std::to_string(countBlocks) + "\n" + extra + blocks;
}

std::string Block(int n, int count, int x, int y) {
  return "[BLOCK" + std::to_string(n) + "]\nCount=" + std::to_string(count) +
         "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
}

// Frame times, used in turn and repeated.
using TSchedule = std::vector<double>;

class BotTest : public ::testing::Test {
 protected:
  BotTest() {
    FBot = std::make_unique<TBot>(&FBoard.Scene, &FBoard.Materials,
                                  FBoard.Folder.Write("models/Bot/model.ini", kSpeedsOnly), FLevel);
    FBot->OnCommandDone = [this](TBot* sender) {
      EXPECT_EQ(sender, FBot.get());
      EXPECT_FALSE(sender->Busy());
      ++FDone;
      if (!FQueue.empty()) {
        const TCommandType next = FQueue.front();
        FQueue.pop_front();
        FBot->DoCommand(next);
      }
    };
  }

  // A level change as the controller makes it: the board, then the robot on its start.
  void LoadLevel(const std::string& text) {
    FLevel.LoadFromFile(FBoard.Folder.Write("levels/Level01.level", text));
    FBot->ResetToStart();
  }

  // Runs frames until the robot is idle or the frame limit is hit; the number of frames.
  int RunUntilIdle(const TSchedule& schedule, int maxFrames = 20000) {
    int frames = 0;
    while (FBot->Busy() && frames < maxFrames) {
      FBot->Progress(schedule[static_cast<size_t>(frames) % schedule.size()]);
      ++frames;
      Track();
    }
    return frames;
  }

  void Track() {
    const glm::vec3& p = FBot->Carrier()->Position;
    FHighest = std::max(FHighest, p.y);
    FFurthestX = std::max(FFurthestX, p.x);
  }

  glm::vec3 Position() const { return FBot->Carrier()->Position; }
  glm::vec3 Heading() const { return FBot->Carrier()->Direction(); }

  TBoardScene FBoard;
  TLevel FLevel{&FBoard.Scene, &FBoard.Materials};
  std::unique_ptr<TBot> FBot;
  std::deque<TCommandType> FQueue;
  int FDone = 0;
  float FHighest = -1e9f;
  float FFurthestX = -1e9f;
};

// --- Construction and the hand-over from the board -------------------------------------------

TEST_F(BotTest, NewRobotStandsOnFourFourFacingPlusX) {
  EXPECT_EQ(Position(), glm::vec3(4, 0, 4));
  EXPECT_EQ(Heading(), glm::vec3(1, 0, 0));
  EXPECT_EQ(FBot->Carrier()->Up(), glm::vec3(0, 1, 0));
  EXPECT_EQ(FBot->Carrier()->Name, "dcActor");
  EXPECT_EQ(FBot->Carrier()->Parent(), &FBoard.Scene.Objects());
  EXPECT_EQ(FBot->Actor()->Name, "Bot");
  EXPECT_EQ(FBot->Actor()->Parent(), FBot->Carrier());
  EXPECT_EQ(FBot->Command(), ctNone);
  EXPECT_FALSE(FBot->Busy());
  EXPECT_EQ(FBot->SpeedMove(), 10);
}

TEST_F(BotTest, DestructionRemovesCarrierAndActorFromTheScene) {
  FBot.reset();
  EXPECT_EQ(FBoard.Scene.FindSceneObject("dcActor"), nullptr);
  EXPECT_EQ(FBoard.Scene.FindSceneObject("Bot"), nullptr);
}

TEST_F(BotTest, LoadingALevelPutsTheRobotOnItsStart) {
  LoadLevel(LevelText(6, 3, 4, Block(1, 3, 6, 3), 1));
  EXPECT_EQ(Position(), glm::vec3(6, 1.5f, 3));
  EXPECT_EQ(Heading(), glm::vec3(0, 0, -1));
  EXPECT_EQ(FDone, 0);
}

TEST_F(BotTest, AStartCellOutsideTheBoardStartsOnTheDefaultCell) {
  LoadLevel(LevelText(12, -1, 2, Block(1, 2, 2, 4), 1));
  EXPECT_EQ(Position(), glm::vec3(2, 1.0f, 4));
  EXPECT_EQ(Heading(), glm::vec3(0, 0, 1));
}

// --- Moves and jumps, with any frame time -----------------------------------------------------

struct TMotionCase {
  const char* Name;
  int StartX;       // facing +X on row 4
  int OwnHeight;    // blocks under the robot
  int AheadHeight;  // blocks on the cell ahead (when it is on the board)
  TCommandType Command;
  glm::vec3 End;
  float PeakAbove;  // one block above the stack ahead: the hop rises above it (hops only)
};

void PrintTo(const TMotionCase& c, std::ostream* os) { *os << c.Name; }

const TMotionCase kMotionCases[] = {
    {"MoveOnLevelGround", 4, 0, 0, ctMove, {5, 0, 4}, -1},
    {"MoveOnStacks", 4, 2, 2, ctMove, {5, 1.0f, 4}, -1},
    {"JumpOneUp", 4, 1, 2, ctJump, {5, 1.0f, 4}, -1},
    {"JumpThreeDown", 4, 3, 0, ctJump, {5, 0, 4}, -1},
    {"HopOnLevelGround", 4, 1, 1, ctJump, {4, 0.5f, 4}, 1.0f},
    {"HopTowardTwoHigher", 4, 0, 2, ctJump, {4, 0, 4}, 1.5f},
    {"HopTowardThreeHigher", 4, 1, 4, ctJump, {4, 0.5f, 4}, 2.5f},
    {"HopTowardOffTheBoard", 8, 1, 0, ctJump, {8, 0.5f, 4}, 1.0f},
};

const TSchedule kSchedules[] = {
    {0.025},                          // the usual frame
    {0.02},                           // steps that do not add up exactly
    {0.3, 0.017, 0.9, 0.11, 0.45},    // long and irregular: steps beyond the windows
    {1.7, 0.6, 2.9},                  // every step beyond the windows, turns too
    {5.0},                            // one frame much longer than any command
};

class BotMotionTest
    : public BotTest,
      public ::testing::WithParamInterface<std::tuple<TMotionCase, TSchedule>> {};

TEST_P(BotMotionTest, EndsExactlyOnTheGoalAndNeverBeyondIt) {
  const auto& [c, schedule] = GetParam();
  std::string blocks = Block(1, c.OwnHeight, c.StartX, 4);
  if (c.StartX < 8) blocks += Block(2, c.AheadHeight, c.StartX + 1, 4);
  LoadLevel(LevelText(c.StartX, 4, 1, blocks, 2));
  ASSERT_EQ(Position(), glm::vec3(c.StartX, c.OwnHeight * 0.5f, 4));

  FBot->DoCommand(c.Command);
  ASSERT_TRUE(FBot->Busy());
  EXPECT_EQ(FBot->Command(), c.Command);
  const int frames = RunUntilIdle(schedule);

  EXPECT_LT(frames, 20000) << "the command never ended";
  EXPECT_EQ(FDone, 1);
  EXPECT_EQ(Position(), c.End);
  EXPECT_EQ(Heading(), glm::vec3(1, 0, 0));
  EXPECT_LE(FFurthestX, c.StartX + 1.0f);
  if (c.PeakAbove >= 0) {
    EXPECT_GT(FHighest, c.PeakAbove);
    // Just over the peak, however long the frames.
    EXPECT_LE(FHighest, c.PeakAbove + 0.3f);
  }
  // Nothing more happens once the command has ended.
  FBot->Progress(schedule[0]);
  EXPECT_EQ(Position(), c.End);
  EXPECT_EQ(FDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BotMotionTest,
    ::testing::Combine(::testing::ValuesIn(kMotionCases), ::testing::ValuesIn(kSchedules)),
    [](const ::testing::TestParamInfo<std::tuple<TMotionCase, TSchedule>>& info) {
      const TSchedule& schedule = std::get<1>(info.param);
      const auto at = std::find(std::begin(kSchedules), std::end(kSchedules), schedule);
      return std::string(std::get<0>(info.param).Name) + "_Schedule" +
             std::to_string(at - std::begin(kSchedules));
    });

TEST_F(BotTest, MoveTakesFourFramesOfAQuarterCell) {
  LoadLevel(LevelText(4, 4, 1, "", 0));
  FBot->DoCommand(ctMove);
  EXPECT_EQ(RunUntilIdle({0.025}), 4);
  EXPECT_EQ(Position(), glm::vec3(5, 0, 4));
}

// A turn ends about 4 degrees before the quarter turn: 86 / 10 seconds at 10 degrees a second.
TEST_F(BotTest, TurnTakesAboutEightySixDegreesOfFrames) {
  LoadLevel(LevelText(4, 4, 1, "", 0));
  FBot->DoCommand(ctRotateCW);
  const int frames = RunUntilIdle({0.025});
  EXPECT_GE(frames, 340);
  EXPECT_LE(frames, 348);
}

// --- Turns ----------------------------------------------------------------------------------

class BotTurnTest : public BotTest, public ::testing::WithParamInterface<TSchedule> {
 protected:
  // Turns frame by frame; the heading must never swing past the quarter turn.
  void Turn(TCommandType command) {
    const glm::vec3 start = Heading();
    FBot->DoCommand(command);
    int frames = 0;
    for (; FBot->Busy() && frames < 20000; ++frames) {
      FBot->Progress(GetParam()[static_cast<size_t>(frames) % GetParam().size()]);
      ASSERT_GE(glm::dot(Heading(), start), -1e-6f) << "past the target at frame " << frames;
    }
    EXPECT_LT(frames, 20000);
  }
};

TEST_P(BotTurnTest, FourClockwiseTurnsComeBackToTheStartHeading) {
  LoadLevel(LevelText(3, 3, 1, "", 0));
  const glm::vec3 expected[] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
  for (const glm::vec3& heading : expected) {
    Turn(ctRotateCW);
    EXPECT_EQ(Heading(), heading);
    EXPECT_EQ(FBot->Carrier()->Up(), glm::vec3(0, 1, 0));
  }
  EXPECT_EQ(FDone, 4);
  EXPECT_EQ(Position(), glm::vec3(3, 0, 3));
}

TEST_P(BotTurnTest, CounterClockwiseTurnsStepFourThreeTwoOne) {
  LoadLevel(LevelText(3, 3, 1, "", 0));
  const glm::vec3 expected[] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (const glm::vec3& heading : expected) {
    Turn(ctRotateCCW);
    EXPECT_EQ(Heading(), heading);
  }
  EXPECT_EQ(FDone, 4);
}

INSTANTIATE_TEST_SUITE_P(Schedules, BotTurnTest, ::testing::ValuesIn(kSchedules));

// --- Commands that end at once, and commands that do nothing ---------------------------------

struct TRefusedCase {
  const char* Name;
  int StartX;
  int OwnHeight;
  int AheadHeight;
};

void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

class BotRefusedMoveTest : public BotTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(BotRefusedMoveTest, EndsInsideDoCommandAndChangesNothing) {
  const TRefusedCase c = GetParam();
  std::string blocks = Block(1, c.OwnHeight, c.StartX, 4);
  if (c.StartX < 8) blocks += Block(2, c.AheadHeight, c.StartX + 1, 4);
  LoadLevel(LevelText(c.StartX, 4, 1, blocks, 2));
  FBot->DoCommand(ctLight);  // leaves ctLight as the last command
  ASSERT_EQ(FDone, 1);
  const glm::vec3 before = Position();

  FBot->DoCommand(ctMove);
  EXPECT_EQ(FDone, 2);
  EXPECT_FALSE(FBot->Busy());
  EXPECT_EQ(FBot->Command(), ctLight);
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(Heading(), glm::vec3(1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cells, BotRefusedMoveTest,
                         ::testing::Values(TRefusedCase{"Higher", 4, 0, 1},
                                           TRefusedCase{"Lower", 4, 2, 1},
                                           TRefusedCase{"OffTheBoard", 8, 0, 0}),
                         [](const ::testing::TestParamInfo<TRefusedCase>& info) {
                           return info.param.Name;
                         });

TEST_F(BotTest, CommandsWithoutMotionRaiseNothing) {
  LoadLevel(LevelText(4, 4, 1, "", 0));
  for (TCommandType c : {ctNone, ctInterface, ctF1, ctF2, ctFall}) {
    FBot->DoCommand(c);
    EXPECT_FALSE(FBot->Busy()) << int(c);
    EXPECT_EQ(FBot->Command(), ctNone) << int(c);
  }
  EXPECT_EQ(FDone, 0);
  EXPECT_EQ(Position(), glm::vec3(4, 0, 4));
}

TEST_F(BotTest, LightOnACellWithoutALampStillEnds) {
  LoadLevel(LevelText(4, 4, 1, "", 0, "CountLights=1\n[LIGHT1]\nX=6\nY=6\n"));
  FBot->DoCommand(ctLight);
  EXPECT_EQ(FDone, 1);
  EXPECT_EQ(FBot->Command(), ctLight);
  EXPECT_EQ(FLevel.FindLight(6, 6)->MaterialName, "LightOff");
}

TEST_F(BotTest, AProgramOfLightsRunsToItsEndInsideTheFirstDoCommand) {
  LoadLevel(LevelText(4, 4, 1, "", 0, "CountLights=1\n[LIGHT1]\nX=4\nY=4\n"));
  FQueue = {ctLight, ctLight};
  FBot->DoCommand(ctLight);
  EXPECT_EQ(FDone, 3);
  EXPECT_TRUE(FQueue.empty());
  EXPECT_TRUE(FLevel.AllLightsOn());
}

// Commands that end at once chain inside DoCommand until one takes time; the rest follow
// from inside Progress when it ends.
TEST_F(BotTest, TheChainOfImmediateCommandsStopsAtOneThatTakesTime) {
  LoadLevel(LevelText(4, 4, 1, Block(1, 2, 5, 4), 1, "CountLights=1\n[LIGHT1]\nX=4\nY=4\n"));
  FQueue = {ctMove /* refused: higher */, ctLight, ctRotateCW, ctLight};
  FBot->DoCommand(ctLight);
  EXPECT_EQ(FDone, 3);
  EXPECT_TRUE(FBot->Busy());
  EXPECT_EQ(FBot->Command(), ctRotateCW);
  EXPECT_EQ(FLevel.FindLight(4, 4)->MaterialName, "LightOff");  // toggled twice

  RunUntilIdle({0.025});
  EXPECT_EQ(FDone, 5);
  EXPECT_TRUE(FLevel.AllLightsOn());
  EXPECT_EQ(Heading(), glm::vec3(0, 0, 1));
}

// A chain as long as the largest slot areas allow, the controller's way: each end pops the
// next command. Every third command is a move refused by the higher stack ahead; the rest
// are lights. The stack must not grow with the chain, and the lamp must be seen switching
// end by end in the order of the queue.
TEST_F(BotTest, AVeryLongChainOfImmediateCommandsEndsInOrderWithoutRecursion) {
  LoadLevel(LevelText(4, 4, 1, Block(1, 2, 5, 4), 1, "CountLights=1\n[LIGHT1]\nX=4\nY=4\n"));
  constexpr int kChain = 262144;
  std::vector<TCommandType> chain;
  for (int i = 0; i < kChain; ++i) chain.push_back(i % 3 == 1 ? ctMove : ctLight);
  FQueue.assign(chain.begin() + 1, chain.end());
  std::vector<char> litAfterEnd;
  litAfterEnd.reserve(kChain);
  auto pop = FBot->OnCommandDone;
  FBot->OnCommandDone = [&](TBot* sender) {
    litAfterEnd.push_back(FLevel.AllLightsOn());
    pop(sender);
  };
  FBot->DoCommand(chain.front());

  ASSERT_EQ(FDone, kChain);
  EXPECT_TRUE(FQueue.empty());
  bool lit = false;
  int wrong = 0;
  for (int i = 0; i < kChain; ++i) {
    if (chain[static_cast<size_t>(i)] == ctLight) lit = !lit;
    if (litAfterEnd[static_cast<size_t>(i)] != lit) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(FLevel.AllLightsOn(), lit);
  EXPECT_FALSE(FBot->Busy());
  EXPECT_EQ(Position(), glm::vec3(4, 0, 4));
}

// An end that arrives while the handler is still busy with the one before is raised after
// that handler has returned, never inside it.
TEST_F(BotTest, TheHandlerIsNeverEnteredAgainWhileItRuns) {
  LoadLevel(LevelText(4, 4, 1, "", 0, "CountLights=1\n[LIGHT1]\nX=4\nY=4\n"));
  FQueue = {ctLight, ctMove, ctLight};
  int depth = 0;
  int deepest = 0;
  auto pop = FBot->OnCommandDone;
  FBot->OnCommandDone = [&](TBot* sender) {
    deepest = std::max(deepest, ++depth);
    pop(sender);
    --depth;
  };
  FBot->DoCommand(ctLight);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(FDone, 2);  // the move takes time: its end comes from Progress
  EXPECT_TRUE(FBot->Busy());
  RunUntilIdle({0.025});
  EXPECT_EQ(FDone, 4);  // the last light, on (5, 4), finds no lamp
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(FLevel.FindLight(4, 4)->MaterialName, "LightOff");
  EXPECT_EQ(Position(), glm::vec3(5, 0, 4));
}

TEST_F(BotTest, ACommandStartedFromTheHandlerStepsFromTheNextFrame) {
  LoadLevel(LevelText(3, 4, 1, "", 0));
  FQueue = {ctMove};
  FBot->DoCommand(ctMove);
  while (FDone == 0) FBot->Progress(0.025);
  EXPECT_TRUE(FBot->Busy());
  EXPECT_EQ(Position(), glm::vec3(4, 0, 4));
  RunUntilIdle({0.025});
  EXPECT_EQ(Position(), glm::vec3(5, 0, 4));
  EXPECT_EQ(FDone, 2);
}

TEST_F(BotTest, CommandsGivenWhileBusyAreIgnored) {
  LoadLevel(LevelText(4, 4, 1, "", 0, "CountLights=1\n[LIGHT1]\nX=4\nY=4\n"));
  FBot->DoCommand(ctMove);
  FBot->Progress(0.025);
  FBot->DoCommand(ctRotateCW);
  FBot->DoCommand(ctLight);
  FBot->DoCommand(ctNone);
  EXPECT_EQ(FBot->Command(), ctMove);
  EXPECT_EQ(FDone, 0);
  EXPECT_EQ(FLevel.FindLight(4, 4)->MaterialName, "LightOff");
  RunUntilIdle({0.025});
  EXPECT_EQ(Position(), glm::vec3(5, 0, 4));
  EXPECT_EQ(Heading(), glm::vec3(1, 0, 0));
  EXPECT_EQ(FDone, 1);
}

TEST_F(BotTest, ResetToStartMidMoveStopsAtOnceWithoutAnEnd) {
  LoadLevel(LevelText(2, 3, 2, Block(1, 2, 2, 3), 1));
  FBot->SetCell(6, 6, 0);
  FBot->SetDirection(1);
  FBot->DoCommand(ctMove);
  FBot->Progress(0.025);
  FBot->Progress(0.025);
  ASSERT_TRUE(FBot->Busy());
  FBot->ResetToStart();
  EXPECT_FALSE(FBot->Busy());
  EXPECT_EQ(Position(), glm::vec3(2, 1.0f, 3));
  EXPECT_EQ(Heading(), glm::vec3(0, 0, 1));
  FBot->Progress(0.025);
  EXPECT_EQ(Position(), glm::vec3(2, 1.0f, 3));
  EXPECT_EQ(FDone, 0);
}

// --- Helpers ----------------------------------------------------------------------------------

TEST_F(BotTest, DirectionCodesOutsideOneToFourChangeNothing) {
  FBot->SetDirection(3);
  for (int code : {0, 5, -1}) {
    FBot->SetDirection(code);
    EXPECT_EQ(Heading(), glm::vec3(-1, 0, 0));
  }
  EXPECT_EQ(FBot->GetHeadingCW(), glm::vec3(0, 0, -1));
  EXPECT_EQ(FBot->GetHeadingCCW(), glm::vec3(0, 0, 1));
}

// --- Speed keys -------------------------------------------------------------------------------

struct TKeyCase {
  bool F1;
  bool F2;
  int Frames;
  int Change;
};

class BotKeyTest : public BotTest, public ::testing::WithParamInterface<TKeyCase> {
 protected:
  BotKeyTest() { SetCurrentWindowSystem(&FWindowSystem); }
  ~BotKeyTest() override { SetCurrentWindowSystem(nullptr); }
  TRecordingWindowSystem FWindowSystem;
};

TEST_P(BotKeyTest, HeldKeysChangeTheAnimationIntervalEveryFrame) {
  const TKeyCase c = GetParam();
  FWindowSystem.F1Down = c.F1;
  FWindowSystem.F2Down = c.F2;
  const int before = FBot->Actor()->Interval;
  for (int i = 0; i < c.Frames; ++i) FBot->Progress(0.025);  // idle, as in the menu
  EXPECT_EQ(FBot->Actor()->Interval, before + c.Change);
}

INSTANTIATE_TEST_SUITE_P(Keys, BotKeyTest,
                         ::testing::Values(TKeyCase{true, false, 3, 3},
                                           TKeyCase{true, true, 3, 3},  // F1 wins
                                           TKeyCase{false, true, 2, -2},
                                           TKeyCase{false, false, 5, 0}));

}  // namespace
