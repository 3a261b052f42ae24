// Mouse buttons and the shift state, as the window reports them to the game.
#pragma once

#include <cstdint>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and mouse buttons held during an event.
enum TShiftFlag : uint8_t {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};
using TShiftState = uint8_t;  // a set of TShiftFlag
