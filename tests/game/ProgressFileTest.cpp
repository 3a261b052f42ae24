// The progress file shared by copies of the game: a save never lowers what another copy
// stored since this one read the file, a lone copy still writes what it plays (a new game
// goes back to level 1), and a file that could not be read is only written over when
// allowed, and is then kept beside.
#include "game/ProgressFile.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 10;

class ProgressFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("korvalin-progress-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = (folder / "game.ini").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  int Stored(const char* section, const std::string& key) const {
    return TIniFile(file).ReadInteger(section, key, -1);
  }
  TProgress StoredProgress() const {
    return {Stored("GAME", "CurrentLevel"), Stored("GAME", "CountCommands")};
  }

  fs::path folder;
  std::string file;
};

// Copy A completes level 1 in 4 commands with 3 stars; copy B, started from the same file,
// did worse (6 commands, 1 star) and is still on level 1. Whichever exits last, the file
// keeps level 2 and A's best.
TEST_F(ProgressFileTest, TwoCopiesExitingInEitherOrderKeepTheFurtherProgressAndTheBetterBest) {
  for (const bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A exits first" : "B exits first");
    Write("[GAME]\nCurrentLevel=1\nCountCommands=0\n");
    std::optional<TProgressFile> a(std::in_place, file, kLevels);
    TProgressFile b(file, kLevels);
    EXPECT_FALSE(a->SharedWithAnotherCopy());
    EXPECT_TRUE(b.SharedWithAnotherCopy());
    a->Read();
    b.Read();
    a->RecordBest(1, 4, 3);
    b.RecordBest(1, 6, 1);
    b.RecordBest(2, 9, 2);  // a level only B completed
    if (aFirst) {
      ASSERT_TRUE(a->Save({2, 4})) << a->LastError();
      ASSERT_TRUE(b.Save({1, 0})) << b.LastError();
    } else {
      ASSERT_TRUE(b.Save({1, 0})) << b.LastError();
      ASSERT_TRUE(a->Save({2, 4})) << a->LastError();
    }
    EXPECT_EQ(StoredProgress(), (TProgress{2, 4}));
    EXPECT_EQ(Stored("BEST", "Level1Commands"), 4);
    EXPECT_EQ(Stored("BEST", "Level1Stars"), 3);
    EXPECT_EQ(Stored("BEST", "Level2Commands"), 9);
    a.reset();
    EXPECT_FALSE(TProgressFile(file, kLevels).SharedWithAnotherCopy()) << "A's lock went with it";
  }
}

// The same level stored by both: the higher total is not moved back below.
TEST_F(ProgressFileTest, AtTheSameLevelTheHigherTotalStays) {
  Write("[GAME]\nCurrentLevel=3\nCountCommands=10\n");
  TProgressFile a(file, kLevels), b(file, kLevels);
  a.Read();
  b.Read();
  ASSERT_TRUE(a.Save({4, 30}));
  ASSERT_TRUE(b.Save({4, 20}));
  EXPECT_EQ(StoredProgress(), (TProgress{4, 30}));
}

// With no other copy writing, a save writes what this copy played, even when it is less
// than what the file held: a new game after a finished one goes back to level 1.
TEST_F(ProgressFileTest, ALoneCopyWritesItsOwnProgressEvenBackwards) {
  Write("[GAME]\nCurrentLevel=5\nCountCommands=20\n");
  TProgressFile a(file, kLevels);
  ASSERT_TRUE(a.Save({1, 0}));
  EXPECT_EQ(StoredProgress(), (TProgress{1, 0}));
  ASSERT_TRUE(a.Save({2, 4}));
  ASSERT_TRUE(a.Save({1, 0}));
  EXPECT_EQ(StoredProgress(), (TProgress{1, 0}));
  // A change made by hand is no other copy's save.
  Write("[GAME]\nCurrentLevel=9\nCountCommands=90\n");
  ASSERT_TRUE(a.Save({1, 0}));
  EXPECT_EQ(StoredProgress(), (TProgress{1, 0}));
  // Nor is a save of an earlier run, read at this copy's start.
  TProgressFile later(file, kLevels);
  ASSERT_TRUE(later.Save({1, 0}));
  EXPECT_EQ(StoredProgress(), (TProgress{1, 0}));
}

