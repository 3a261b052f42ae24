// Fuzzes the level file: the input is loaded by the board into a scene like the main
// window's, then the board is asked about every cell, every lamp is switched on, and the
// robot runs a short fixed program on it. The heights must match the blocks drawn and stay
// within a stack's limit; a board whose lamps were all switched on reports them all on.
#include "FuzzFolder.h"

#include "bot/uBot.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/uLevel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzzing::Check;

// The robot's description without a mesh: only its speeds, so that it moves.
constexpr std::string_view kModel = "[MODEL]\nSpeedMove=2\nSpeedJump=4\nSpeedRotate=180\n";

// Every command the robot carries out, turns both ways, a few moves and jumps.
constexpr TCommandType kProgram[] = {ctMove, ctJump, ctRotateCW, ctMove, ctLight, ctJump,
                                     ctRotateCCW, ctRotateCCW, ctMove, ctJump, ctLight};
constexpr double kFrame = 0.05;
// A refused jump beside the highest stack rises and falls about 500 frames.
constexpr int kMaxFramesPerCommand = 1000;

struct TBoardScene {
  TBoardScene() {
    auto* blocks = Scene.Objects().AddNewChild<TGLDummyCube>();
    blocks->Name = "dcBlocks";
    blocks->Position.y = -0.25f;
    Blocks = blocks;
    Scene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcLights";
    Scene.Objects().AddNewChild<TGLSphere>()->Name = "Sky";
    Materials.Add("LightOff");
    Materials.Add("LightOn");
  }
  TGLScene Scene;
  TGLMaterialLibrary Materials;
  TGLDummyCube* Blocks = nullptr;  // not owned
};

void CheckHeights(const TLevel& board, const TGLDummyCube& blocks) {
  int onBoard = 0;
  for (int x = 0; x <= TLevel::kBoardSize + 1; ++x)
    for (int y = 0; y <= TLevel::kBoardSize + 1; ++y) {
      const int h = board.GetHeight(x, y);
      Check(h >= 0 && h <= TLevel::kMaxStackHeight);
      Check(TLevel::InBoard(x, y) || h == 0);
      onBoard += h;
      // Moves and jumps lead onto the board only: level, or one up, or down.
      Check(!board.CanMove(x, y, x + 1, y) ||
            (TLevel::InBoard(x + 1, y) && board.GetHeight(x + 1, y) == h));
      Check(!board.CanJump(x, y, x, y - 1) ||
            (TLevel::InBoard(x, y - 1) && board.GetHeight(x, y - 1) - h <= 1));
    }
  Check(onBoard == blocks.Count());  // off-board sections add no blocks
  Check(TLevel::InBoard(board.StartPos.X, board.StartPos.Y));
}

void LightEveryLamp(TLevel& board, TGLScene& scene) {
  auto* lamps = static_cast<TGLDummyCube*>(scene.FindSceneObject("dcLights"));
  // By the cells the file named: far beside the board a lamp's float position may stand
  // for its neighbour's cell.
  const std::vector<TBoardCell> cells = board.LampCells();
  Check(static_cast<int>(cells.size()) == lamps->Count());
  for (int i = 0; i < lamps->Count(); ++i) {
    const TBoardCell cell = cells[static_cast<size_t>(i)];
    if (lamps->Children(i)->MaterialName == "LightOff") board.ToggleLight(cell.X, cell.Y);
  }
  Check(board.AllLightsOn() == (lamps->Count() > 0));
  board.ResetLights();
  Check(!board.AllLightsOn());
}

void RunRobot(TBot& robot) {
  robot.ResetToStart();
  for (TCommandType command : kProgram) {
    robot.DoCommand(command);
    for (int frame = 0; robot.Busy() && frame < kMaxFramesPerCommand; ++frame)
      robot.Progress(kFrame);
    Check(!robot.Busy());  // every command ends at these speeds
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once per process, as the game makes them once: the scene, the board and the robot.
  // Each input is loaded into the board, which replaces the last input's level whole.
  static const fuzzing::TFuzzFolder folder("fuzz_level");
  static const std::string model = folder.Write("models/Bot/model.ini", kModel);
  static TBoardScene scene;
  static TLevel board(&scene.Scene, &scene.Materials);
  static TBot robot(&scene.Scene, &scene.Materials, model, board);
  const std::string file = folder.Write("levels/Level01.level", data, size);

  board.LoadFromFile(file);
  robot.ResetToStart();
  CheckHeights(board, *scene.Blocks);
  LightEveryLamp(board, scene.Scene);
  RunRobot(robot);
  board.LoadFromFile(file);  // a reload replaces the board
  robot.ResetToStart();
  CheckHeights(board, *scene.Blocks);
  return 0;
}
