// The robot's model description: defaults, skipped sections, animation names, the height
// on the carrier, materials, and the animation switches of the commands. The mesh and
// animation files are tiny SMD files written by the test.
#include "bot/uBot.h"

#include "engine/actor/GLActor.h"
#include "level/BoardFixture.h"
#include "level/uLevel.h"
#include "platform/WarningLog.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using boardtest::TBoardScene;

namespace {

// One bone and one triangle spanning Z from minZ to maxZ.
std::string MeshSmd(float minZ, float maxZ) {
  // Each vertex line is bone, position, normal and texture coordinates, so the first two vertices
  // lie at minZ and maxZ and the third at Z 0. The range given must therefore include 0, or the
  // mesh spans more than was asked for.
  return "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\nend\n"
         "triangles\nskin\n"
         "0 0 0 " + std::to_string(minZ) + " 0 0 1 0 0\n"
         "0 1 0 " + std::to_string(maxZ) + " 0 0 1 1 0\n"
         "0 0 1 0 0 0 1 0 1\nend\n";
}

// Two skeleton frames of the same bone, the root walking ahead.
const char* const kAnimationSmd =
    "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\n"
    "time 1\n0 1 0 0 0 0 0\nend\n";

// Keeps the actor's own order, so the comparisons below check the order of loading as well as the
// names.
std::vector<std::string> AnimationNames(TGLActor& actor) {
  std::vector<std::string> names;
  for (const TActorAnimation& a : actor.Animations())
    names.push_back(a.Name);
  return names;
}

// Gives each test its own folder with a mesh, three animations and a library of three materials. A
// test writes a description through Build and then looks at the actor and the warning log.
class BotModelTest : public ::testing::Test {
 protected:
  BotModelTest() {
    // The log is shared by the whole process. Without this, lines left by an earlier test would
    // break the exact line counts checked below.
    WarningLog::Clear();
    FBoard.Materials.Add("Metal");
    FBoard.Materials.Add("Glow");
    FBoard.Materials.Add("Shine");
    // The mesh is 4 units high in Z, from -1 to 3. A test that needs another mesh overwrites this
    // file before it calls Build.
    FBoard.Folder.Write("models/Bot/bot.smd", MeshSmd(-1.0f, 3.0f));
    for (const char* name : {"stand", "walk", "jump"})
      FBoard.Folder.Write(std::string("models/Bot/anims/") + name + ".smd", kAnimationSmd);
  }

  // The old robot is destroyed before the new one is made, so the scene never holds two carriers
  // and two actors. A reference taken from Actor() before a second Build is dangling afterwards.
  // The warning log is not cleared here, so lines from several builds add up.
  void Build(const std::string& description) {
    FBot.reset();
    FBot = std::make_unique<TBot>(&FBoard.Scene, &FBoard.Materials,
                                  FBoard.Folder.Write("models/Bot/model.ini", description), FLevel);
  }
  // Needs a robot: call it only after Build, or after FBot has been set directly.
  TGLActor& Actor() { return *FBot->Actor(); }

