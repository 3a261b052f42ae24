// The game's icon for the desktop's menus: a stack of blocks with a lit lamp on a rounded
// sky tile, as PNG files at the sizes the icon theme asks for.
#pragma once

#include <string>

// Writes korvalin3d_<size>.png for every icon size into folder.
void MakeIconArt(const std::string& folder);
