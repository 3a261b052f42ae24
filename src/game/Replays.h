// The level select and replays: the tiles of the levels with their best results, those
// past the furthest reached locked, and which level, if any, is being played again. A
// replay leaves the stored level and total as they are; only the level's best can change.
#pragma once

#include "editor/UserLevels.h"
#include "game/LevelResults.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TLevelSelect;
struct TLevelTile;

class TReplays {
 public:
  // Neither is owned; Best is read each time the tiles are shown.
  TReplays(TLevelSelect& Select, const TBestResults& Best);

  // The tiles of levels 1 .. Levels; GameLevel is the game's level, reached whatever the
  // results say.
  void ShowTiles(int GameLevel, int Levels);
  // A click on the tiles: a reached level is reported by OnPick, the back button by OnBack.
  void Click(int X, int Y);

  // The level played again, 0 when none is.
  int Level() const { return FLevel; }
  void Start(int Level) { FLevel = Level; }
  void Finish() { FLevel = 0; }

  // The furthest level the player may pick: up to the game's level, and past every
  // completed level.
  static int ReachedLevel(int CurrentLevel, int LastCompleted);

  std::function<void(int Level)> OnPick;
  // The player's own levels, shown by title after the course as "Мои уровни", a row at a
  // time: with more than a row holds, its last tile turns to the next page (after the last
  // page, the first), and on the pages after the first two tiles before it go back to the
  // first page and to the page before; the page stays while the game runs. A pick of one is reported by
  // OnPickPlayers; OnPlayersBest gives their bests, by name.
  std::function<std::vector<TUserLevels::TLevelEntry>()> OnListPlayers;
  std::function<TNamedBestResults(const std::vector<std::string>& Names)> OnPlayersBest;
  std::function<void(const std::string& Name)> OnPickPlayers;
  // Asked for each tile: more about the level's best (its program), "" for nothing.
  std::function<std::string(int Level)> OnDescribeBest;
  std::function<void()> OnBack;

 private:
  static void ReadCourseKeys(int Level, TLevelTile& Tile);
  void AddPlayersTiles(std::vector<TLevelTile>& Tiles);
  // A tile that shows the player's levels' page Page (counted from 0).
  void AddPageTurn(std::vector<TLevelTile>& Tiles, int Page, const std::string& Name,
                   const std::string& Title, const std::string& Detail);

  TLevelSelect& FSelect;
  const TBestResults& FBest;
  int FLevel = 0;
  int FGameLevel = 0, FLevels = 0;    // those the tiles were last shown for
  std::vector<std::string> FPlayers;  // the names of the player's tiles shown
  int FFirstPlayers = 0;              // the tile number of the first of them
  int FPlayersPage = 0;               // counted from 0
  std::vector<std::pair<int, int>> FPageTurns;  // the tiles that turn the page: number, page
};
