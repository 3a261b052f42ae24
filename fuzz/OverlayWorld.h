// What the fuzz targets of the screen's layouts (the panel, the menu) build once per
// process: the program folder, a scene with the overlay dummy "dcInterface" that a layout
// hangs in, and the material library. A layout shares a picture already in the library by
// its name, as the game's do, so the pictures are decoded once, not once per input.
#pragma once

#include "FuzzFolder.h"

#include "engine/materials/GLMaterial.h"
#include "engine/scene/GLScene.h"

namespace fuzzing {

struct TOverlayWorld {
  explicit TOverlayWorld(const char* prefix) : Folder(prefix) {
    Overlay = Scene.Objects().AddNewChild<TGLDummyCube>();
    Overlay->Name = "dcInterface";
  }
  TFuzzFolder Folder;
  TGLScene Scene;
  TGLDummyCube* Overlay = nullptr;  // owned by the scene; empty between two inputs
  TGLMaterialLibrary Library;
};

}  // namespace fuzzing
