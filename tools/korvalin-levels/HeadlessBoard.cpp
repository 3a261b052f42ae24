/*
 * Sets up a level's board in memory, so that levels can be loaded and run without a window. The
 * constructor fills the scene and the materials before it creates the board, and the board before
 * the optional robot, since each is built on the ones before it. Load then brings both to a new
 * level.
 */
#include "HeadlessBoard.h"

#include "level/ProgramLimits.h"
#include "resources/uTextures.h"

#include <filesystem>

namespace {

std::string CatalogueFolderOf(const std::string& modelFileName) {
  // Three steps up from the description: "game/models/Bot/model.ini" leads to "game", and so to
  // "game/textures/".
  const std::filesystem::path programFolder =
      std::filesystem::path(modelFileName).parent_path().parent_path().parent_path();
  return (programFolder / "textures").string() + "/";
}

template <class T>
T* AddNamed(TGLScene& scene, const char* name) {
  T* object = scene.Objects().AddNewChild<T>();
  object->Name = name;
  return object;
}

}  // namespace

THeadlessBoard::THeadlessBoard(const std::string& ModelFileName) {
  AddNamed<TGLDummyCube>(FScene, "dcBlocks")->Position.y = -0.25f;
  FdcLights = AddNamed<TGLDummyCube>(FScene, "dcLights");
  AddNamed<TGLSphere>(FScene, "Sky");
  AddBuiltInMaterials(FMaterials, nullptr, nullptr, nullptr);
  FLevel = std::make_unique<TLevel>(&FScene, &FMaterials);
  const TProgramLimits panel = PanelSlots();
  FLevel->SetPanelSlots({panel[paMain], panel[paFunction1], panel[paFunction2]});
  if (ModelFileName.empty()) return;
  LoadTextures(CatalogueFolderOf(ModelFileName), FMaterials);
  FBot = std::make_unique<TBot>(&FScene, &FMaterials, ModelFileName, *FLevel);
}

// Members are destroyed in reverse order of declaration, so the robot goes before the board,
// materials and scene it was given.
THeadlessBoard::~THeadlessBoard() = default;

void THeadlessBoard::Load(const std::string& FileName) {
  FLevel->LoadFromFile(FileName);
  if (FBot) FBot->ResetToStart();
}

std::vector<TBoardCell> THeadlessBoard::LampCells() const { return FLevel->LampCells(); }

// Off is the one name the completion test looks for; any other name counts as lit.
std::vector<bool> THeadlessBoard::LampsLit() const {
  std::vector<bool> lit;
  for (int i = 0; i < FdcLights->Count(); ++i)
    lit.push_back(FdcLights->Children(i)->MaterialName != "LightOff");
  return lit;
}
