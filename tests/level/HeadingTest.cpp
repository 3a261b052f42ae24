/*
 * Checks one table of the four heading codes in both directions, code to vector and back, along
 * with the cell step and the quarter turns, then checks what codes and vectors outside that table
 * give.
 */
#include "level/Heading.h"

#include <gtest/gtest.h>

namespace {

struct THeadingCase {
  int Code;
  glm::vec3 Vector;
  THeadingStep Step;
  int Clockwise;
  int CounterClockwise;
};

// The board's +Y is the scene's +Z: a step ahead must agree with the vector the robot faces.
const THeadingCase kCases[] = {
    {1, {1, 0, 0}, {1, 0}, 2, 4},
    {2, {0, 0, 1}, {0, 1}, 3, 1},
    {3, {-1, 0, 0}, {-1, 0}, 4, 2},
    {4, {0, 0, -1}, {0, -1}, 1, 3},
};

TEST(Heading, CodesVectorsStepsAndTurnsAgree) {
  for (const THeadingCase& c : kCases) {
    SCOPED_TRACE(c.Code);
    EXPECT_TRUE(IsHeadingCode(c.Code));
    // The second argument is the heading kept for an unknown code. A zero vector here makes a
    // wrong fallback visible.
    EXPECT_EQ(HeadingVector(c.Code, {}), c.Vector);
    EXPECT_EQ(HeadingCodeOf(c.Vector), c.Code);
    EXPECT_EQ(HeadingStep(c.Code).DX, static_cast<int>(c.Vector.x));
    EXPECT_EQ(HeadingStep(c.Code).DY, static_cast<int>(c.Vector.z));
    // Turns wrap at the ends: clockwise from 4 is 1, counter-clockwise from 1 is 4.
    EXPECT_EQ(TurnedHeading(c.Code, true), c.Clockwise);
    EXPECT_EQ(TurnedHeading(c.Code, false), c.CounterClockwise);
  }
}

TEST(Heading, CodeOutsideOneToFourKeepsTheHeadingAndVectorsOffTheAxesHaveNoCode) {
  const glm::vec3 kept(0.0f, 0.0f, -1.0f);
  for (int code : {0, 5, -1}) {
    EXPECT_FALSE(IsHeadingCode(code)) << code;
    EXPECT_EQ(HeadingVector(code, kept), kept) << code;
  }
  EXPECT_EQ(HeadingCodeOf({0.0f, 1.0f, 0.0f}), 0);
  EXPECT_EQ(HeadingCodeOf({0.3f, 0.0f, 0.3f}), 0);
}

}  // namespace
