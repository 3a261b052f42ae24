// Which board cell lies under a pixel of the 3D view: the ray from the camera through the
// pixel is followed to the first stack it meets, its top or a side (a cell without blocks
// is its patch of ground), so a click lands on the stack the player sees there.
#pragma once

#include "level/uLevel.h"

#include <optional>

class TGLCamera;

// X, Y are view pixels (kViewWidth x kViewHeight, Y down). Nothing when the ray meets no
// cell of the board.
std::optional<TBoardCell> CellAtPixel(const TGLCamera& Camera, const TLevel& Board, int X, int Y);
