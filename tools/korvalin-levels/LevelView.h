// Whether a level shows the learner what they need as play starts: the board seen by the
// play camera (where the game puts it when play starts, with the main window's projection
// on its 916 x 625 view), with the screen's text lines and the panel over it. The robot on
// its start cell (its middle, its feet and its head) must be on the screen, and so must the
// middle half of every lamp, which must not lie under the texts or the panel either. A
// thing is hidden behind a stack when its middle is, or most of its points are.
#pragma once

#include "level/uLevel.h"

#include <string>
#include <vector>

class TIniFile;

// A rectangle of the view in pixels, origin at the top left, Y down.
struct TScreenArea {
  const char* Name;
  float Left, Top, Right, Bottom;
  bool Holds(float X, float Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
};

// The areas the game covers with its texts and its panel, the panel as the layout file
// (gui\interface.ini) places it.
std::vector<TScreenArea> CoveredAreas(const TIniFile& Layout);

struct TLevelView {
  std::vector<std::string> Problems;  // what is out of view, hidden or covered
  bool InView() const { return Problems.empty(); }
};

TLevelView CheckLevelView(const TLevel& Board, const std::vector<TScreenArea>& Covered);
