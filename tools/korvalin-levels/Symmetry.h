// A level's board in one form for all its mirror images, quarter turns and shifts: the
// stacks and the lamps, turned and mirrored each of the eight ways of the square and moved
// to the board's corner, the least of the eight taken. Two levels whose forms are equal
// play the same board, whatever their start and slot limits.
#pragma once

#include "level/uLevel.h"

#include <array>
#include <compare>
#include <vector>

struct TBoardShape {
  // (X, Y, height, lamp 0 or 1) of every cell with blocks or a lamp, in order.
  std::vector<std::array<int, 4>> Cells;
  auto operator<=>(const TBoardShape&) const = default;
};

TBoardShape CanonicalShape(const TLevel& Board);
