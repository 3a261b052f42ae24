// The texture catalogue: "textures.ini" in the textures folder lists picture files that
// become named materials of the material library at start.
#pragma once

#include "engine/materials/GLMaterial.h"

#include <string>

// Adds a material for every usable entry TEXTURE1 .. TEXTUREn (n = "Count" of GENERAL) of
// folder + "textures.ini"; folder ends with a separator. Entries with a missing or
// undecodable file, an empty name or a name the library already holds are skipped, each
// with a line in the warning log. File names are matched without regard to letter case.
// False when there is no catalogue (nothing is done then).
bool LoadTextures(const std::string& folder, TGLMaterialLibrary& lib);