  // The order of these three members matters. The level keeps to the board's scene and materials
  // and the robot uses both, so the robot must be destroyed first and the board last, which is the
  // reverse of this order.
  TBoardScene FBoard;
  TLevel FLevel{&FBoard.Scene, &FBoard.Materials};
  std::unique_ptr<TBot> FBot;
};

// Mixes the spellings a description may use: both kinds of slash, spaces around a name, and upper
// case. The tests expect the names "stand", "move" and "jump" from it.
const char* const kThreeAnimations =
    "[MODEL]\nFileName=bot.smd\nCountAnimations=3\n"
    "[ANIMATION1]\nFileName=anims\\stand.smd\nName= Stand \n"
    "[ANIMATION2]\nFileName=anims\\walk.smd\nName=MOVE\n"
    "[ANIMATION3]\nFileName=anims/jump.smd\nName=jump\n";

TEST_F(BotModelTest, DescriptionWithoutOptionalKeysGivesTheDefaults) {
  Build("[MODEL]\nFileName=bot.smd\n");
  EXPECT_EQ(FBot->SpeedMove(), 10);
  EXPECT_EQ(FBot->SpeedJump(), 10);
  EXPECT_EQ(FBot->SpeedRotate(), 10);
  EXPECT_EQ(Actor().Interval, 100);
  EXPECT_EQ(Actor().Scale, glm::vec3(1, 1, 1));
  EXPECT_EQ(Actor().Direction(), glm::vec3(0, 0, 1));
  EXPECT_EQ(Actor().Up(), glm::vec3(0, 1, 0));
  // The single entry comes from the mesh itself and is named after its file, bot.smd. Animations
  // from the description follow it in the list.
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot"}));
  EXPECT_EQ(Actor().MaterialLibrary, &FBoard.Materials);
  EXPECT_EQ(Actor().MaterialName, "");
  EXPECT_TRUE(Actor().TextureEx.empty());
}

// Speeds of 0 would leave every move, turn and jump unfinished for ever.
TEST_F(BotModelTest, MissingDescriptionGivesDefaultSpeedsNoModelAndOneWarning) {
  // Build would write the description, so this robot is made directly from a path where no file
  // exists.
  const std::string description = FBoard.Folder.Path() + "models/Bot/none.ini";
  FBot = std::make_unique<TBot>(&FBoard.Scene, &FBoard.Materials, description, FLevel);
  EXPECT_EQ(FBot->SpeedMove(), 10);
  EXPECT_EQ(FBot->SpeedJump(), 10);
  EXPECT_EQ(FBot->SpeedRotate(), 10);
  EXPECT_TRUE(Actor().Animations().empty());
  // The carrier stands on its default cell (4, 4) even when there is no description to read.
  EXPECT_EQ(FBot->Carrier()->Position, glm::vec3(4, 0, 4));
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), 1u);
  // A backward search from position 0 can match only at the start, so this checks that the line
  // begins with the path and the reason.
  EXPECT_EQ(lines[0].rfind(description + ": not found", 0), 0u) << lines[0];
}

struct TSpeedCase {
  const char* Name;
  const char* Keys;  // of [MODEL]
  int Move, Jump, Rotate;
  // The order is that of the warnings: move, jump, rotate. An empty list means that nothing may be
  // logged.
  std::vector<std::string> Warned;  // the keys named in the warning log, in order
};

// GoogleTest calls this to show a parameter in its output, so a failing case appears by name and
// not as raw bytes.
void PrintTo(const TSpeedCase& c, std::ostream* os) { *os << c.Name; }

class BotSpeedTest : public BotModelTest, public ::testing::WithParamInterface<TSpeedCase> {};

// A speed that is not positive is replaced by its key's default, with one line naming the
// description and the key; a positive speed, however slow, is kept without a word.
TEST_P(BotSpeedTest, SpeedsThatAreNotPositiveBecomeTheDefault) {
  const TSpeedCase& c = GetParam();
  Build(std::string("[MODEL]\nFileName=bot.smd\n") + c.Keys);
  EXPECT_EQ(FBot->SpeedMove(), c.Move);
  EXPECT_EQ(FBot->SpeedJump(), c.Jump);
  EXPECT_EQ(FBot->SpeedRotate(), c.Rotate);
  const std::vector<std::string> lines = WarningLog::Lines();
  // Must stop the test on a mismatch, because the loop below uses the index of a log line to read
  // Warned.
  ASSERT_EQ(lines.size(), c.Warned.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("model.ini: " + c.Warned[i] + "="), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("not positive"), std::string::npos) << lines[i];
  }
}

// A key that is left out takes 10 without a warning, so LowestIntegerJump logs one line and not
// three. $FFFFFFFF is read as the signed value -1 and so counts as not positive, while "fast" is
// no number at all and falls back to 10 silently.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BotSpeedTest,
    ::testing::Values(
        TSpeedCase{"AllZero", "SpeedMove=0\nSpeedJump=0\nSpeedRotate=0\n", 10, 10, 10,
                   {"SpeedMove", "SpeedJump", "SpeedRotate"}},
        TSpeedCase{"NegativeMove", "SpeedMove=-3\nSpeedJump=4\nSpeedRotate=90\n", 10, 4, 90,
                   {"SpeedMove"}},
        TSpeedCase{"LowestIntegerJump", "SpeedJump=-2147483648\n", 10, 10, 10, {"SpeedJump"}},
        TSpeedCase{"HexMinusOneRotate", "SpeedRotate=$FFFFFFFF\n", 10, 10, 10, {"SpeedRotate"}},
        TSpeedCase{"OneIsKept", "SpeedMove=1\nSpeedJump=1\nSpeedRotate=1\n", 1, 1, 1, {}},
        TSpeedCase{"NotANumberIsTheDefaultSilently", "SpeedMove=fast\n", 10, 10, 10, {}}),
    [](const ::testing::TestParamInfo<TSpeedCase>& info) { return info.param.Name; });

