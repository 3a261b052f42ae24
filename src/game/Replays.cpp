#include "game/Replays.h"

#include "game/LevelResults.h"
#include "menu/LevelSelect.h"

#include <algorithm>
#include <vector>

TReplays::TReplays(TLevelSelect& Select, const TBestResults& Best)
    : FSelect(Select), FBest(Best) {}

int TReplays::ReachedLevel(int CurrentLevel, int LastCompleted) {
  return std::max(CurrentLevel, LastCompleted + 1);
}

void TReplays::ShowTiles(int GameLevel, int Levels) {
  const int reached = ReachedLevel(GameLevel, FBest.LastCompleted());
  std::vector<TLevelTile> tiles;
  for (int level = 1; level <= Levels; ++level) {
    const TBestResult* best = FBest.Find(level);
    tiles.push_back({level, level > reached, best ? best->Commands : 0, best ? best->Stars : 0});
  }
  FSelect.Show(tiles);
}

void TReplays::Click(int X, int Y) {
  const int pick = FSelect.PickAt(X, Y);
  if (pick == TLevelSelect::Back) {
    if (OnBack) OnBack();
  } else if (pick > 0 && OnPick) {
    OnPick(pick);
  }
}
