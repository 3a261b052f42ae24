// The texture catalogue: block materials, skies, see-through TGA blocks and "textures.ini".
#pragma once

#include <string>

// Writes data/textures/textures.ini and its pictures (never robot.png, which another tool
// makes); with a preview folder also a sheet of the blocks and skies.
void MakeTextureArt(const std::string& dataFolder, const std::string& previewFolder);
