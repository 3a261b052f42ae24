// A board with no window, built from a level file's text by the game's own reader: what
// the editor reads a file through and what its proof searches. It holds what the main
// window gives a board ("dcBlocks", "dcLights", "Sky" and the lamp materials) and knows
// the panel's slots, as the game's board does.
#pragma once

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"
#include "level/ProgramLimits.h"
#include "level/uLevel.h"

#include <memory>
#include <string>

class TTextBoard {
 public:
  explicit TTextBoard(const TProgramLimits& Panel);
  ~TTextBoard();
  TTextBoard(const TTextBoard&) = delete;
  TTextBoard& operator=(const TTextBoard&) = delete;

  // As TLevel::LoadFromFile: false (and the board's LoadError) for a text that can't be played.
  bool Load(const std::string& Text) { return FLevel->LoadFromText(Text); }
  const TLevel& Board() const { return *FLevel; }

 private:
  TGLScene FScene;
  TGLMaterialLibrary FMaterials;
  std::unique_ptr<TLevel> FLevel;
};
