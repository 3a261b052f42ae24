/*
 * Builds the named scene objects and lamp materials first, then the level over them, and gives it
 * the panel's slots for main and both functions.
 */
#include "editor/TextBoard.h"

TTextBoard::TTextBoard(const TProgramLimits& Panel) {
  FScene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcBlocks";
  FScene.Objects().AddNewChild<TGLDummyCube>()->Name = "dcLights";
  FScene.Objects().AddNewChild<TGLSphere>()->Name = "Sky";
  FMaterials.Add("LightOff");
  FMaterials.Add("LightOn");
  FLevel = std::make_unique<TLevel>(&FScene, &FMaterials);
  FLevel->SetPanelSlots({Panel[paMain], Panel[paFunction1], Panel[paFunction2]});
}

TTextBoard::~TTextBoard() = default;
