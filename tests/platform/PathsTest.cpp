/*
 * Checks how files are found: the program folder and its override, the mapping of data names to
 * native paths, the split of a path into its parts, the lookup that ignores letter case and the
 * choice of a data folder. The program folder outlives a single test, so the tests that change it
 * share a fixture that puts the old value back. The tests that need real files build a small tree
 * under the temporary directory, named with the process id so that parallel runs do not collide,
 * and remove it at the end.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class ProgramFolderTest : public testing::Test {
 protected:
  void SetUp() override { FSaved = ProgramFolder(); }
  // The saved value already ends in a separator, and SetProgramFolder adds none to such a value,
  // so the folder comes back exactly as it was.
  void TearDown() override { SetProgramFolder(FSaved); }
  std::string FSaved;
};

#ifdef __linux__
TEST_F(ProgramFolderTest, IsTheExecutablesFolder) {
  ASSERT_FALSE(FSaved.empty());
  EXPECT_EQ(FSaved.back(), '/');
  // The folder ends in a separator, so the bare name of the running program can be joined straight
  // on.
  EXPECT_TRUE(FileExists(FSaved + program_invocation_short_name));
}
#endif

TEST_F(ProgramFolderTest, OverrideGetsATrailingSeparator) {
  SetProgramFolder("/tmp/game");
  EXPECT_EQ(ProgramFolder(), "/tmp/game/");
  SetProgramFolder("/tmp/other/");
  EXPECT_EQ(ProgramFolder(), "/tmp/other/");
  // An empty folder has to become "./": a separator alone would name the root of the file system.
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), "./");
}

TEST_F(ProgramFolderTest, DataPathMapsBackslashes) {
  SetProgramFolder("/opt/k3d");
  EXPECT_EQ(DataPath("models\\Bot\\model.ini"), "/opt/k3d/models/Bot/model.ini");
  EXPECT_EQ(DataPath("game.ini"), "/opt/k3d/game.ini");
  // NativePath only turns the separators and keeps the one at the end; the program folder is put
  // in front by DataPath alone.
  EXPECT_EQ(NativePath("gui\\interface\\"), "gui/interface/");
}

TEST(FileExists, OnlyRegularFiles) {
  const auto folder = std::filesystem::temp_directory_path() / ("paths_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "a.ini";
  std::ofstream(file) << "x";
  std::filesystem::create_directories(folder / "Sub");
  EXPECT_TRUE(FileExists(file.string()));
  EXPECT_TRUE(FileExists((folder / "A.INI").string()));  // letter case is not asked
  EXPECT_FALSE(FileExists(folder.string()));
  // Even with letter case ignored, this name leads to nothing but the directory Sub, which is not
  // a regular file.
  EXPECT_FALSE(FileExists((folder / "SUB").string()));
  EXPECT_FALSE(FileExists((folder / "missing.ini").string()));
  EXPECT_FALSE(FileExists(""));
  std::filesystem::remove_all(folder);
}

struct TSplitCase {
  std::string Path, Name, Folder, Ext;
};

class Extract : public testing::TestWithParam<TSplitCase> {};

TEST_P(Extract, SplitsAtTheLastSeparatorAndDot) {
  const TSplitCase& c = GetParam();
  EXPECT_EQ(ExtractFileName(c.Path), c.Name);
  EXPECT_EQ(ExtractFilePath(c.Path), c.Folder);
  EXPECT_EQ(ExtractFileExt(c.Path), c.Ext);
}

// The folder keeps its last separator and the extension its dot, so folder plus name gives the
// whole path back. In "textures\v1.0\grass" the last dot belongs to a folder, so the extension is
// empty, while ".hidden" is both the whole name and the whole extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, Extract,
    testing::Values(TSplitCase{"/a/b/c.txt", "c.txt", "/a/b/", ".txt"},
                    TSplitCase{"gui\\interface\\run.BMP", "run.BMP", "gui\\interface\\", ".BMP"},
                    TSplitCase{"textures\\v1.0\\grass", "grass", "textures\\v1.0\\", ""},
                    TSplitCase{"dir.d/file", "file", "dir.d/", ""},
                    TSplitCase{"sky.tar.tga", "sky.tar.tga", "", ".tga"},
                    TSplitCase{"noext", "noext", "", ""},
                    TSplitCase{"folder/", "", "folder/", ""},
                    TSplitCase{"a/.hidden", ".hidden", "a/", ".hidden"},
                    TSplitCase{"name.", "name.", "", "."},
                    TSplitCase{"", "", "", ""}));

// A case-blind lookup over a small program folder: which existing file each name finds.
TEST(FindFileNoCase, FindsTheFileWhateverTheLetterCase) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("nocase_" + std::to_string(getpid()));
  fs::create_directories(root / "Textures" / "Лес");
  fs::create_directories(root / "levels");
  // The two files b.ini and B.INI need a file system that tells letter case apart. B (0x42) sorts
  // before b (0x62), which is why the lookup of "b.Ini" below expects B.INI.
  for (const char* f : {"Textures/grass.jpg", "Textures/Лес/Ель.bmp", "levels/Level03.level",
                        "levels/b.ini", "levels/B.INI"})
    std::ofstream(root / f) << "x";
  const std::string r = root.string() + "/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Textures/grass.jpg", "Textures/grass.jpg"},     // exact: as written
      {"textures/GRASS.JPG", "Textures/grass.jpg"},     // folder and name
      {"TEXTURES/лес/ЕЛЬ.BMP", "Textures/Лес/Ель.bmp"},  // Cyrillic
      {"levels/level03.level", "levels/Level03.level"},
      {"LEVELS/b.Ini", "levels/B.INI"},                 // two matches: the first by name
      {"levels/Level04.level", "levels/Level04.level"},  // none: unchanged
      {"nofolder/grass.jpg", "nofolder/grass.jpg"},
  };
  for (const auto& [asked, found] : cases) EXPECT_EQ(FindFileNoCase(r + asked), r + found) << asked;
  EXPECT_EQ(FindFileNoCase(""), "");
  fs::remove_all(root);
}

// Where the data of an executable is: beside it, or in the shared folder of its prefix.
TEST(DataFolderOf, BesideTheExecutableFirstThenTheInstalledSharedFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("datafolder_" + std::to_string(getpid()));
  fs::create_directories(root / "build" / "levels");
  fs::create_directories(root / "usr" / "games");
  fs::create_directories(root / "usr" / "share" / "games" / "korvalin3d" / "levels");
  fs::create_directories(root / "bare" / "games");
  const std::string r = root.string();
  EXPECT_EQ(DataFolderOf(r + "/build"), r + "/build/");
  EXPECT_EQ(DataFolderOf(r + "/usr/games/"), r + "/usr/share/games/korvalin3d/");
  EXPECT_EQ(DataFolderOf(r + "/bare/games"), r + "/bare/games/");  // nothing anywhere
  // Made only now, because with this folder in place the check of usr/games above would already
  // have found its data beside the executable.
  fs::create_directories(root / "usr" / "games" / "levels");      // data beside wins
  EXPECT_EQ(DataFolderOf(r + "/usr/games"), r + "/usr/games/");
  fs::remove_all(root);
}

}  // namespace
