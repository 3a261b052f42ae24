// The programming panel: its command icons, interface buttons and "gui/interface.ini".
#pragma once

#include <string>

// Writes data/gui/interface.ini and data/gui/interface/*.png; with a preview folder also a
// mock-up of the panel over a stand-in scene and an enlarged sheet of the icons.
void MakePanelArt(const std::string& dataFolder, const std::string& previewFolder);
