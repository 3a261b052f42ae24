// The editor as the player sees it: the level being made on the game's board, the robot on
// its start, seen through the play camera (orbited and zoomed as in play). Its keys: Ctrl+Z
// and Ctrl+Shift+Z undo and redo, Escape goes back to the menu.
#pragma once

#include "editor/LevelEditor.h"
#include "editor/UserLevels.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TBot;
class TGameHost;
class TLevel;

// The catalogue's materials the editor cycles through: the skies (names starting "Sky")
// and the blocks (the others but the robot's own skin), in the catalogue's order.
struct TMaterialChoices {
  std::vector<std::string> Blocks, Skies;
};
TMaterialChoices ReadMaterialChoices(const std::string& CatalogueFile);

class TEditorView {
 public:
  // Board, Robot and Host are not owned; the levels live in Folder.
  TEditorView(TLevel& Board, TBot& Robot, TGameHost& Host, const TProgramLimits& Panel,
              const std::string& Folder, TMaterialChoices Choices);
  ~TEditorView();
  TEditorView(const TEditorView&) = delete;
  TEditorView& operator=(const TEditorView&) = delete;

  // The draft on the board, the robot on its start.
  void Show();
  // The board is left to the game (it keeps the draft's blocks until the game loads one).
  void Hide() { FShown = false; }
  void KeyDown(TKey Key);
  void Progress();

  TLevelEditor& Editor() { return FEditor; }
  TUserLevels& Levels() { return FLevels; }

  std::function<void()> OnMenu;

 private:
  void ShowDraft();

  TLevel& FBoard;
  TBot& FRobot;
  TUserLevels FLevels;
  TLevelEditor FEditor;
  bool FShown = false;  // the board holds the draft
};
