// The list "Открыть" shows: the saved levels' titles, eight to a page, as buttons on a plate
// over the board, the level being edited marked as the chosen tool is. A click on a name
// picks its level; "Ещё" turns to the next page (after the last, the first); "Отмена" or Escape
// closes the list. While it is shown every click and key is the list's.
#pragma once

#include "editor/EditorPlates.h"
#include "editor/UserLevels.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <string>
#include <vector>

class TGLMaterialLibrary;
class THudLines;

class TLevelPicker {
 public:
  static constexpr int PerPage = 8;
  // A title too wide for its button is shown cut, with an ellipsis.
  static constexpr float Width = 480.0f;

  // Parent (not owned) carries the plate while the list is shown; Library and Lines must
  // outlive the picker. Top is where the plate's top stands, in view pixels.
  TLevelPicker(TGLBaseSceneObject& Parent, TGLMaterialLibrary& Library, const THudLines& Lines,
               float Top);
  TLevelPicker(const TLevelPicker&) = delete;
  TLevelPicker& operator=(const TLevelPicker&) = delete;

  // Shows the first page of Levels (not empty), or the page holding the level named
  // Current if it is there.
  void Open(std::vector<TUserLevels::TLevelEntry> Levels, const std::string& Current);
  void Close();
  bool Shown() const { return FPlate != nullptr; }

  // A left click; true while shown (the click is the list's wherever it falls).
  bool Click(int X, int Y);
  // Escape closes the list; every key is the list's while it is shown (true).
  bool KeyDown(TKey Key);
  // The centre of the shown button of this caption, in view pixels.
  bool ButtonCentre(const std::string& Caption, int& X, int& Y) const;
  // The line over the names: "Открыть уровень", with the page when there are more.
  std::string Heading() const;
  const std::vector<TPlateButton>& Buttons() const { return FButtons; }

  // Gets the picked level's name.
  std::function<void(const std::string&)> OnPick;

 private:
  int Pages() const;
  void ShowPage();
  std::string Fitted(const std::string& Title, float Room) const;

  TGLBaseSceneObject& FParent;
  TGLMaterialLibrary& FLibrary;
  const THudLines& FLines;
  float FTop;
  std::vector<TUserLevels::TLevelEntry> FLevels;
  std::string FCurrent;
  int FPage = 0;
  TGLHUDSprite* FPlate = nullptr;  // while shown; owned through the tree, the buttons by it
  std::vector<TPlateButton> FButtons;  // the titles' buttons, then "Ещё" (if any), "Отмена"
};
