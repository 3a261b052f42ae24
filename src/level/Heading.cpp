/*
 * Pairs each heading code's scene vector with its board step, scene Z being board Y. HeadingVector
 * accepts any code, while HeadingStep and TurnedHeading need one in range.
 */
#include "level/Heading.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace {

struct THeading {
  glm::vec3 Vector;
  THeadingStep Step;
};

// Row order is code order, which HeadingCodeOf repeats by hand and TurnedHeading steps through.
constexpr std::array<THeading, 4> kHeadings = {{
    {{1.0f, 0.0f, 0.0f}, {1, 0}},
    {{0.0f, 0.0f, 1.0f}, {0, 1}},
    {{-1.0f, 0.0f, 0.0f}, {-1, 0}},
    {{0.0f, 0.0f, -1.0f}, {0, -1}},
}};

const THeading& HeadingOf(int Code) {
  assert(IsHeadingCode(Code));
  return kHeadings[static_cast<size_t>(Code - 1)];
}

}  // namespace

bool IsHeadingCode(int Code) { return Code >= 1 && Code <= 4; }

glm::vec3 HeadingVector(int Code, const glm::vec3& Unchanged) {
  return IsHeadingCode(Code) ? HeadingOf(Code).Vector : Unchanged;
}

THeadingStep HeadingStep(int Code) { return HeadingOf(Code).Step; }

// Half a unit decides, so that a heading a turn left a hair off the axis still counts.
int HeadingCodeOf(const glm::vec3& Heading) {
  if (Heading.x > 0.5f) return 1;
  if (Heading.z > 0.5f) return 2;
  if (Heading.x < -0.5f) return 3;
  if (Heading.z < -0.5f) return 4;
  return 0;
}

int TurnedHeading(int Code, bool Clockwise) {
  assert(IsHeadingCode(Code));
  // Adding 3 turns back by one without a negative operand for %: code 1 gives (0 + 3) % 4 + 1 = 4.
  return (Code - 1 + (Clockwise ? 1 : 3)) % 4 + 1;
}
