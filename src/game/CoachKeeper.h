// When the first level's coach shows: on level 1 of the game (not a replay), until the
// player has followed it once (the first drop or run). This run remembers that; the progress
// file keeps it through level 1's best once the level is completed, or else through a
// setting the exit writes.
#pragma once

class TCoach;
class TProgressFile;

class TCoachKeeper {
 public:
  static constexpr const char* Setting = "CoachSeen";

  // Coach may be null (a panel layout without one): nothing shows then. Both must outlive
  // the keeper.
  TCoachKeeper(TCoach* Coach, const TProgressFile& Progress);

  // A playable board was loaded: the coach starts on the game's level 1 if it was never
  // followed, and stops anywhere else.
  void BoardLoaded(bool GameBoard, int Level);
  // The player's first drop or run while the coach shows: it goes for good.
  void Followed();
  // The coach was followed and level 1 has no best to say so: the setting must be written.
  bool SettingWanted() const;

 private:
  bool FollowedBefore() const;

  TCoach* FCoach;
  const TProgressFile& FProgress;
  bool FFollowed = false;  // in this run
};