// A file that could not be read is not written over, unless allowed; then it is kept
// beside under a name of its own, an older kept copy included.
TEST_F(ProgressFileTest, AnUnreadableFileIsWrittenOverOnlyWhenAllowed) {
  fs::create_directory(file);
  std::ofstream(folder / "game.ini.unreadable") << "an older copy";
  TProgressFile a(file, kLevels);
  EXPECT_FALSE(a.ReadProblem().empty());
  EXPECT_FALSE(a.Save({2, 4}));
  EXPECT_FALSE(a.LastError().empty());
  EXPECT_TRUE(fs::is_directory(file));
  a.AllowOverwrite();
  ASSERT_TRUE(a.Save({2, 4})) << a.LastError();
  EXPECT_EQ(StoredProgress(), (TProgress{2, 4}));
  EXPECT_TRUE(fs::is_directory(folder / "game.ini.unreadable2"));
  EXPECT_TRUE(fs::is_regular_file(folder / "game.ini.unreadable"));
}

// A file that became readable since the start (the player mended it) is merged with, as
// another copy's would be.
TEST_F(ProgressFileTest, AFileMendedSinceTheStartIsMergedWith) {
  fs::create_directory(file);
  TProgressFile a(file, kLevels);
  fs::remove(file);
  Write("[GAME]\nCurrentLevel=7\nCountCommands=50\n[BEST]\nLevel1Commands=3\nLevel1Stars=3\n");
  a.RecordBest(1, 5, 2);
  ASSERT_TRUE(a.Save({2, 4})) << a.LastError();
  EXPECT_EQ(StoredProgress(), (TProgress{7, 50}));
  EXPECT_EQ(Stored("BEST", "Level1Commands"), 3);
}

// Settings: read from the file, written only when changed (a file without them gets no
// section), and a setting another copy changed stays unless this copy changed it too.
TEST_F(ProgressFileTest, SettingsAreWrittenOnlyWhenChangedAndOnlyTheChangedOnes) {
  Write("[GAME]\nCurrentLevel=3\nCountCommands=10\n");
  TProgressFile a(file, kLevels), b(file, kLevels);
  EXPECT_EQ(a.Setting("Speed", 1), 1);
  EXPECT_FALSE(a.HasNews());
  a.Read();
  b.Read();
  ASSERT_TRUE(a.Save({3, 10}));
  EXPECT_FALSE(TIniFile(file).SectionExists("SETTINGS"));

  a.SetSetting("Speed", 4);
  a.SetSetting("Width", 1280);
  EXPECT_TRUE(a.HasNews());
  EXPECT_EQ(a.Setting("Speed", 1), 4);
  ASSERT_TRUE(a.Save({3, 10}));
  EXPECT_FALSE(a.HasNews());
  b.SetSetting("Speed", 2);
  ASSERT_TRUE(b.Save({3, 10}));
  EXPECT_EQ(Stored("SETTINGS", "Speed"), 2);
  EXPECT_EQ(Stored("SETTINGS", "Width"), 1280);
  EXPECT_EQ(TProgressFile(file, kLevels).Setting("Width", 916), 1280);
  EXPECT_EQ(StoredProgress(), (TProgress{3, 10}));
}

