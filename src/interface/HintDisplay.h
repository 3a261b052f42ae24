// The hint on the board: the way of one shortest solution shown as marks on the cells it
// passes, and over each lamp its place in the order of lighting, as the camera sees it.
// It shows where to go, never which commands to place.
#pragma once

#include "engine/fonts/GLBitmapFont.h"
#include "level/LevelSolver.h"

#include <vector>

class TGLScene;
class TGLMaterialLibrary;
class TGLCamera;
class TGLDummyCube;
class TGLHUDText;

class THintDisplay {
 public:
  // While shown, the marks hang in "dcHint" at the scene's root and the numbers in a group
  // of the overlay; hidden, neither exists.
  THintDisplay(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary);
  ~THintDisplay();
  THintDisplay(const THintDisplay&) = delete;
  THintDisplay& operator=(const THintDisplay&) = delete;

  // Marks Path on Board, replacing any hint shown before.
  void Show(const std::vector<TPathStep>& Path, const TLevel& Board);
  // Only numbers, each step's LampOrder over its cell, in the hint's look: the dark lamps
  // of a run that fell short. An empty list hides them.
  void ShowNumbers(const std::vector<TPathStep>& Lamps, const TLevel& Board);
  void Hide();
  bool Visible() const;
  // Puts each lamp number over its cell as Camera shows it in the view (kViewWidth x
  // kViewHeight).
  void PlaceNumbers(const TGLCamera& Camera);

  TGLDummyCube* Marks() const { return FdcMarks; }      // nullptr while hidden
  TGLDummyCube* Numbers() const { return FdcNumbers; }  // nullptr while hidden
  bool NumbersShown() const { return FdcNumbers != nullptr; }

 private:
  void AddMark(TBoardCell Cell, float Height, int Index);
  void AddNumber(TBoardCell Cell, float Height, int Order);

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  TGLBitmapFont FFont;  // digits, large enough to read over a lamp
  TGLDummyCube* FdcMarks = nullptr;      // while shown: owned through the scene tree
  TGLDummyCube* FdcNumbers = nullptr;    // the same
  std::vector<glm::vec3> FNumberPlaces;  // the board point of each number, in child order
};
