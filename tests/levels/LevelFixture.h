// What the level tests share: the shipped program folder, level text written into a
// temporary folder, and programs written as words.
#pragma once

#include "program/ProgramText.h"
#include "level/BoardFixture.h"

#include <cstdlib>
#include <random>
#include <string>

namespace levelstest {

// The program folder holding the shipped data (the build folder), with a trailing '/'.
inline std::string ShippedFolder() {
  const char* fromEnvironment = std::getenv("KORVALIN_DATA");
  return std::string(fromEnvironment ? fromEnvironment : KORVALIN_BUILD_DIR) + "/";
}

inline std::string ShippedLevel(int number) {
  const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
  return ShippedFolder() + "levels/Level" + digits + ".level";
}

inline std::string ShippedModel() { return ShippedFolder() + "models/Bot/model.ini"; }

// A level file's text: start, heading, then "[BLOCKn]" and "[LIGHTn]" sections as given.
inline std::string LevelText(int startX, int startY, int heading, int countBlocks,
                             int countLights, const std::string& sections) {
  return "[GENERAL]\nStartPosX=" + std::to_string(startX) + "\nStartPosY=" +
         std::to_string(startY) + "\nBotNumDirection=" + std::to_string(heading) +
         "\nCountBlocks=" + std::to_string(countBlocks) + "\nCountLights=" +
         std::to_string(countLights) + "\n" + sections;
}

inline std::string Block(int n, int count, int x, int y) {
  return "[BLOCK" + std::to_string(n) + "]\nCount=" + std::to_string(count) + "\nX=" +
         std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
}

inline std::string Lamp(int n, int x, int y) {
  return "[LIGHT" + std::to_string(n) + "]\nX=" + std::to_string(x) + "\nY=" +
         std::to_string(y) + "\n";
}

// A flat board with the robot on (4, 4) and count lamps filling the rows X = 1, 2, ...
inline std::string ManyLamps(int count) {
  std::string lamps;
  for (int n = 1; n <= count; ++n) lamps += Lamp(n, (n - 1) / 8 + 1, (n - 1) % 8 + 1);
  return LevelText(4, 4, 1, 0, count, lamps);
}

// A small random board in the middle of the field: six stacks of up to two blocks, Lamps
// lamps and a start, all on cells 2..5. One draw per statement: the order in which a call's
// arguments are worked out is the compiler's, and the boards must be the same under every
// compiler.
inline std::string RandomSmallBoard(std::mt19937& random,
                                    std::uniform_int_distribution<int>& lamps) {
  std::uniform_int_distribution<int> cell(2, 5), height(0, 2), heading(1, 4);
  const auto draw = [&random](auto& distribution) { return distribution(random); };
  std::string sections;
  for (int n = 1; n <= 6; ++n) {
    const int h = draw(height), x = draw(cell), y = draw(cell);
    sections += Block(n, h, x, y);
  }
  const int count = draw(lamps);
  for (int n = 1; n <= count; ++n) {
    const int x = draw(cell), y = draw(cell);
    sections += Lamp(n, x, y);
  }
  const int startX = draw(cell), startY = draw(cell), startHeading = draw(heading);
  return LevelText(startX, startY, startHeading, 6, count, sections);
}

// Words that must parse; a typo in a test's table fails the test that uses it.
inline TArrCommands Words(const std::string& text) {
  const TParsedProgram parsed = ParseProgram(text);
  EXPECT_EQ(parsed.Error, "") << text;
  return parsed.Commands;
}

}  // namespace levelstest
