// The level files of the program folder: their names by number, the levels that have a
// file, and the rules the game plays them by (levels are played while their numbers are
// consecutive; a stored level without a file steps back to one that has one).
#pragma once

#include <string>
#include <vector>

// The file of level n: "levels\Level0%d.level" below 10, "levels\Level%d.level" from 10.
std::string LevelFileName(int n);
// The number n of a name "Level<n>" as the level files are named (any letter case, leading
// zeros allowed, up to 2^31 - 1): "Level07" and "level7" give 7; 0 for any other name.
int LevelNumberIn(const std::string& Name);
// The file of level n in the program folder, found without regard to letter case.
std::string LevelFile(int n);
// The numbers of the levels that have a file, in order. The folder is listed rather than
// probed number by number, since a stored level may be any 32-bit number.
std::vector<int> ExistingLevels();
// The last of the levels 1, 2, 3, ... that all have files (Levels as ExistingLevels gives
// them); 0 when level 1 has none.
int LastConsecutiveLevel(const std::vector<int>& Levels);
// The level a stored level is played as. A level with a file is itself; so is the level
// right after the last consecutive one (the end of the game) and a level with no level
// below it that has a file. Any other goes back to the highest level below it that has a
// file.
int LevelToPlay(int Stored, const std::vector<int>& Levels);
