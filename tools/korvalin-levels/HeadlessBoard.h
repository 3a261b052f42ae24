// The game's board, and for runs its robot, with no window: a scene holding what the main
// window gives them ("dcBlocks", "dcLights", "Sky") and a library with the built-in
// materials, and with a robot also the texture catalogue's, as the game has them when it
// builds its robot. The board knows the shipped panel's slots, as the game's does. A load
// puts the robot, when there is one, on the level's start, as the game's controller does.
#pragma once

#include "bot/uBot.h"
#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/uLevel.h"

#include <memory>
#include <string>
#include <vector>

class THeadlessBoard {
 public:
  // ModelFileName names the robot's description; empty gives a board without a robot. The
  // catalogue is the one of the program folder that holds the description
  // (models/Bot/model.ini beside textures/textures.ini).
  explicit THeadlessBoard(const std::string& ModelFileName = "");
  ~THeadlessBoard();
  THeadlessBoard(const THeadlessBoard&) = delete;
  THeadlessBoard& operator=(const THeadlessBoard&) = delete;

  void Load(const std::string& FileName);

  TLevel& Board() { return *FLevel; }
  const TLevel& Board() const { return *FLevel; }
  TBot* Robot() const { return FBot.get(); }  // nullptr without a description

  // The lamps' cells and whether each is lit, in the board's lamp order.
  std::vector<TBoardCell> LampCells() const;
  std::vector<bool> LampsLit() const;

 private:
  TGLScene FScene;
  TGLMaterialLibrary FMaterials;
  TGLDummyCube* FdcLights = nullptr;  // not owned
  std::unique_ptr<TLevel> FLevel;
  std::unique_ptr<TBot> FBot;
};
