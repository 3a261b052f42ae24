// The level select: a screen of level tiles drawn over the circling scene, opened from the
// menu. Each level the player has reached shows its number, its best count and its stars;
// the levels beyond the furthest reached are shown locked and can't be picked. A back
// button returns to the menu.
#pragma once

#include "engine/scene/GLScene.h"

#include <string>
#include <vector>

class TGLBitmapFont;

// What a tile says about its level.
struct TLevelTile {
  int Level = 0;
  bool Locked = false;
  int BestCommands = 0;  // 0: not completed yet
  int Stars = 0;
};

class TLevelSelect {
 public:
  // Six rows of eight fill the screen; levels past them are left off it (said once in the
  // warning log).
  static constexpr int MaxTiles = 48;
  // What PickAt gives for the back button; 0 is nothing to pick.
  static constexpr int Back = -1;

  // The tiles are made in the overlay when shown and freed when hidden. Font (not owned)
  // draws their texts.
  TLevelSelect(TGLScene* Scene, TGLMaterialLibrary* MaterialLibrary, TGLBitmapFont* Font);
  ~TLevelSelect();
  TLevelSelect(const TLevelSelect&) = delete;
  TLevelSelect& operator=(const TLevelSelect&) = delete;

  // Lays out one tile for each of Tiles, in order, and shows the screen.
  void Show(const std::vector<TLevelTile>& Tiles);
  void Hide();
  bool Visible() const { return FdcLevels != nullptr; }
  // The tile of a reached level under the mouse, and the back button, show their hover look.
  void MouseMove(int X, int Y);
  // The level of the reached tile at (X, Y), Back for the back button, 0 for anything else
  // (a locked tile, a gap, the title).
  int PickAt(int X, int Y) const;

  // The parts, for the tests that click them.
  TGLHUDSprite* Tile(int Level) const;  // nullptr when not shown
  TGLHUDSprite* BackButton() const { return FBack; }
  static std::string TileText(const TLevelTile& Tile);

 private:
  TGLHUDSprite* AddSprite(float X, float Y, float Width, float Height);
  TGLHUDText* AddText(TGLBaseSceneObject* Parent, const std::string& Text, float X, float Y);
  void ShowRestLooks();

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  TGLBitmapFont* FFont;                  // not owned
  TGLDummyCube* FdcLevels = nullptr;     // while shown: owned through the scene tree, freed by Hide
  std::vector<TLevelTile> FTiles;
  std::vector<TGLHUDSprite*> FTileSprites;  // beside FTiles; not owned
  TGLHUDSprite* FBack = nullptr;            // not owned
};