// A robot with a speed of 0 in its description still finishes a move.
TEST_F(BotModelTest, AZeroSpeedRobotStillArrives) {
  // No mesh is named, since the motion belongs to the carrier and works without one.
  Build("[MODEL]\nSpeedMove=0\nSpeedJump=0\nSpeedRotate=0\n");
  FBot->DoCommand(ctMove);
  // At the default 10 cells a second a frame of 0.025 s covers a quarter of a cell, so four frames
  // are enough. The limit of 1000 turns a move that never ends into a failure instead of a hang.
  for (int frame = 0; frame < 1000 && FBot->Busy(); ++frame) FBot->Progress(0.025);
  EXPECT_FALSE(FBot->Busy());
  EXPECT_EQ(FBot->Carrier()->Position, glm::vec3(5, 0, 4));
}

struct TSkippedFileCase {
  const char* Name;
  std::string Description;
  // Written with forward slashes, because the warning is expected to show anims/gone.smd where the
  // description has anims\gone.smd.
  const char* File;    // the file the warning names, relative to models/Bot/
  const char* Reason;  // a part of the reason
};

void PrintTo(const TSkippedFileCase& c, std::ostream* os) { *os << c.Name; }

class BotSkippedFileTest : public BotModelTest,
                           public ::testing::WithParamInterface<TSkippedFileCase> {
 protected:
  void SetUp() override {
    // Ends inside the nodes block, so the reader runs out of lines before the closing "end".
    FBoard.Folder.Write("models/Bot/cut.smd", "version 1\nnodes\n0 \"root\" -1\n");
    // The nodes block is complete here, but no skeleton follows it.
    FBoard.Folder.Write("models/Bot/bones.smd", "version 1\nnodes\n0 \"root\" -1\nend\n");
    // The content is a valid SMD mesh, so it is the file's extension that has it refused.
    FBoard.Folder.Write("models/Bot/bot.glsm", MeshSmd(0.0f, 1.0f));
  }
};

// Each mesh or animation file and each material name that is skipped gives exactly one
// line: the file and why.
TEST_P(BotSkippedFileTest, IsNamedOnceWithItsReason) {
  const TSkippedFileCase& c = GetParam();
  Build(c.Description);
  const std::vector<std::string> lines = WarningLog::Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string file = FBoard.Folder.Path() + "models/Bot/" + c.File;
  EXPECT_EQ(lines[0].rfind(file + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.Reason), std::string::npos) << lines[0];
  // The search starts just behind the leading path, so a second mention of the same path in the
  // reason is found.
  EXPECT_EQ(lines[0].find(file, file.size()), std::string::npos) << "named twice: " << lines[0];
}

// For a material the warning names the description and the section, as the fault lies there and
// not in a mesh file. UnknownTextureLayer also has a layer that is found, Glow, and that one must
// add no line.
INSTANTIATE_TEST_SUITE_P(
    Files, BotSkippedFileTest,
    ::testing::Values(
        TSkippedFileCase{"MissingMesh", "[MODEL]\nFileName=gone.smd\n", "gone.smd", "not found"},
        TSkippedFileCase{"MeshCutShort", "[MODEL]\nFileName=cut.smd\n", "cut.smd", "line "},
        TSkippedFileCase{"MeshWithoutFrames", "[MODEL]\nFileName=bones.smd\n", "bones.smd",
                         "no skeleton frames"},
        TSkippedFileCase{"MeshOfAnotherFormat", "[MODEL]\nFileName=bot.glsm\n", "bot.glsm",
                         "not an SMD file"},
        TSkippedFileCase{"MissingAnimation",
                         "[MODEL]\nFileName=bot.smd\nCountAnimations=1\n"
                         "[ANIMATION1]\nFileName=anims\\gone.smd\n",
                         "anims/gone.smd", "not found"},
        TSkippedFileCase{"UnknownMaterial", "[MODEL]\nFileName=bot.smd\nTexture= Gold \n",
                         "model.ini", "MODEL: no material named \"Gold\""},
        TSkippedFileCase{"UnknownTextureLayer",
                         "[MODEL]\nFileName=bot.smd\nTexture=Metal\nCountTextures=2\n"
                         "[TEXTURE1]\nName=Glow\n[TEXTURE2]\nName=Missing\n",
                         "model.ini", "TEXTURE2: no material named \"Missing\""},
        TSkippedFileCase{"AnimationCutShort",
                         "[MODEL]\nFileName=bot.smd\nCountAnimations=1\n"
                         "[ANIMATION1]\nFileName=cut.smd\n",
                         "cut.smd", "line "}),
    [](const ::testing::TestParamInfo<TSkippedFileCase>& info) { return info.param.Name; });

