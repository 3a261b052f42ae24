/*
 * Checks the warning log, which keeps its lines in memory and also writes them to a file once one
 * is set. The log is reached through static calls, so its lines and its file carry over from test
 * to test, and the fixture clears the lines before each test and resets both after it.
 */
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WarningLogTest : public testing::Test {
 protected:
  void SetUp() override { WarningLog::Clear(); }
  void TearDown() override {
    WarningLog::SetFile("");
    WarningLog::Clear();
  }
};

TEST_F(WarningLogTest, OneLinePerProblemEvenWhenRepeated) {
  WarningLog::Warn("gui/a.bmp", "not a picture");
  WarningLog::Warn("gui/a.bmp", "not a picture");
  // The same subject with a new message is a new problem; only a repeat of both is dropped.
  WarningLog::Warn("gui/a.bmp", "truncated");
  EXPECT_EQ(WarningLog::Lines(),
            (std::vector<std::string>{"gui/a.bmp: not a picture", "gui/a.bmp: truncated"}));
}

TEST_F(WarningLogTest, StopsAfterTheLimitWithOneLineSayingSo) {
  for (int i = 0; i < 1000; ++i) WarningLog::Warn("f" + std::to_string(i), "bad");
  const auto lines = WarningLog::Lines();
  // The notice takes the last of the kMaxLines places, so it stands in the list instead of a
  // warning. The loop count has to stay above kMaxLines for the limit to be met.
  ASSERT_EQ(lines.size(), WarningLog::kMaxLines);
  EXPECT_EQ(lines.front(), "f0: bad");
  EXPECT_NE(lines.back().find("too many warnings"), std::string::npos);
}

TEST_F(WarningLogTest, FileStartsAfreshAndGetsEveryLine) {
  const fs::path file = fs::temp_directory_path() / ("warnlog_" + std::to_string(getpid()));
  std::ofstream(file) << "old session\n";
  WarningLog::SetFile(file.string());
  WarningLog::Warn("levels/Level03.level", "cannot be read");
  WarningLog::Warn("", "no display");
  // The file is read while it is still the log's target, so each line must have reached it by the
  // time Warn returns.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "levels/Level03.level: cannot be read\nno display\n");
  fs::remove(file);
}

// The log is emptied when it is set, not at the run's first warning: a run that reports
// nothing must not leave the last run's lines looking like its own.
TEST_F(WarningLogTest, RunWithoutWarningsLeavesNoOldLines) {
  const fs::path file = fs::temp_directory_path() / ("warnlog_quiet_" + std::to_string(getpid()));
  std::ofstream(file) << "levels/Level03.level: cannot be read\n";
  WarningLog::SetFile(file.string());
  WarningLog::SetFile("");  // the run ends without a warning
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  fs::remove(file);
}

}  // namespace
