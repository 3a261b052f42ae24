// The game controller's level file names: numbered from 1, two digits below 10, and any
// stored number used as it is.
#include "game/uGame.h"
#include "level/LevelFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelFileName, FollowsTheNumber) {
  const struct {
    int Level;
    const char* Name;
  } cases[] = {{1, "levels\\Level01.level"},   {9, "levels\\Level09.level"},
               {10, "levels\\Level10.level"},  {12, "levels\\Level12.level"},
               {100, "levels\\Level100.level"}, {0, "levels\\Level00.level"},
               {-1, "levels\\Level0-1.level"},  {-10, "levels\\Level0-10.level"}};
  for (const auto& c : cases) EXPECT_EQ(LevelFileName(c.Level), c.Name) << c.Level;
}

}  // namespace
