// Fuzzes the robot's model description: the input is written as models\Bot\model.ini
// beside a small valid mesh and animation, and the robot is built from it on an empty
// board. Then the robot turns and walks a few frames and its animation is advanced, so
// that speeds, intervals, scale and rotation from the file are all used.
#include "FuzzFolder.h"

#include "bot/uBot.h"
#include "engine/actor/GLActor.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/uLevel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using fuzzing::Check;

// Frames per command: the robot need not finish at the file's speeds, only stay sound.
constexpr int kFrames = 20;
constexpr double kFrame = 0.05;
constexpr TCommandType kProgram[] = {ctRotateCW, ctMove, ctJump, ctRotateCCW, ctLight};

// Made once per process: the scene and the empty board the robots stand on. Each robot
// frees its own scene objects.
struct TRobotWorld {
  TRobotWorld() {
    Scene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcBlocks";
    Scene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcLights";
    Library.Add("Robot");
    Library.Add("Metal");
    Board = std::make_unique<TLevel>(&Scene, &Library);
    Objects = Scene.Objects().Count();
  }
  TGLScene Scene;
  TGLMaterialLibrary Library;
  std::unique_ptr<TLevel> Board;
  int Objects = 0;  // the scene's top objects without a robot
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::TFuzzFolder folder("fuzz_model");
  static const bool files = [] {
    for (const char* name : {"bot.smd", "stand.smd", "move.smd", "jump.smd", "anims/walk.smd"})
      folder.Write(std::string("models/Bot/") + name, fuzzing::kTinySmd);
    return true;
  }();
  (void)files;
  const std::string description = folder.Write("models/Bot/model.ini", data, size);

  static TRobotWorld world;
  Check(world.Scene.Objects().Count() == world.Objects);  // the last robot took its own
  TBot robot(&world.Scene, &world.Library, description, *world.Board);
  robot.ResetToStart();
  for (TCommandType command : kProgram) {
    robot.DoCommand(command);
    for (int frame = 0; frame < kFrames; ++frame) {
      robot.Progress(kFrame);
      world.Scene.Progress(kFrame);
      robot.Actor()->SkinnedVertices();
    }
    robot.ResetToStart();  // drops a command the file's speeds left unfinished
    Check(!robot.Busy());
  }
  return 0;
}
