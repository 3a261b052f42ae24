// Program binaries kept across starts: what one start stores the next loads, and a file that
// is short, foreign or damaged is a miss (reported once), never a crash or a wrong program.
#include "engine/render/GLProgramBinaryCache.h"

#include "platform/WarningLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

class ProgramBinaryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() /
              ("korvalin-binaries-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FFolder);
    WarningLog::Clear();
  }
  void TearDown() override { fs::remove_all(FFolder); }

  TGLProgramBinaryCache Cache() const { return TGLProgramBinaryCache(FFolder.string() + "/"); }

  static std::vector<uint8_t> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteAll(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path FFolder;
  const std::string FKey = TGLProgramBinaryCache::Key("llvmpipe\n4.5 Mesa", "void main(){}", "frag");
  const TProgramBinary FBinary{0x8741, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
};

TEST_F(ProgramBinaryCacheTest, WhatOneStartStoresTheNextLoads) {
  ASSERT_TRUE(Cache().Store(FKey, FBinary));  // the folder is created on the way
  const auto loaded = Cache().Load(FKey);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Format, FBinary.Format);
  EXPECT_EQ(loaded->Data, FBinary.Data);
  // Written whole and renamed: nothing but the one file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 1);
  EXPECT_TRUE(WarningLog::Lines().empty());
}

// Another driver, another driver version or changed sources must never load the binary.
TEST_F(ProgramBinaryCacheTest, AnyChangeOfDriverOrSourcesIsAMiss) {
  ASSERT_TRUE(Cache().Store(FKey, FBinary));
  const std::string others[] = {
      TGLProgramBinaryCache::Key("llvmpipe\n4.5 Mesa 23", "void main(){}", "frag"),
      TGLProgramBinaryCache::Key("softpipe\n4.5 Mesa", "void main(){}", "frag"),
      TGLProgramBinaryCache::Key("llvmpipe\n4.5 Mesa", "void main(){ }", "frag"),
      TGLProgramBinaryCache::Key("llvmpipe\n4.5 Mesa", "void main(){}", "frag2"),
      // The same characters split differently between the parts.
      TGLProgramBinaryCache::Key("llvmpipe\n4.5 Mesa", "void main(){}frag", ""),
  };
  for (const std::string& key : others) {
    EXPECT_NE(key, FKey);
    EXPECT_FALSE(Cache().Load(key).has_value());
  }
  // A file under another key's name (a name twin) is not taken for it either.
  fs::copy_file(Cache().FileOf(FKey), Cache().FileOf(others[0]));
  EXPECT_FALSE(Cache().Load(others[0]).has_value());
  EXPECT_TRUE(Cache().Load(FKey).has_value());
}

// Damaged files, each a miss with one warning naming the file; loading never crashes and
// never hands the driver bytes other than those it gave.
TEST_F(ProgramBinaryCacheTest, DamagedFilesAreMissesReportedOnce) {
  ASSERT_TRUE(Cache().Store(FKey, FBinary));
  const std::string file = Cache().FileOf(FKey);
  const std::vector<uint8_t> good = ReadAll(file);
  ASSERT_GT(good.size(), FBinary.Data.size());
  const auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut short", with([](auto& b) { b.resize(10); })},
      {"data cut short", with([](auto& b) { b.pop_back(); })},
      {"bytes after the data", with([](auto& b) { b.push_back(0); })},
      {"a data byte changed", with([](auto& b) { b.back() ^= 0x40; })},
      {"garbage", std::vector<uint8_t>(200, 0xA5)},
      {"another magic", with([](auto& b) { b[0] = 'X'; })},
      {"a huge length", with([](auto& b) { b[12] = b[13] = b[14] = b[15] = 0xFF; })},
  };
  for (const auto& c : cases) {
    WarningLog::Clear();
    WriteAll(file, c.Bytes);
    EXPECT_FALSE(Cache().Load(FKey).has_value()) << c.Name;
    ASSERT_EQ(WarningLog::Lines().size(), 1u) << c.Name;
    EXPECT_EQ(WarningLog::Lines()[0].substr(0, file.size() + 1), file + ":") << c.Name;
  }
  // A pipe in its place would block a read: refused at once, with one warning.
  WarningLog::Clear();
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(Cache().Load(FKey).has_value());
  EXPECT_EQ(WarningLog::Lines().size(), 1u);
  fs::remove(file);
  // The next store mends the file.
  ASSERT_TRUE(Cache().Store(FKey, FBinary));
  EXPECT_TRUE(Cache().Load(FKey).has_value());
}

TEST_F(ProgramBinaryCacheTest, AForgottenBinaryIsGone) {
  ASSERT_TRUE(Cache().Store(FKey, FBinary));
  Cache().Forget(FKey);
  EXPECT_FALSE(fs::exists(Cache().FileOf(FKey)));
  EXPECT_FALSE(Cache().Load(FKey).has_value());
  EXPECT_TRUE(WarningLog::Lines().empty());  // a miss, not damage
}

// Where nothing can be written the game goes on compiling: the store fails, no file is
// left, and nothing is loaded.
TEST_F(ProgramBinaryCacheTest, AnUnwritableOrMissingFolderKeepsNothing) {
  fs::create_directories(FFolder);
  WriteAll((FFolder / "file").string(), {1});
  const TGLProgramBinaryCache underFile((FFolder / "file").string() + "/sub/");
  EXPECT_FALSE(underFile.Store(FKey, FBinary));
  EXPECT_FALSE(underFile.Load(FKey).has_value());
  const TGLProgramBinaryCache none("");
  EXPECT_FALSE(none.Store(FKey, FBinary));
  EXPECT_FALSE(none.Load(FKey).has_value());
  EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 1);
}

TEST(ProgramBinaryCacheFolder, FollowsXdgCacheHomeThenHome) {
  const auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto cache = get("XDG_CACHE_HOME"), home = get("HOME");
  const struct {
    std::optional<std::string> Cache, Home;
    std::string Folder;
  } cases[] = {
      {"/x/cache", "/h", "/x/cache/korvalin3d/"},
      {"", "/h", "/h/.cache/korvalin3d/"},  // empty counts as unset
      {std::nullopt, "/h", "/h/.cache/korvalin3d/"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    put("XDG_CACHE_HOME", c.Cache);
    put("HOME", c.Home);
    EXPECT_EQ(TGLProgramBinaryCache::DefaultFolder(), c.Folder);
  }
  put("XDG_CACHE_HOME", cache);
  put("HOME", home);
}

}  // namespace
