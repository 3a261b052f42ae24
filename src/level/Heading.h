// Heading codes: 1 to 4 name the scene directions (1, 0, 0), (0, 0, 1), (-1, 0, 0) and
// (0, 0, -1), that is one cell ahead along +X, +Y, -X, -Y of the board. A clockwise
// quarter turn steps the code 1 -> 2 -> 3 -> 4 -> 1. The board, the robot and the level
// tools all read headings through this one table.
#pragma once

#include <glm/glm.hpp>

struct THeadingStep {
  int DX;
  int DY;
};

bool IsHeadingCode(int Code);
// The scene direction of a code; Unchanged for a code outside 1..4.
glm::vec3 HeadingVector(int Code, const glm::vec3& Unchanged);
// The board step ahead of a code. Precondition: IsHeadingCode(Code).
THeadingStep HeadingStep(int Code);
// The code of an axis heading; 0 for any other vector.
int HeadingCodeOf(const glm::vec3& Heading);
// The code after a quarter turn. Precondition: IsHeadingCode(Code).
int TurnedHeading(int Code, bool Clockwise);
