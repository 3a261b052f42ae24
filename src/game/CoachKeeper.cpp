/*
 * Starts and stops the coach as boards load, and retires it at the player's first drop or run,
 * which FFollowed remembers until the program ends.
 */
#include "game/CoachKeeper.h"

#include "game/ProgressFile.h"
#include "interface/Coach.h"

TCoachKeeper::TCoachKeeper(TCoach* Coach, const TProgressFile& Progress)
    : FCoach(Coach), FProgress(Progress) {}

void TCoachKeeper::BoardLoaded(bool GameBoard, int Level) {
  if (!FCoach) return;
  if (GameBoard && Level == 1 && !FollowedBefore())
    FCoach->Start();
  else
    FCoach->Stop();
}

void TCoachKeeper::Followed() {
  // A call while the coach is not active leaves FFollowed unset, so drops on other levels don't
  // count.
  if (!FCoach || !FCoach->Active()) return;
  FCoach->Stop();
  FFollowed = true;
}

bool TCoachKeeper::SettingWanted() const { return FFollowed && !FProgress.Best().Find(1); }

bool TCoachKeeper::FollowedBefore() const {
  return FFollowed || FProgress.Best().Find(1) != nullptr || FProgress.Setting(Setting, 0) != 0;
}
