// The level tool run as a script runs it: what it prints, on which stream, and its exit
// status. On the shipped data it warns about nothing; a level it could not prove exits with
// a status of its own, which a problem in another level or in the course outweighs.
#include "LevelFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace levelstest;

namespace {

struct TToolRun {
  int Status = -1;
  std::string Out, Err;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TToolRun RunTool(const boardtest::TTempFolder& folder, const std::string& arguments) {
  const std::string out = folder.Path() + "out.txt", err = folder.Path() + "err.txt";
  const int status = std::system((Quoted(KORVALIN_LEVELS_TOOL) + " " + arguments + " >" +
                                  Quoted(out) + " 2>" + Quoted(err)).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

TEST(LevelTool, SaysNothingOnStderrAboutTheShippedData) {
  const boardtest::TTempFolder folder;
  const TToolRun run = RunTool(
      folder, "run " + Quoted(ShippedLevel(1)) + " --main 'move move move light'");
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("level complete: yes"), std::string::npos) << run.Out;

  const TToolRun check = RunTool(folder, "check " + Quoted(ShippedLevel(1)));
  EXPECT_EQ(check.Status, 0) << check.Out;
  EXPECT_EQ(check.Err, "");
  EXPECT_NE(check.Out.find(", proven ("), std::string::npos) << check.Out;
}

TEST(LevelTool, ExitsWithThreeOnWhatItCouldNotProve) {
  const boardtest::TTempFolder folder;
  // Seventeen lamps: past the solver's lamp cap, so nothing is searched.
  const std::string unproven = folder.Write("levels/Level01.level", ManyLamps(17));
  const TToolRun run = RunTool(folder, "check " + Quoted(unproven));
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Out.find("not proven: 17 lamps"), std::string::npos) << run.Out;

  // A level that cannot be completed is a problem, and that is what the status says.
  folder.Write("levels/Level02.level", LevelText(4, 4, 1, 0, 0, ""));
  EXPECT_EQ(RunTool(folder, "check " + Quoted(folder.Path() + "levels")).Status, 1);
}

// A rule of the course broken (here two levels on one board) exits with 4, which a level
// that could not be proven does not outweigh.
TEST(LevelTool, ExitsWithFourWhenTheLevelsBreakARuleOfTheCourse) {
  const boardtest::TTempFolder folder;
  folder.Write("levels/Level01.level", LevelText(4, 4, 1, 0, 2, Lamp(1, 6, 4) + Lamp(2, 6, 5)));
  folder.Write("levels/Level02.level", LevelText(2, 2, 2, 0, 2, Lamp(1, 3, 7) + Lamp(2, 4, 7)));
  const TToolRun copies = RunTool(folder, "check " + Quoted(folder.Path() + "levels"));
  EXPECT_EQ(copies.Status, 4);
  EXPECT_NE(copies.Out.find("error: Level02 plays the board of Level01"), std::string::npos)
      << copies.Out;

  folder.Write("levels/Level03.level", ManyLamps(17));
  EXPECT_EQ(RunTool(folder, "check " + Quoted(folder.Path() + "levels")).Status, 4);
}

}  // namespace
