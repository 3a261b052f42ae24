// The main menu: its item pictures (normal, hover, pressed) and "gui/menu.ini".
#pragma once

#include <string>

// Writes data/gui/menu.ini and data/gui/menu/*.png; with a preview folder also a mock-up
// of the menu over a stand-in scene.
void MakeMenuArt(const std::string& dataFolder, const std::string& previewFolder);
