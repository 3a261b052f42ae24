#include "Glyphs.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// An arrow head whose base centre sits at (x, y), pointing along (dx, dy) (unit length).
TSdf ArrowHead(float x, float y, float dx, float dy, float length, float halfWidth) {
  float nx = -dy, ny = dx;
  return Grow(Polygon({x + dx * length, y + dy * length, x + nx * halfWidth, y + ny * halfWidth,
                       x - nx * halfWidth, y - ny * halfWidth}),
              0.8f);
}

// A thick arc from angle a0 clockwise (screen y down) to a1 with a head at a1.
TSdf ArcArrow(float cx, float cy, float r, float a0, float a1, float halfThickness, float headLength,
              float headHalfWidth) {
  float ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
  return Union(Arc(cx, cy, r, a0, a1, halfThickness),
               ArrowHead(ex, ey, -std::sin(a1), std::cos(a1), headLength, headHalfWidth));
}

}  // namespace

TSdf Place(const TSdf& glyph, float cx, float cy, float size) {
  return Move(Scale(glyph, 19, 19, size / 38.0f), cx - 19, cy - 19);
}

TSdf ArrowUpGlyph() {
  return Grow(Polygon({19, 7.5f, 29, 18, 23, 18, 23, 30, 15, 30, 15, 18, 9, 18}), 1.0f);
}

TSdf TurnLeftGlyph() {
  // Up the right side, bending over to the left, head pointing left.
  TSdf bend = Arc(18, 22, 8, -Pi / 2, 0, 2.7f);
  TSdf stem = Capsule(26, 22, 26, 31, 2.7f);
  TSdf head = ArrowHead(18, 14, -1, 0, 9, 7);
  return Union(Union(bend, stem), head);
}

TSdf TurnRightGlyph() { return MirrorX(TurnLeftGlyph(), 19); }

TSdf JumpGlyph() {
  // An arc from the ground on the left, over a block, down on the right.
  TSdf block = RoundBox(14.5f, 23, 23.5f, 32, 1.8f);
  TSdf arc = ArcArrow(19, 27, 11.5f, -Pi + 0.05f, -0.5f, 2.4f, 6.5f, 5.5f);
  return Union(block, arc);
}

TSdf BulbGlyph() {
  TSdf glass = Union(Circle(19, 15.5f, 8.5f), Polygon({14, 19, 24, 19, 22.5f, 25, 15.5f, 25}));
  TSdf base = RoundBox(15.5f, 25.5f, 22.5f, 31, 1.8f);
  TSdf grooves = Union(RoundBox(14, 27.3f, 24, 28.3f, 0.4f), RoundBox(16.5f, 31, 21.5f, 33, 1));
  TSdf hollow = Subtract(Union(glass, base), RoundBox(14, 27.4f, 24, 28.4f, 0.3f));
  TSdf shine = Arc(19, 15.5f, 5, Pi * 1.05f, Pi * 1.45f, 1.1f);
  return Union(Subtract(hollow, shine), Subtract(grooves, RoundBox(14, 27.2f, 24, 28.5f, 0.3f)));
}

TSdf PlayGlyph() { return Grow(Polygon({13, 8.5f, 30, 19, 13, 29.5f}), 1.5f); }

TSdf StopGlyph() { return RoundBox(10.5f, 10.5f, 27.5f, 27.5f, 3); }

TSdf PauseGlyph() { return Union(RoundBox(11, 9.5f, 17, 28.5f, 1.5f), RoundBox(21, 9.5f, 27, 28.5f, 1.5f)); }

TSdf StepGlyph() {
  return Union(Grow(Polygon({9, 10, 23, 19, 9, 28}), 1.5f), RoundBox(25, 9.5f, 30, 28.5f, 1.5f));
}

TSdf CircularArrowsGlyph(float turn) {
  TSdf result = ArcArrow(19, 19, 9.5f, turn + 0.35f, turn + Pi - 0.75f, 2.4f, 6, 5.5f);
  return Union(result, ArcArrow(19, 19, 9.5f, turn + Pi + 0.35f, turn + 2 * Pi - 0.75f, 2.4f, 6, 5.5f));
}

TSdf HouseGlyph() {
  TSdf roof = Grow(Polygon({6.5f, 19, 19, 7.5f, 31.5f, 19}), 1.2f);
  TSdf body = RoundBox(10.5f, 17, 27.5f, 31, 1.5f);
  TSdf door = RoundBox(16.5f, 22.5f, 21.5f, 32, 1.2f);
  TSdf chimney = RoundBox(24, 8.5f, 28, 15, 0.8f);
  return Subtract(Union(Union(roof, body), chimney), door);
}

TSdf StarGlyph() {
  std::vector<float> points;
  for (int i = 0; i < 10; ++i) {
    float a = -Pi / 2 + i * Pi / 5, r = i % 2 == 0 ? 13.0f : 5.6f;
    points.push_back(19 + r * std::cos(a));
    points.push_back(20 + r * std::sin(a));
  }
  return Grow(Polygon(points), 1.2f);
}

TSdf InfoGlyph() {
  TSdf ring = Subtract(Circle(19, 19, 13), Circle(19, 19, 10.2f));
  TSdf dot = Circle(19, 12.5f, 2.2f);
  TSdf bar = RoundBox(17, 16.5f, 21, 26.5f, 1.2f);
  return Union(ring, Union(dot, bar));
}

// A question mark: a hook over the top, a short stem and a dot.
TSdf QuestionGlyph() {
  TSdf hook = Arc(19, 13.5f, 6.5f, Pi, Pi * 0.5f, 2.4f);
  TSdf stem = Capsule(19, 20, 19, 23.5f, 2.4f);
  return Union(Union(hook, stem), Circle(19, 30, 2.6f));
}

TSdf DoorGlyph() {
  TSdf frame = Subtract(RoundBox(9, 6, 25, 32, 2), RoundBox(12, 9, 22, 32.5f, 1));
  TSdf arrow = Union(Capsule(17, 19, 30, 19, 2.2f), ArrowHead(30, 19, 1, 0, 5, 5.5f));
  return Union(frame, arrow);
}

TSdf PathGlyph() {
  // Steps of a way rising to the right, ending in an arrow head.
  TSdf steps = Union(Union(Circle(8, 30, 2.8f), Circle(14, 24.5f, 2.8f)), Circle(20.5f, 20, 2.8f));
  return Union(steps, ArrowHead(24.5f, 15.5f, 0.707f, -0.707f, 9, 6.5f));
}

TSdf TilesGlyph() {
  // Four level tiles, two by two.
  TSdf top = Union(RoundBox(8, 8, 17.5f, 17.5f, 2), RoundBox(20.5f, 8, 30, 17.5f, 2));
  TSdf bottom = Union(RoundBox(8, 20.5f, 17.5f, 30, 2), RoundBox(20.5f, 20.5f, 30, 30, 2));
  return Union(top, bottom);
}
