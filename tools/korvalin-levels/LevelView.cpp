// Sections: the screen's covered areas, the play camera, what a point of the board looks
// like on the screen, the level's points.
#include "LevelView.h"

#include "LevelCheck.h"
#include "engine/scene/GLScene.h"
#include "engine/scene/GLSceneViewer.h"
#include "platform/IniFile.h"
#include "platform/NumberedSections.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <optional>

namespace {

// --- The screen's covered areas ---------------------------------------------------------------

// The main window's texts at the top left: the frame rate at (10, 10), the level line at
// (10, 100) and under it the queued commands while a program runs; and the targets line
// at the top right, right-aligned, from x 640 at its longest ("Цель: 8 ячеек, 9 команд").
// The completion banner shows in the middle for a moment, over the next level's start.
const TScreenArea kLevelText{"the level text", 0, 0, 250, 130};
const TScreenArea kTargetsText{"the targets line", 640, 0, kViewWidth, 40};

// The panel's areas and buttons in the view's lower half, as one rectangle across the
// view's width; each button higher up (over the view, beside the texts) covers its own.
std::vector<TScreenArea> PanelAreas(const TIniFile& layout) {
  std::vector<std::string> sections = {"AREA_ICONS", "AREA_MAIN_METHOD", "AREA_FUNCTION1",
                                       "AREA_FUNCTION2"};
  const int buttons = layout.ReadInteger("GENERAL", "CountInterfaceButtons", 0);
  for (int n : PresentSectionNumbers(layout, "INTERFACE_BUTTON", buttons))
    sections.push_back(NumberedSection("INTERFACE_BUTTON", n));
  float top = kViewHeight;
  std::vector<TScreenArea> areas;
  for (const std::string& section : sections) {
    if (!layout.SectionExists(section)) continue;
    const float y = static_cast<float>(layout.ReadInteger(section, "PosY", kViewHeight));
    if (y >= kViewHeight / 2.0f) {
      top = std::min(top, y);
      continue;
    }
    const float x = static_cast<float>(layout.ReadInteger(section, "PosX", 0));
    areas.push_back({"a button over the view", x, y,
                     x + static_cast<float>(layout.ReadInteger(section, "Width", 0)),
                     y + static_cast<float>(layout.ReadInteger(section, "Height", 0))});
  }
  areas.push_back({"the panel", 0, top, kViewWidth, kViewHeight});
  return areas;
}

// --- The play camera --------------------------------------------------------------------------

// Where play puts the camera: the main window's target dummy at (7, 0, 4), the camera at
// (3, 3, 0) from it, so at (10, 3, 4) looking at the target, with the window's lens.
class TPlayCamera {
 public:
  TPlayCamera() {
    auto* target = FScene.Objects().AddNewChild<TGLDummyCube>();
    target->Position = {7.0f, 0.0f, 4.0f};
    auto* camera = target->AddNewChild<TGLCamera>();
    camera->Position = {3.0f, 3.0f, 0.0f};
    camera->TargetObject = target;
    camera->FocalLength = 50.0f;
    camera->DepthOfView = 100.0f;
    FEye = camera->AbsolutePosition();
    FViewProjection = camera->ProjectionMatrix(kViewWidth, kViewHeight) * camera->ViewMatrix();
  }

  glm::vec3 Eye() const { return FEye; }

  // The point's place on the screen in pixels; none when it lies behind the camera.
  std::optional<glm::vec2> Project(const glm::vec3& point) const {
    return ViewPixelOf(FViewProjection, point);
  }

