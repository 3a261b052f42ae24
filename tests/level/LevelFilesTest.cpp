// The rules levels are played by, on lists of the levels that have a file: the game plays
// levels while their numbers are consecutive, and a stored level without a file steps back
// to the highest level below it that has one, unless it is the end of the game.
#include "level/LevelFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LevelFiles, NamesByNumber) {
  EXPECT_EQ(LevelFileName(9), "levels\\Level09.level");
  EXPECT_EQ(LevelFileName(10), "levels\\Level10.level");
  EXPECT_EQ(LevelFileName(100), "levels\\Level100.level");
}

TEST(LevelFiles, TheLevelAStoredLevelIsPlayedAs) {
  const struct {
    const char* Name;
    std::vector<int> Levels;
    int Stored;
    int LastConsecutive;
    int Played;
  } cases[] = {
      {"WithAFile", {1, 2, 3}, 2, 3, 2},
      {"TheEndOfTheGame", {1, 2, 3}, 4, 3, 4},
      {"PastAGap", {1, 2, 3, 7}, 6, 3, 3},
      {"PastTheLast", {1, 2, 3, 7}, 9, 3, 7},
      {"AGapRightAfterTheConsecutive", {1, 2, 5}, 3, 2, 3},
      {"NoLevelBelow", {5, 6}, 3, 0, 3},
      {"NoLevels", {}, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LastConsecutiveLevel(c.Levels), c.LastConsecutive);
    EXPECT_EQ(LevelToPlay(c.Stored, c.Levels), c.Played);
  }
}

}  // namespace