// The speeds are kept even though the mesh fails. Interval, the animations and the scale are not
// applied: the interval stays at 100 and not 40, the X scale at 1 and not 3.
TEST_F(BotModelTest, MissingMeshKeepsTheSpeedsAndReadsNothingElse) {
  Build("[MODEL]\nFileName=gone.smd\nSpeedMove=7\nSpeedJump=8\nSpeedRotate=9\nInterval=40\n"
        "CountAnimations=1\n[ANIMATION1]\nFileName=anims\\stand.smd\n[SCALE]\nX=3\n");
  EXPECT_EQ(FBot->SpeedMove(), 7);
  EXPECT_EQ(FBot->SpeedJump(), 8);
  EXPECT_EQ(FBot->SpeedRotate(), 9);
  EXPECT_TRUE(Actor().Animations().empty());
  EXPECT_EQ(Actor().Interval, 100);
  EXPECT_EQ(Actor().Scale, glm::vec3(1, 1, 1));
}

// Section 1 is absent and section 2 names a file that does not exist, yet section 3 is still read.
// Skipped sections leave no gap in the list, and the robot starts in "stand" wherever that entry
// lies.
TEST_F(BotModelTest, AbsentAndMissingAnimationSectionsAreSkipped) {
  Build("[MODEL]\nFileName=bot.smd\nCountAnimations=3\n"
        "[ANIMATION2]\nFileName=anims\\missing.smd\nName=walk\n"
        "[ANIMATION3]\nFileName=  anims\\stand.smd  \nName=  Stand \n");
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot", "stand"}));
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
}

TEST_F(BotModelTest, AnimationNamesAreTrimmedAndLowered) {
  Build(kThreeAnimations);
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot", "stand", "move", "jump"}));
}

TEST_F(BotModelTest, SectionsAboveTheCountAreNotRead) {
  std::string description = kThreeAnimations;
  // 17 is the length of "CountAnimations=3". The third section stays in the text, so only the
  // lower count can keep it out.
  description.replace(description.find("CountAnimations=3"), 17, "CountAnimations=2");
  Build(description);
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot", "stand", "move"}));
}

// Without a "Name" the entry keeps the file name as the description wrote it, up to its
// first dot.
TEST_F(BotModelTest, AnEmptyNameKeepsTheWrittenFileName) {
  Build("[MODEL]\nFileName=bot.smd\nCountAnimations=1\n[ANIMATION1]\nFileName=anims\\walk.smd\n");
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot", "anims\\walk"}));
}

TEST_F(BotModelTest, RelativeNamesLeaveTheCurrentFolderAlone) {
  const std::filesystem::path before = std::filesystem::current_path();
  Build(kThreeAnimations);
  EXPECT_EQ(std::filesystem::current_path(), before);
  // The mesh's own entry and the three animations, which shows that the relative names were really
  // found.
  EXPECT_EQ(Actor().Animations().size(), 4u);
}