// The player's levels keep their bests by name in a section of their own. Names with the
// characters a key can't hold come back as saved, and none is taken for another: "=" and
// its written form "%3D" are two levels.
TEST_F(ProgressFileTest, ThePlayersLevelsKeepTheirBestsByNameWhateverTheNameHolds) {
  const std::vector<std::string> names = {"Мой уровень 1", "a=b", ";x", "[x]", "50%",
                                          "%3D",           "=",   "a;b[c=d%", " x", "a\nb",
                                          "\t", "bad\xFFutf8", "日本"};
  Write("[GAME]\nCurrentLevel=4\nCountCommands=20\n[BEST]\nLevel1Commands=5\nLevel1Stars=2\n");
  TProgressFile a(file, kLevels);
  a.Read();
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(a.RecordUserBest(names[i], 10 + static_cast<int>(i), 3)) << names[i];
  ASSERT_TRUE(a.Save({4, 20})) << a.LastError();

  const TNamedBestResults stored = TProgressFile(file, kLevels).UserBest(names);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const TBestResult* best = stored.Find(names[i]);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->Commands, 10 + static_cast<int>(i));
    EXPECT_EQ(best->Stars, 3);
  }
  // The course's bests are as they were.
  EXPECT_EQ(Stored("BEST", "Level1Commands"), 5);
  EXPECT_EQ(Stored("BEST", "Level1Stars"), 2);
  EXPECT_EQ(TIniFile(file).SectionNames(), (std::vector<std::string>{"GAME", "BEST", "BEST_USER"}));
}

// A progress file in Windows-1251 (as the game's first versions wrote it, with a Cyrillic
// note) and a player's level named in characters that code page lacks: the save is made,
// the file is then UTF-8, and every other line reads as before.
TEST_F(ProgressFileTest, AWindows1251FileTakesAnyLevelName) {
  Write("; \xCF\xF0\xEE\xE3\xF0\xE5\xF1\xF1\r\n[GAME]\r\nCurrentLevel=3\r\nCountCommands=17\r\n"
        "[BEST_USER]\r\n\xD3\xF0\xEE\xEA" "Commands=4\r\n\xD3\xF0\xEE\xEA" "Stars=2\r\n");
  TProgressFile a(file, kLevels);
  a.Read();
  EXPECT_TRUE(a.RecordUserBest("日本", 9, 1));
  ASSERT_TRUE(a.Save({3, 17})) << a.LastError();
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("GAME", "CurrentLevel", 0), 3);
  EXPECT_EQ(ini.ReadInteger("GAME", "CountCommands", 0), 17);
  const TNamedBestResults stored = TProgressFile(file, kLevels).UserBest({"日本", "Урок"});
  ASSERT_NE(stored.Find("日本"), nullptr);
  EXPECT_EQ(stored.Find("日本")->Commands, 9);
  ASSERT_NE(stored.Find("Урок"), nullptr);
  EXPECT_EQ(stored.Find("Урок")->Commands, 4);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(bytes.starts_with("; Прогресс\r\n[GAME]\r\n")) << bytes;
}

// A save without a player's level completed writes no section of them; two copies that
// completed the same level keep the fewer commands and the more stars, and a best the
// file holds is no new best.
TEST_F(ProgressFileTest, ThePlayersLevelsBestsMergeAcrossCopies) {
  Write("[GAME]\nCurrentLevel=2\nCountCommands=3\n");
  TProgressFile a(file, kLevels), b(file, kLevels);
  a.Read();
  b.Read();
  ASSERT_TRUE(a.Save({2, 3}));
  EXPECT_FALSE(TIniFile(file).SectionExists("BEST_USER"));

  EXPECT_TRUE(a.RecordUserBest("Урок", 6, 1));
  EXPECT_TRUE(b.RecordUserBest("Урок", 8, 3));
  ASSERT_TRUE(a.Save({2, 3}));
  ASSERT_TRUE(b.Save({2, 3}));
  const TNamedBestResults stored = TProgressFile(file, kLevels).UserBest({"Урок"});
  const TBestResult* best = stored.Find("Урок");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->Commands, 6);
  EXPECT_EQ(best->Stars, 3);

  TProgressFile c(file, kLevels);
  EXPECT_FALSE(c.RecordUserBest("Урок", 7, 2));
  EXPECT_FALSE(c.HasNews());
  EXPECT_TRUE(c.RecordUserBest("Урок", 5, 2));
  EXPECT_EQ(c.UserBest({"Урок", "Другой"}).Find("Урок")->Commands, 5);
  EXPECT_EQ(c.UserBest({"Урок", "Другой"}).Find("Другой"), nullptr);
}

}  // namespace