 private:
  TGLScene FScene;
  glm::vec3 FEye{0.0f};
  glm::mat4 FViewProjection{1.0f};
};

// --- What a point of the board looks like on the screen ---------------------------------------

constexpr float kBlockHeight = 0.5f;
constexpr float kRobotHeight = 0.8f;
constexpr float kLampLift = 0.01f;
// A lamp is in view when its middle half (a quarter cell each side of its centre) is.
constexpr float kLampHalf = 0.25f;

float Top(const TLevel& board, TBoardCell cell) { return board.GetHeight(cell.X, cell.Y) * kBlockHeight; }

// Whether the straight line from the eye to the point passes through a stack other than the
// point's own cell.
bool BehindAStack(const TLevel& board, const glm::vec3& eye, const glm::vec3& point, TBoardCell own) {
  const glm::vec3 ray = point - eye;
  for (int x = 1; x <= TLevel::kBoardSize; ++x)
    for (int y = 1; y <= TLevel::kBoardSize; ++y) {
      const int height = board.GetHeight(x, y);
      if (height == 0 || TBoardCell{x, y} == own) continue;
      const glm::vec3 low(x - 0.5f, 0.0f, y - 0.5f), high(x + 0.5f, height * kBlockHeight, y + 0.5f);
      float enter = 0.0f, leave = 1.0f - 1e-4f;
      for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
        if (std::abs(ray[axis]) < 1e-9f) {
          if (eye[axis] < low[axis] || eye[axis] > high[axis]) leave = -1.0f;
          continue;
        }
        float t0 = (low[axis] - eye[axis]) / ray[axis], t1 = (high[axis] - eye[axis]) / ray[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
      }
      if (enter <= leave) return true;
    }
  return false;
}

enum class TLook { Seen, OutOfView, Covered, Hidden };

struct TSight {
  const TLevel& Board;
  const TPlayCamera& Camera;
  const std::vector<TScreenArea>& Covered;

  // How the point of the cell Own shows; the covered areas are looked at unless
  // MayBeCovered, the area covering it named in CoveredBy.
  TLook Look(const glm::vec3& point, TBoardCell own, bool mayBeCovered, std::string& coveredBy) const {
    const std::optional<glm::vec2> at = Camera.Project(point);
    if (!at || at->x < 0 || at->x >= kViewWidth || at->y < 0 || at->y >= kViewHeight)
      return TLook::OutOfView;
    if (!mayBeCovered)
      for (const TScreenArea& area : Covered)
        if (area.Holds(at->x, at->y)) {
          coveredBy = area.Name;
          return TLook::Covered;
        }
    return BehindAStack(Board, Camera.Eye(), point, own) ? TLook::Hidden : TLook::Seen;
  }

  // Every point must be in view (and uncovered unless MayBeCovered); the thing is hidden
  // when its first point is, or most of its points are.
  std::optional<std::string> Problem(const std::vector<glm::vec3>& points, TBoardCell own,
                                     bool mayBeCovered) const {
    size_t hidden = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      std::string coveredBy;
      switch (Look(points[i], own, mayBeCovered, coveredBy)) {
        case TLook::OutOfView: return "is outside the view";
        case TLook::Covered: return "lies under " + coveredBy;
        case TLook::Hidden:
          if (i == 0) return "is hidden behind a stack";
          ++hidden;
          break;
        case TLook::Seen: break;
      }
    }
    if (2 * hidden > points.size()) return "is hidden behind a stack";
    return std::nullopt;
  }
};

}  // namespace

std::vector<TScreenArea> CoveredAreas(const TIniFile& Layout) {
  std::vector<TScreenArea> areas = {kLevelText, kTargetsText};
  for (const TScreenArea& area : PanelAreas(Layout)) areas.push_back(area);
  return areas;
}

// --- The level's points -------------------------------------------------------------------------

TLevelView CheckLevelView(const TLevel& Board, const std::vector<TScreenArea>& Covered) {
  TLevelView view;
  const TPlayCamera camera;
  const TSight sight{Board, camera, Covered};
  const TBoardCell start = Board.StartPos;
  if (TLevel::InBoard(start.X, start.Y)) {
    // The robot in the middle, its feet on the start cell and its head.
    const glm::vec3 feet(start.X, Top(Board, start), start.Y);
    const glm::vec3 up(0.0f, kRobotHeight, 0.0f);
    if (auto problem = sight.Problem({feet + 0.5f * up, feet, feet + up}, start, true))
      view.Problems.push_back("the robot on its start cell " + CellText(start) + " " + *problem);
  }
  for (TBoardCell lamp : Board.LampCells()) {
    if (!TLevel::InBoard(lamp.X, lamp.Y)) continue;
    const glm::vec3 centre(lamp.X, Top(Board, lamp) + kLampLift, lamp.Y);
    std::vector<glm::vec3> points{centre};
    for (float dx : {-kLampHalf, kLampHalf})
      for (float dz : {-kLampHalf, kLampHalf}) points.push_back(centre + glm::vec3(dx, 0.0f, dz));
    if (auto problem = sight.Problem(points, lamp, false))
      view.Problems.push_back("the lamp on " + CellText(lamp) + " " + *problem);
  }
  return view;
}
