// The game's icon for the desktop's menus: a stack of blocks with a lit lamp on a rounded
// sky tile, as PNG files at the sizes the icon theme asks for and as SVG. The small sizes
// have a simpler design of their own that still reads at 16 pixels.
#pragma once

#include <string>

// Writes korvalin3d_<size>.png for every icon size (16 to 256) and korvalin3d.svg into
// folder.
void MakeIconArt(const std::string& folder);
