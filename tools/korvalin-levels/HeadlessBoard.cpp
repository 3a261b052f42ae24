#include "HeadlessBoard.h"

namespace {

template <class T>
T* AddNamed(TGLScene& scene, const char* name) {
  T* object = scene.Objects().AddNewChild<T>();
  object->Name = name;
  return object;
}

}  // namespace

THeadlessBoard::THeadlessBoard(const std::string& ModelFileName)
    : FOuterLevel(Level), FOuterBot(Bot) {
  AddNamed<TGLDummyCube>(FScene, "dcBlocks")->Position.y = -0.25f;
  FdcLights = AddNamed<TGLDummyCube>(FScene, "dcLights");
  AddNamed<TGLSphere>(FScene, "Sky");
  AddBuiltInMaterials(FMaterials, nullptr, nullptr, nullptr);
  FLevel = std::make_unique<TLevel>(&FScene, &FMaterials);
  Level = FLevel.get();
  if (!ModelFileName.empty()) {
    FBot = std::make_unique<TBot>(&FScene, &FMaterials, ModelFileName, *FLevel);
    Bot = FBot.get();
  } else {
    Bot = nullptr;  // a load must not reset a robot of another board
  }
}

THeadlessBoard::~THeadlessBoard() {
  Level = FOuterLevel;
  Bot = FOuterBot;
}

std::vector<TBoardCell> THeadlessBoard::LampCells() const { return FLevel->LampCells(); }

// Off is the one name the completion test looks for; any other name counts as lit.
std::vector<bool> THeadlessBoard::LampsLit() const {
  std::vector<bool> lit;
  for (int i = 0; i < FdcLights->Count(); ++i)
    lit.push_back(FdcLights->Children(i)->MaterialName != "LightOff");
  return lit;
}
