#include "interface/HintDisplay.h"

#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"
#include "interface/HudLines.h"
#include "interface/OverlayGroup.h"
#include "platform/Text.h"

namespace {

// Marks lie just above the lamps (0.01 over the stack) so both read from above; the
// later marks lie higher, so where the way crosses itself the later step shows.
constexpr float kMarkLift = 0.02f;
constexpr float kMarkStepLift = 0.001f;
constexpr float kMarkSize = 0.45f;
constexpr const char* kMarkMaterial = "Area_yellow";
// The numbers stand a little above the board, placed by their top left corner so that
// one or two digits sit about centred over the lamp.
constexpr int kNumberPixelHeight = 20;
constexpr float kNumberLift = 0.3f;
constexpr float kNumberHalfWidth = 6.0f;
const glm::vec4 kNumberColor{1.0f, 0.95f, 0.2f, 1.0f};

float StackTop(const TLevel& Board, TBoardCell Cell) {
  return static_cast<float>(Board.GetHeight(Cell)) * 0.5f;
}

}  // namespace

THintDisplay::THintDisplay(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary)
    : FScene(Scene),
      FMaterialLibrary(MaterialLibrary),
      FFont("Tahoma", kNumberPixelHeight, true, {{'0', '9'}}) {}

THintDisplay::~THintDisplay() { Hide(); }

void THintDisplay::Show(const std::vector<TPathStep>& Path, const TLevel& Board) {
  Hide();
  FdcMarks = FScene->Objects().AddNewChild<TGLDummyCube>();
  FdcMarks->Name = "dcHint";
  FdcNumbers = AddOverlayGroup(*FScene, "dcHintNumbers");
  for (size_t i = 0; i < Path.size(); ++i) {
    const float top = StackTop(Board, Path[i].Cell);
    AddMark(Path[i].Cell, top, static_cast<int>(i));
    if (Path[i].LampOrder > 0) AddNumber(Path[i].Cell, top, Path[i].LampOrder);
  }
}

void THintDisplay::ShowNumbers(const std::vector<TPathStep>& Lamps, const TLevel& Board) {
  Hide();
  if (Lamps.empty()) return;
  FdcNumbers = AddOverlayGroup(*FScene, "dcLampNumbers");
  for (const TPathStep& lamp : Lamps) AddNumber(lamp.Cell, StackTop(Board, lamp.Cell), lamp.LampOrder);
}

void THintDisplay::Hide() {
  if (FdcNumbers) FdcNumbers->Parent()->FreeChild(FdcNumbers);
  if (FdcMarks) FdcMarks->Parent()->FreeChild(FdcMarks);
  FdcNumbers = nullptr;
  FdcMarks = nullptr;
  FNumberPlaces.clear();
}

bool THintDisplay::Visible() const { return FdcMarks != nullptr; }

void THintDisplay::AddMark(TBoardCell Cell, float Height, int Index) {
  auto* mark = FdcMarks->AddNewChild<TGLPlane>();
  mark->SetPitchAngle(90.0f);  // lying flat, facing up, as the lamps do
  mark->Width = kMarkSize;
  mark->Height = kMarkSize;
  mark->MaterialLibrary = FMaterialLibrary;
  mark->MaterialName = kMarkMaterial;
  mark->Position = {static_cast<float>(Cell.X), Height + kMarkLift + kMarkStepLift * Index,
                    static_cast<float>(Cell.Y)};
}

void THintDisplay::AddNumber(TBoardCell Cell, float Height, int Order) {
  auto* number = FdcNumbers->AddNewChild<TGLHUDText>();
  number->BitmapFont = &FFont;
  number->ModulateColor = kNumberColor;
  number->OutlineColor = THudLines::OutlineColor;
  number->Text = Format("%d", Order);
  FNumberPlaces.push_back({static_cast<float>(Cell.X), Height + kNumberLift,
                           static_cast<float>(Cell.Y)});
}

void THintDisplay::PlaceNumbers(const TGLCamera& Camera) {
  if (!FdcNumbers) return;
  const glm::mat4 toClip = Camera.ProjectionMatrix(kViewWidth, kViewHeight) * Camera.ViewMatrix();
  for (int i = 0; i < FdcNumbers->Count(); ++i) {
    auto* number = static_cast<TGLHUDText*>(FdcNumbers->Children(i));
    const std::optional<glm::vec2> at = ViewPixelOf(toClip, FNumberPlaces[static_cast<size_t>(i)]);
    number->Visible = at.has_value();  // behind the camera: not drawn
    if (!at) continue;
    number->Position = {at->x - kNumberHalfWidth, at->y - kNumberPixelHeight / 2.0f, 0.0f};
  }
}
