/*
 * Reduces a board to a form that its mirror images, quarter turns and shifts share. ShapeOf lists
 * the occupied cells under one of the eight transforms, shifted and sorted, and CanonicalShape
 * keeps the least of the eight lists.
 */
#include "Symmetry.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kSize = TLevel::kBoardSize;

// The eight ways of the square: Way % 4 quarter turns, then for ways 4 to 7 a mirror.
TBoardCell Transformed(TBoardCell cell, int way) {
  // One turn takes (1, 1) to (1, kSize), the next to (kSize, kSize).
  for (int turn = 0; turn < way % 4; ++turn) cell = {cell.Y, kSize + 1 - cell.X};
  if (way >= 4) cell.X = kSize + 1 - cell.X;
  return cell;
}

TBoardShape ShapeOf(const TLevel& board, const std::vector<TBoardCell>& lamps, int way) {
  TBoardShape shape;
  for (int x = 1; x <= kSize; ++x)
    for (int y = 1; y <= kSize; ++y) {
      const int height = board.GetHeight(x, y);
      const bool lamp = std::find(lamps.begin(), lamps.end(), TBoardCell{x, y}) != lamps.end();
      if (height == 0 && !lamp) continue;
      const TBoardCell to = Transformed({x, y}, way);
      shape.Cells.push_back({to.X, to.Y, height, lamp ? 1 : 0});
    }
  int lowestX = INT_MAX, lowestY = INT_MAX;
  for (const auto& cell : shape.Cells) {
    lowestX = std::min(lowestX, cell[0]);
    lowestY = std::min(lowestY, cell[1]);
  }
  for (auto& cell : shape.Cells) {
    cell[0] -= lowestX;
    cell[1] -= lowestY;
  }
  // The transform changes the order in which cells are met; without sorting, equal boards could
  // compare unequal.
  std::sort(shape.Cells.begin(), shape.Cells.end());
  return shape;
}

}  // namespace

TBoardShape CanonicalShape(const TLevel& Board) {
  const std::vector<TBoardCell> lamps = Board.LampCells();
  TBoardShape least = ShapeOf(Board, lamps, 0);
  for (int way = 1; way < 8; ++way) least = std::min(least, ShapeOf(Board, lamps, way));
  return least;
}
