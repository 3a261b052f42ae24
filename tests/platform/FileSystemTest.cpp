#include "platform/FileSystem.h"

#include "platform/FileReplace.h"
#include "platform/Locks.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A Cyrillic user's folder, as a Windows profile often is: every call that creates, writes,
// replaces, lists, renames, locks and removes files keeps the names.
class CyrillicFolder : public testing::Test {
 protected:
  void SetUp() override {
    FRoot = Utf8Of(std::filesystem::temp_directory_path()) + "/Вася_" +
            std::to_string(std::random_device{}()) + "/";
    FFolder = FRoot + "Корвалин 3D/";
    std::error_code ec;
    CreateFolders(FFolder, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override { std::filesystem::remove_all(PathOf(FRoot)); }

  std::vector<std::string> Listed() const {
    std::vector<std::string> names = FolderEntries(FFolder);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string FRoot, FFolder;
};

TEST_F(CyrillicFolder, NamesSurviveEveryCall) {
  EXPECT_TRUE(IsFolder(FFolder));
  const std::string file = FFolder + "игра.ini";
  ASSERT_EQ(ReplaceFile(file, "[GAME]\nCurrentLevel=2\n"), "");
  ASSERT_EQ(ReplaceFile(file, "[GAME]\nCurrentLevel=3\n"), "");  // over the old one
  EXPECT_TRUE(IsRegularFile(file));
  EXPECT_EQ(ReadWholeFile(file, 1000).Bytes, "[GAME]\nCurrentLevel=3\n");
  EXPECT_EQ(Listed(), std::vector<std::string>{"игра.ini"});  // no temporary left behind

  std::error_code ec;
  RenameFile(file, FFolder + "Ёлка.ini", ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_FALSE(PathExists(file));
  EXPECT_EQ(Listed(), std::vector<std::string>{"Ёлка.ini"});

  std::FILE* f = OpenFile(FFolder + "журнал.log", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(CreateNewFile(FFolder + "журнал.log"), nullptr);  // taken

  EXPECT_TRUE(RemoveFile(FFolder + "Ёлка.ini", ec));
  EXPECT_FALSE(RemoveFile(FFolder + "Ёлка.ini", ec));
  EXPECT_FALSE(ec);
  EXPECT_EQ(Listed(), std::vector<std::string>{"журнал.log"});
}

TEST_F(CyrillicFolder, LocksKeepTheirTextAndExcludeEachOther) {
  {
    const TFolderLock first(FFolder);
    EXPECT_FALSE(first.HeldElsewhere());
    EXPECT_TRUE(TFolderLock(FFolder).HeldElsewhere());
  }
  EXPECT_FALSE(TFolderLock(FFolder).HeldElsewhere());  // let go with its holder

  const std::string writer = FFolder + "игра.ini.lock";
  {
    TFileLock lock(writer);
    EXPECT_EQ(lock.Text(), "");
    EXPECT_TRUE(lock.SetText("первая копия"));
    EXPECT_TRUE(lock.SetText("вторая"));  // shorter: nothing of the first is left
    EXPECT_EQ(lock.Text(), "вторая");
  }
  EXPECT_EQ(TFileLock(writer).Text(), "вторая");
}

// A temporary whose writer has ended is swept by the next replace; this process's is not.
TEST_F(CyrillicFolder, ReplaceSweepsOnlyTheTemporariesOfEndedWriters) {
  const std::string file = FFolder + "игра.ini";
  const std::string ended = file + ".tmp.2147483632.0";  // no system gives out such an id
  ASSERT_EQ(ReplaceFile(ended, "half"), "");
  std::FILE* f = CreateNewFile(file + ".tmp.0.0");  // not a writer's id: kept while new
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(ReplaceFile(file, "whole"), "");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"игра.ini", "игра.ini.tmp.0.0"}));
}

}  // namespace
