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

namespace {

// How the player's levels fall into pages: on one row when they fit it; else the first
// page gives its last tile to the turn to the next page, and each later one two more, to
// go back to the first page and to the page before.
constexpr size_t kFirstPage = TLevelSelect::PlayersTiles - 1;
constexpr size_t kLaterPage = TLevelSelect::PlayersTiles - 3;

int PageCount(size_t Names) {
  if (Names <= TLevelSelect::PlayersTiles) return 1;
  return 1 + static_cast<int>((Names - kFirstPage + kLaterPage - 1) / kLaterPage);
}

// The names of a page: [first, last).
std::pair<size_t, size_t> PageNames(size_t Names, int Page) {
  if (PageCount(Names) == 1) return {0, Names};
  const size_t page = static_cast<size_t>(Page);
  const size_t first = page == 0 ? 0 : kFirstPage + (page - 1) * kLaterPage;
  return {first, std::min(Names, first + (page == 0 ? kFirstPage : kLaterPage))};
}

}  // namespace

// After the course's levels, numbered on from them: a page of them, and the tiles that
// turn the pages when they don't fit one row.
void TReplays::AddPlayersTiles(std::vector<TLevelTile>& Tiles) {
  const std::vector<TUserLevels::TLevelEntry> names =
      OnListPlayers ? OnListPlayers() : std::vector<TUserLevels::TLevelEntry>();
  const int pages = PageCount(names.size());
  if (FPlayersPage >= pages) FPlayersPage = 0;
  const auto [from, to] = PageNames(names.size(), FPlayersPage);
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
  FPageTurns.clear();
  if (pages == 1) return;
  if (FPlayersPage > 0) {
    AddPageTurn(Tiles, 0, "В начало", "к стр. 1", "Нажми, чтобы вернуться к первым уровням");
    AddPageTurn(Tiles, FPlayersPage - 1, "Назад", Format("к стр. %d", FPlayersPage),
                "Нажми, чтобы увидеть предыдущие уровни");
  }
  AddPageTurn(Tiles, (FPlayersPage + 1) % pages, "Ещё уровни",
              Format("стр. %d из %d", FPlayersPage + 1, pages),
              "Нажми, чтобы увидеть следующие уровни");
}

void TReplays::AddPageTurn(std::vector<TLevelTile>& Tiles, int Page, const std::string& Name,
                           const std::string& Title, const std::string& Detail) {
  TLevelTile turn;
  turn.Level = static_cast<int>(Tiles.size()) + 1;
  turn.Chapter = TLevelSelect::PlayersChapter;
  turn.PageTurn = true;
  turn.Name = Name;
  turn.Title = Title;
  turn.Detail = Detail;
  Tiles.push_back(turn);
  FPageTurns.push_back({turn.Level, Page});
}

void TReplays::Click(int X, int Y) {
  const int pick = FSelect.PickAt(X, Y);
  if (pick == TLevelSelect::Back) {
    if (OnBack) OnBack();
    return;
  }
  for (const auto& [tile, page] : FPageTurns)
    if (pick == tile) {
      FPlayersPage = page;
      ShowTiles(FGameLevel, FLevels);
      return;
    }
  if (pick >= FFirstPlayers && pick - FFirstPlayers < static_cast<int>(FPlayers.size())) {
    if (OnPickPlayers) OnPickPlayers(FPlayers[static_cast<size_t>(pick - FFirstPlayers)]);
  } else if (pick > 0 && OnPick) {
    OnPick(pick);
  }
}
