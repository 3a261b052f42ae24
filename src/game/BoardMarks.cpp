#include "game/BoardMarks.h"

#include "bot/uBot.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/uLevel.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace {

// Opaque and drawn over everything, so that neither the robot nor a block ever hides
// them: a dark arrow reads on the concrete and on either lamp colour; the cross is red.
struct TMarkLook {
  const char* Name;
  glm::vec4 Color;
};
const TMarkLook kArrowLook{"HeadingMark", {0.06f, 0.07f, 0.12f, 1.0f}};
const TMarkLook kRefusedLook{"RefusedMark", {0.9f, 0.08f, 0.08f, 1.0f}};

void AddMarkMaterial(TGLMaterialLibrary* library, const TMarkLook& look) {
  if (!library || library->Find(look.Name)) return;
  TGLLibMaterial& material = library->Add(look.Name);
  material.Color = look.Color;
  material.NoLighting = true;
  material.OnTop = true;
}

// Just above a lamp (0.01 over its stack), so that the marks read over it.
constexpr float kArrowLift = 0.03f;
constexpr float kRefusedLift = 0.04f;
constexpr float kBarThickness = 0.01f;

// A flat bar lying on the board along the parent's +Z, centred at (x, z), turned by
// degrees about the vertical.
void AddBar(TGLDummyCube& parent, TGLMaterialLibrary* library, const TMarkLook& look, float x,
            float z, float width, float length, float degrees) {
  auto* bar = parent.AddNewChild<TGLCube>();
  bar->CubeWidth = width;
  bar->CubeHeight = kBarThickness;
  bar->CubeDepth = length;
  bar->Position = glm::vec3(x, 0.0f, z);
  bar->Turn(degrees);
  bar->MaterialLibrary = library;
  bar->MaterialName = look.Name;
}

}  // namespace

TBoardMarks::TBoardMarks(TGLMaterialLibrary* MaterialLibrary, TBot& Robot, const TLevel& Board)
    : FMaterialLibrary(MaterialLibrary), FRobot(Robot), FBoard(Board) {
  BuildArrow();
  BuildRefused();
}

TBoardMarks::~TBoardMarks() {
  FArrow->Parent()->FreeChild(FArrow);
  FRefused->Parent()->FreeChild(FRefused);
}

// The carrier's +Z is the robot's heading: a shaft from behind the robot's feet to the
// front edge of its cell, and a head of two barbs meeting at the tip.
void TBoardMarks::BuildArrow() {
  FArrow = FRobot.Carrier()->AddNewChild<TGLDummyCube>();
  FArrow->Name = "dcHeading";
  FArrow->Position = glm::vec3(0.0f, kArrowLift, 0.0f);
  AddBar(*FArrow, FMaterialLibrary, kArrowLook, 0.0f, 0.07f, 0.07f, 0.62f, 0.0f);
  AddBar(*FArrow, FMaterialLibrary, kArrowLook, 0.085f, 0.3f, 0.07f, 0.26f, 45.0f);
  AddBar(*FArrow, FMaterialLibrary, kArrowLook, -0.085f, 0.3f, 0.07f, 0.26f, -45.0f);
}

// The cross rides on the carrier too, so that the scene's own groups stay as they are; it
// is kept in place on the board while the robot moves (see PlaceRefused).
void TBoardMarks::BuildRefused() {
  FRefused = FRobot.Carrier()->AddNewChild<TGLDummyCube>();
  FRefused->Name = "dcRefused";
  FRefused->Visible = false;
  AddBar(*FRefused, FMaterialLibrary, kRefusedLook, 0.0f, 0.0f, 0.12f, 0.75f, 45.0f);
  AddBar(*FRefused, FMaterialLibrary, kRefusedLook, 0.0f, 0.0f, 0.12f, 0.75f, -45.0f);
}

void TBoardMarks::ShowRefused(int X, int Y) {
  FRefusedAt = glm::vec3(static_cast<float>(X),
                         static_cast<float>(FBoard.GetHeight(X, Y) * 0.5) + kRefusedLift,
                         static_cast<float>(Y));
  PlaceRefused();
  FRefused->Visible = true;
  FRefusedTimeLeft = RefusedSeconds;
}

// The carrier's moves and turns undone: the cross stays on its cell, its bars along the
// board's diagonals.
void TBoardMarks::PlaceRefused() {
  const glm::mat4 toCarrier = glm::inverse(FRobot.Carrier()->AbsoluteMatrix());
  FRefused->Position = glm::vec3(toCarrier * glm::vec4(FRefusedAt, 1.0f));
  FRefused->SetDirection(glm::vec3(toCarrier * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
}

void TBoardMarks::HideRefused() {
  FRefused->Visible = false;
  FRefusedTimeLeft = 0.0;
}

// The marks' materials join the library at the first frame, so that the library holds
// just what the window and the catalogue put in it when the game starts.
void TBoardMarks::Progress(double DeltaTime) {
  if (!FMaterialsAdded) {
    AddMarkMaterial(FMaterialLibrary, kArrowLook);
    AddMarkMaterial(FMaterialLibrary, kRefusedLook);
    FMaterialsAdded = true;
  }
  if (FRefusedTimeLeft <= 0.0) return;
  FRefusedTimeLeft -= DeltaTime;
  if (FRefusedTimeLeft <= 0.0)
    HideRefused();
  else
    PlaceRefused();
}

bool TBoardMarks::RefusedShown() const { return FRefused->Visible; }
