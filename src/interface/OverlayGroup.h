// Screen objects that exist only while they are shown (the level select, the hint's
// numbers) hang in a group of the overlay "dcInterface" made when needed and freed after,
// so the overlay keeps the children the main window gave it the rest of the time.
#pragma once

#include <string>

class TGLScene;
class TGLDummyCube;

// A new group in the overlay (the scene's root without one), put before the pointer
// "Cursor" so that the pointer stays drawn over it. The caller frees it.
TGLDummyCube* AddOverlayGroup(TGLScene& Scene, const std::string& Name);