// Trying every number up to two billion would far exceed the time limit, so the sections must be
// found from those present in the file. Both section numbers lie within their counts and must be
// read.
TEST_F(BotModelTest, HugeCountsReadOnlyTheSectionsThatExist) {
  const auto start = std::chrono::steady_clock::now();
  Build("[MODEL]\nFileName=bot.smd\nCountAnimations=2000000000\nCountTextures=2000000000\n"
        "[ANIMATION1500000000]\nFileName=anims\\jump.smd\nName=jump\n"
        "[TEXTURE1999999999]\nName=Glow\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(AnimationNames(Actor()), (std::vector<std::string>{"bot", "jump"}));
  EXPECT_EQ(Actor().TextureEx, (std::vector<std::string>{"Glow"}));
}

struct THeightCase {
  float MinZ;
  float MaxZ;
  const char* ScaleZ;
  // Half of the scaled Z extent plus 0.02. For Z from -1 to 3 at scale 0.5 that is 4 * 0.5 / 2 +
  // 0.02 = 1.02, and a flat mesh leaves just the 0.02.
  float LocalY;
};

class BotModelHeightTest : public BotModelTest, public ::testing::WithParamInterface<THeightCase> {};

TEST_P(BotModelHeightTest, HalfTheScaledZExtentAboveTheCarrier) {
  const THeightCase c = GetParam();
  // Replaces the fixture's mesh, and must come before Build, which loads it.
  FBoard.Folder.Write("models/Bot/bot.smd", MeshSmd(c.MinZ, c.MaxZ));
  Build(std::string("[MODEL]\nFileName=bot.smd\n[SCALE]\nX=2\nY=2\nZ=") + c.ScaleZ + "\n");
  EXPECT_EQ(Actor().Position, glm::vec3(0.0f, c.LocalY, 0.0f));
  EXPECT_FLOAT_EQ(Actor().Scale.x, 2.0f);
}

// "0,5" must give the same height as "0.5", so a decimal comma is accepted too.
INSTANTIATE_TEST_SUITE_P(Meshes, BotModelHeightTest,
                         ::testing::Values(THeightCase{-1, 3, "0.5", 1.02f},
                                           THeightCase{-1, 3, "0,5", 1.02f},
                                           THeightCase{0, 2, "1", 1.02f},
                                           THeightCase{0, 0, "1", 0.02f}));

// The pitch takes the direction from (0, 0, 1) to (0, 1, 0) and the up axis from (0, 1, 0) to (0,
// 0, -1). The turn about that new up axis then moves the direction to (-1, 0, 0) and leaves up as
// it was. The tolerance allows for rounding in the rotations.
TEST_F(BotModelTest, RotationPitchesThenTurnsThenRolls) {
  Build("[MODEL]\nFileName=bot.smd\n[ROTATION]\nPith=90\nTurn=90\n");
  // The turn is about the up axis that the pitch left: (0, 0, -1).
  EXPECT_NEAR(glm::distance(Actor().Direction(), glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(Actor().Up(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
}

// Of the four layers the second is not in the library and the third has no section. Both are
// dropped, so Shine, the fourth, becomes the second entry.
TEST_F(BotModelTest, MaterialAndTextureLayersComeFromTheLibrary) {
  Build("[MODEL]\nFileName=bot.smd\nTexture= Metal \nCountTextures=4\n"
        "[TEXTURE1]\nName=Glow\n[TEXTURE2]\nName=Missing\n[TEXTURE4]\nName= Shine \n");
  EXPECT_EQ(Actor().MaterialName, "Metal");
  EXPECT_EQ(Actor().TextureEx, (std::vector<std::string>{"Glow", "Shine"}));
  Build("[MODEL]\nFileName=bot.smd\nTexture=metal\n");
  EXPECT_EQ(Actor().MaterialName, "");  // names are matched with their letter case
}

// --- Animation switches of the commands -------------------------------------------------------

class BotAnimationTest : public BotModelTest {
 protected:
  // The base constructor has already written the mesh and animation files, so the robot can be
  // built here.
  BotAnimationTest() { Build(kThreeAnimations); }
};

TEST_F(BotAnimationTest, EachCommandPlaysItsAnimationAndStandsAtTheEnd) {
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
  FBot->DoCommand(ctMove);
  EXPECT_EQ(Actor().CurrentAnimation(), "move");
  while (FBot->Busy()) FBot->Progress(0.025);
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
  FBot->DoCommand(ctJump);
  EXPECT_EQ(Actor().CurrentAnimation(), "jump");
  while (FBot->Busy()) FBot->Progress(0.025);
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
  // A turn has no animation of its own: "stand" goes on, looping, while the robot rotates.
  FBot->DoCommand(ctRotateCW);
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
  EXPECT_EQ(Actor().AnimationMode, TActorAnimationMode::aamLoop);
}

TEST_F(BotAnimationTest, ARefusedMoveKeepsTheAnimationThatPlays) {
  // Column 8 is the last one and the robot faces +X, so the cell ahead is off the board.
  FBot->SetCell(8, 4, 0);
  // Set by hand to differ from both "stand" and "move", so that a switch to either by the refused
  // command would show.
  Actor().SwitchToAnimation("jump");
  FBot->DoCommand(ctMove);  // off the board
  EXPECT_EQ(Actor().CurrentAnimation(), "jump");
  // Starts no motion, but unlike the refused move it does put the robot back to "stand".
  FBot->DoCommand(ctNone);
  EXPECT_EQ(Actor().CurrentAnimation(), "stand");
}

}  // namespace
