// Marks on the board that help read the robot: an arrow under it that shows its heading
// and turns with it, and a red cross on the cell ahead for a second when the board
// refuses a move or a jump there. Both are opaque and drawn over the robot and the board.
#pragma once

#include <glm/glm.hpp>

class TGLMaterialLibrary;
class TGLDummyCube;
class TBot;
class TLevel;

class TBoardMarks {
 public:
  // Both marks hang below the robot's carrier. The robot and the board must outlive the
  // marks.
  TBoardMarks(TGLMaterialLibrary* MaterialLibrary, TBot& Robot, const TLevel& Board);
  ~TBoardMarks();
  TBoardMarks(const TBoardMarks&) = delete;
  TBoardMarks& operator=(const TBoardMarks&) = delete;

  // The cross on cell (X, Y), on top of its stack (on the ground beside the board), for
  // RefusedSeconds of game time.
  void ShowRefused(int X, int Y);
  void HideRefused();
  // Counts the cross's time down and keeps it on its cell; after the robot's own step.
  void Progress(double DeltaTime);

  bool RefusedShown() const;
  TGLDummyCube* Arrow() const { return FArrow; }
  TGLDummyCube* Refused() const { return FRefused; }

  static constexpr double RefusedSeconds = 1.0;

 private:
  void BuildArrow();
  void BuildRefused();
  void PlaceRefused();

  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  bool FMaterialsAdded = false;
  TBot& FRobot;          // not owned
  const TLevel& FBoard;  // not owned
  TGLDummyCube* FArrow = nullptr;    // owned: freed by the destructor (held by the carrier)
  TGLDummyCube* FRefused = nullptr;  // owned: freed by the destructor (held by the carrier)
  glm::vec3 FRefusedAt{0.0f};        // the cross's place on the board
  double FRefusedTimeLeft = 0.0;
};
