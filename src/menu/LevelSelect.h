// The level select: a screen of level tiles drawn over the circling scene, opened from the
// menu. Each level the player has reached shows its number, its best count and its stars;
// the levels beyond the furthest reached are shown locked and can't be picked. Levels
// that name their chapter are laid out a chapter to a row behind its header; the tile
// under the mouse says its level's title and detail below the rows. A back button returns
// to the menu. The tiles are opaque, so nothing of the scene shows through their texts.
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
  int Chapter = 0;     // the level file's "Chapter"; 0: none
  std::string Title = {};   // the level file's "Title"
  std::string Detail = {};  // more about the level's best (its program), shown on hover
  std::string Name = {};    // a player's own level: its name stands for "Уровень N"
  // Not a level: a tile that turns the page of the player's levels. Its Name and Title
  // are its two lines.
  bool PageTurn = false;
};

class TLevelSelect {
 public:
  // Six rows of eight fill the screen; levels past them are left off it (said once in the
  // warning log).
  static constexpr int MaxTiles = 48;
  // What PickAt gives for the back button; 0 is nothing to pick.
  static constexpr int Back = -1;
  // The chapter of the player's own levels, the last row ("Мои уровни").
  static constexpr int PlayersChapter = 1000;
  // The player's levels take one row of a chapter: this many tiles (with more levels than
  // that, the last tile turns the page).
  static constexpr int PlayersTiles = 6;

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
  TGLHUDText* DetailText() const { return FDetail; }
  static std::string TileText(const TLevelTile& Tile);
  // "Глава 3"; "Мои уровни" for PlayersChapter
  static std::string ChapterText(int Chapter);
  // "Уровень 5: Title", and the tile's detail on a line of its own.
  static std::string DetailOf(const TLevelTile& Tile);

 private:
  TGLHUDSprite* AddSprite(float X, float Y, float Width, float Height);
  TGLHUDText* AddText(TGLBaseSceneObject* Parent, const std::string& Text, float X, float Y);
  void ShowRestLooks();
  void AddMaterials();
  // Where tile i goes: a chapter to a row behind its header when the levels have chapters
  // and the rows fit the screen, else eight to a row. Returns the rows taken.
  int PlaceTiles(std::vector<glm::vec2>& Centres, std::vector<std::pair<int, float>>& Headers) const;
  // The rows of chapters the tiles take, and the height of a chapter's row for them.
  int ChapterRows() const;
  float ChapterTileHeight() const;

  TGLScene* FScene;                      // not owned
  TGLMaterialLibrary* FMaterialLibrary;  // not owned
  TGLBitmapFont* FFont;                  // not owned
  TGLDummyCube* FdcLevels = nullptr;     // while shown: owned through the scene tree, freed by Hide
  std::vector<TLevelTile> FTiles;
  std::vector<TGLHUDSprite*> FTileSprites;  // beside FTiles; not owned
  TGLHUDSprite* FBack = nullptr;            // not owned
  TGLHUDText* FDetail = nullptr;            // not owned
};
