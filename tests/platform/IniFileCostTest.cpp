// What a save costs as the file grows, counted rather than timed: this test program counts
// its heap allocations (every copy of a line longer than a few characters, every lookup
// key, every conversion makes one), a measure of work that does not depend on the
// machine's speed or load.
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <unistd.h>

namespace {

std::atomic<size_t> gAllocations{0};

void* Allocate(std::size_t size) {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every replaceable form but the aligned ones (left to the library, which pairs them
// with their own deletes), so that each allocation is counted and freed by its own kind.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

class IniFileCost : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_cost_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(FFolder, ec);
  }

  // A progress file of kSections sections of two lines each, every line longer than a
  // string holds without an allocation of its own.
  static constexpr int kSections = 10000;
  static constexpr size_t kLines = 2 * kSections + 3;
  std::string WriteLargeFile() const {
    const std::string file = (FFolder / "game.ini").string();
    std::ofstream out(file, std::ios::binary);
    out << "[Game]\nCurrentLevel=1\nCountCommands=0\n";
    for (int i = 0; i < kSections; ++i)
      out << "[Results of an earlier try " << i << "]\nCommands and stars of the level=" << i
          << "\n";
    return file;
  }

  // The allocations of one write of sections into a fresh copy of the large file.
  size_t AllocationsOfWrite(const std::vector<TIniFile::TSectionIntegers>& sections) const {
    TIniFile ini(WriteLargeFile());
    const size_t before = gAllocations;
    EXPECT_TRUE(ini.WriteSections(sections)) << ini.LastError();
    return gAllocations - before;
  }

  fs::path FFolder;
};

// 62 keys (changed keys of the first and of later sections, new keys, a new section) cost
// what one key costs plus a little for each key, not one more pass over the file per key:
// the difference stays far below the file's line count, where a pass per key would make it
// tens of times that count.
TEST_F(IniFileCost, ManyKeysCostOnePassOverTheFile) {
  std::vector<std::pair<std::string, int>> game{{"CurrentLevel", 5}, {"CountCommands", 40}};
  std::vector<TIniFile::TSectionIntegers> sections{{"Game", game}};
  for (int i = 0; i < 20; ++i)
    sections.push_back({"Results of an earlier try " + std::to_string(i * 499),
                        {{"Commands and stars of the level", i}, {"Added key", i}}});
  std::vector<std::pair<std::string, int>> best;
  for (int level = 1; level <= 20; ++level)
    best.push_back({"Level" + std::to_string(level), level});
  sections.push_back({"Best", best});

  size_t keys = 0;
  for (const auto& [name, values] : sections) keys += values.size();
  ASSERT_EQ(keys, 62u);
  const size_t one = AllocationsOfWrite({{"Game", {{"CurrentLevel", 5}}}});
  const size_t many = AllocationsOfWrite(sections);
  EXPECT_GT(one, kLines) << "a write reads the whole file";
  EXPECT_LT(many - one, kLines / 4) << "one key: " << one << ", " << keys << " keys: " << many;
}

}  // namespace
