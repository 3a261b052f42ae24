#include "game/Replays.h"

#include "game/LevelResults.h"
#include "level/LevelFiles.h"
#include "menu/LevelSelect.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

TReplays::TReplays(TLevelSelect& Select, const TBestResults& Best)
    : FSelect(Select), FBest(Best) {}

int TReplays::ReachedLevel(int CurrentLevel, int LastCompleted) {
  return std::max(CurrentLevel, LastCompleted + 1);
}

// The level's place in the course, as its own file names it: read afresh each time the
// tiles are shown, like the best.
void TReplays::ReadCourseKeys(int Level, TLevelTile& Tile) {
  const TIniFile file(LevelFile(Level));
  Tile.Chapter = std::max(0, file.ReadInteger("GENERAL", "Chapter", 0));
  Tile.Title = file.ReadString("GENERAL", "Title", "");
}

void TReplays::ShowTiles(int GameLevel, int Levels) {
  FGameLevel = GameLevel;
  FLevels = Levels;
  const int reached = ReachedLevel(GameLevel, FBest.LastCompleted());
  std::vector<TLevelTile> tiles;
  for (int level = 1; level <= Levels; ++level) {
    const TBestResult* best = FBest.Find(level);
    TLevelTile tile;
    tile.Level = level;
    tile.Locked = level > reached;
    tile.BestCommands = best ? best->Commands : 0;
    tile.Stars = best ? best->Stars : 0;
    ReadCourseKeys(level, tile);
    if (OnDescribeBest) tile.Detail = OnDescribeBest(level);
    tiles.push_back(tile);
  }
  AddPlayersTiles(tiles);
  FSelect.Show(tiles);
}

// After the course's levels, numbered on from them: a page of them, and a tile to turn the
// page when they don't fit one row.
void TReplays::AddPlayersTiles(std::vector<TLevelTile>& Tiles) {
  const std::vector<TUserLevels::TLevelEntry> names =
      OnListPlayers ? OnListPlayers() : std::vector<TUserLevels::TLevelEntry>();
  const size_t perPage = names.size() > TLevelSelect::PlayersTiles
                             ? TLevelSelect::PlayersTiles - 1
                             : TLevelSelect::PlayersTiles;
  const int pages = static_cast<int>((names.size() + perPage - 1) / perPage);
  if (FPlayersPage >= pages) FPlayersPage = 0;
  const size_t from = static_cast<size_t>(FPlayersPage) * perPage;
  const size_t to = std::min(from + perPage, names.size());
  FPlayers.clear();
  for (size_t i = from; i < to; ++i) FPlayers.push_back(names[i].Name);
  const TNamedBestResults bests = OnPlayersBest ? OnPlayersBest(FPlayers) : TNamedBestResults();
  const int first = static_cast<int>(Tiles.size()) + 1;
  for (size_t i = 0; i < FPlayers.size(); ++i) {
    const TBestResult* best = bests.Find(FPlayers[i]);
    TLevelTile tile;
    tile.Level = first + static_cast<int>(i);
    tile.BestCommands = best ? best->Commands : 0;
    tile.Stars = best ? best->Stars : 0;
    tile.Chapter = TLevelSelect::PlayersChapter;
    tile.Name = names[from + i].Title;
    Tiles.push_back(tile);
  }
  FFirstPlayers = first;
  FPageTurn = 0;
  if (pages > 1) {
    TLevelTile turn;
    turn.Level = FPageTurn = first + static_cast<int>(FPlayers.size());
    turn.Chapter = TLevelSelect::PlayersChapter;
    turn.PageTurn = true;
    turn.Name = "Ещё уровни";
    turn.Title = Format("стр. %d из %d", FPlayersPage + 1, pages);
    turn.Detail = "Нажми, чтобы увидеть следующие уровни";
    Tiles.push_back(turn);
  }
}

void TReplays::Click(int X, int Y) {
  const int pick = FSelect.PickAt(X, Y);
  if (pick == TLevelSelect::Back) {
    if (OnBack) OnBack();
  } else if (pick > 0 && pick == FPageTurn) {
    ++FPlayersPage;
    ShowTiles(FGameLevel, FLevels);
  } else if (pick >= FFirstPlayers && pick - FFirstPlayers < static_cast<int>(FPlayers.size())) {
    if (OnPickPlayers) OnPickPlayers(FPlayers[static_cast<size_t>(pick - FFirstPlayers)]);
  } else if (pick > 0 && OnPick) {
    OnPick(pick);
  }
}
