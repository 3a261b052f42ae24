#include "editor/UserLevels.h"

#include "game/RecordingHost.h"
#include "level/BoardFixture.h"
#include "platform/ProcessFixture.h"
#include "platform/WarningLog.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadBack(const std::string& path) { return ReadWholeFile(path, 1 << 20).Bytes; }

class UserLevelsTest : public testing::Test {
 protected:
  boardtest::TTempFolder Temp;
  TRecordingHost Host;
  TUserLevels Levels{Temp.Path() + "levels-user/", Host};
};

TEST_F(UserLevelsTest, BadNamesAreRefusedWithABox) {
  const std::string bad[] = {
      "", "   ", " padded", "padded ", "a/b", "a\\b", "..", "up..there", ".hidden", "tab\there",
      "new\nline", std::string("nul\0x", 5), "\xff\xfe", std::string(250, 'a'),
  };
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    Host.Captions.clear();
    EXPECT_FALSE(LevelNameProblem(name).empty());
    EXPECT_FALSE(Levels.Save(name, "[GENERAL]\n"));
    EXPECT_EQ(Host.Captions, std::vector<std::string>{"Имя уровня"});
  }
  EXPECT_FALSE(fs::exists(Levels.Folder()));  // nothing was written anywhere
  for (const std::string& good : {std::string("Урок 1"), std::string("a.b"), std::string(249, 'a')})
    EXPECT_EQ(LevelNameProblem(good), "") << good;
  // The file systems' length: 255 bytes with ".level", two to a Cyrillic letter.
  std::string longest;
  for (int i = 0; i < 124; ++i) longest += "ж";
  EXPECT_EQ(LevelNameProblem(longest), "");
  EXPECT_NE(LevelNameProblem(longest + "ж"), "");
}

// Names saved by the earlier editor or copied in by hand that some system refuses are
// still listed, opened and saved into their own file; no new file gets such a name.
TEST_F(UserLevelsTest, UnsafeNamesAreKeptButNeverMadeNew) {
  Temp.Write("levels-user/Urok..level", "[GENERAL]\n");
  Temp.Write("levels-user/a:b.level", "[GENERAL]\n");
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"Urok.", "a:b"}));
  EXPECT_EQ(Levels.Open("a:b"), "[GENERAL]\n");
  EXPECT_TRUE(Levels.Save("Urok.", "[GENERAL]\nTitle=B\n"));
  EXPECT_TRUE(Host.Captions.empty());
  for (const char* unsafe : {"CON", "Новый.", "c:d", "lpt1.txt"}) {
    SCOPED_TRACE(unsafe);
    Host.Captions.clear();
    EXPECT_FALSE(Levels.Save(unsafe, "[GENERAL]\n"));
    EXPECT_EQ(Host.Captions, std::vector<std::string>{"Имя уровня"});
  }
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"Urok.", "a:b"}));
}

// Lists show titles, in their order; a level without one (or one that can't be read) by
// its name. A clash of two titles that give one name is a clash of files.
TEST_F(UserLevelsTest, LevelsAreListedByTitle) {
  Temp.Write("levels-user/Урок 2.level", "[GENERAL]\nTitle=Мост к лампе\n");
  Temp.Write("levels-user/Урок 10.level", "[GENERAL]\n");
  Temp.Write("levels-user/b.level", "[GENERAL]\nTitle=Урок 9\n");
  const std::vector<TUserLevels::TLevelEntry> levels = Levels.Titled();
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].Title, "Мост к лампе");
  EXPECT_EQ(levels[0].Name, "Урок 2");
  EXPECT_EQ(levels[1].Title, "Урок 9");
  EXPECT_EQ(levels[1].Name, "b");
  EXPECT_EQ(levels[2].Title, "Урок 10");
  EXPECT_EQ(levels[2].Name, "Урок 10");
  EXPECT_EQ(TUserLevels::NameOf("Что дальше?"), TUserLevels::NameOf("Что дальше*"));
  EXPECT_EQ(TUserLevels::NameOf("Мост к лампе"), "Мост к лампе");
}

TEST_F(UserLevelsTest, SaveOpenCopyDelete) {
  ASSERT_TRUE(Levels.Save("Урок", "[GENERAL]\nTitle=A\n"));
  EXPECT_EQ(Levels.Open("Урок"), "[GENERAL]\nTitle=A\n");
  ASSERT_TRUE(Levels.Save("Урок", "[GENERAL]\nTitle=B\n"));  // the same name: replaced
  EXPECT_EQ(Levels.CopyTitle("Урок", 60), "Урок (копия)");
  ASSERT_TRUE(Levels.Save("Урок (копия)", "[GENERAL]\nTitle=B\n"));
  EXPECT_EQ(Levels.CopyTitle("Урок", 60), "Урок (копия 2)");
  ASSERT_TRUE(Levels.Save("Урок (копия 2)", "[GENERAL]\nTitle=B\n"));
  EXPECT_EQ(Levels.Open("Урок (копия 2)"), "[GENERAL]\nTitle=B\n");
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"Урок", "Урок (копия 2)", "Урок (копия)"}));
  EXPECT_TRUE(Levels.Delete("Урок (копия)"));
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"Урок", "Урок (копия 2)"}));
  EXPECT_TRUE(Host.Captions.empty());
}

// A copy's title of a title at the cap stays within it, and names a file that is free.
TEST_F(UserLevelsTest, ACopyOfALongTitleStaysWithinTheCap) {
  const std::string title(60, 'x');
  ASSERT_TRUE(Levels.Save(TUserLevels::NameOf(title), "[GENERAL]\n"));
  const std::string copy = Levels.CopyTitle(title, 60);
  EXPECT_EQ(copy, std::string(52, 'x') + " (копия)");
  ASSERT_TRUE(Levels.Save(TUserLevels::NameOf(copy), "[GENERAL]\n"));
  EXPECT_EQ(Levels.CopyTitle(title, 60), std::string(50, 'x') + " (копия 2)");
}

TEST_F(UserLevelsTest, MissingLevelsAreSaidInABox) {
  WarningLog::Clear();
  EXPECT_FALSE(Levels.Open("нет такого"));
  EXPECT_FALSE(Levels.Delete("нет такого"));
  EXPECT_EQ(Host.Captions, (std::vector<std::string>(2, TGameHost::ErrorCaption)));
  EXPECT_FALSE(WarningLog::Lines().empty());
}

TEST_F(UserLevelsTest, HandCopiedFilesAreListed) {
  Temp.Write("levels-user/Урок от учителя.level", "[GENERAL]\n");
  Temp.Write("levels-user/UPPER.LEVEL", "[GENERAL]\n");
  Temp.Write("levels-user/notes.txt", "not a level");
  fs::create_directories(Temp.Path() + "levels-user/folder.level");
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"UPPER", "Урок от учителя"}));
  EXPECT_EQ(Levels.Open("UPPER"), "[GENERAL]\n");
  EXPECT_TRUE(Levels.Save("UPPER", "[GENERAL]\nTitle=B\n"));  // into the same file
  EXPECT_EQ(Levels.List(), (std::vector<std::string>{"UPPER", "Урок от учителя"}));
  EXPECT_TRUE(Levels.Delete("UPPER"));
  EXPECT_TRUE(Host.Captions.empty());
}

// A file whose name can't be a level's is left out of every list and said once in the log,
// however often the lists are shown (the level select and the editor's list ask each time).
TEST_F(UserLevelsTest, UnsafeNamesAreLeftOutAndSaidOnce) {
  const std::string unsafe[] = {" padded", "\xff\xfe", "tab\there", "a..b"};
  Temp.Write("levels-user/Урок.level", "[GENERAL]\n");
  for (const std::string& name : unsafe) Temp.Write("levels-user/" + name + ".level", "[GENERAL]\n");
  WarningLog::Clear();
  for (int shown = 0; shown < 3; ++shown)
    EXPECT_EQ(Levels.List(), std::vector<std::string>{"Урок"});
  const std::vector<std::string> log = WarningLog::Lines();
  for (const std::string& name : unsafe) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                              return line.find("/" + name + ".level:") != std::string::npos;
                            }),
              1);
  }
  EXPECT_EQ(log.size(), std::size(unsafe));
}

TEST_F(UserLevelsTest, NoFolderListsNothing) { EXPECT_TRUE(Levels.List().empty()); }

// A game killed while it saved a level leaves the save's temporary beside the level. At
// the next start the temporaries of games that are gone go, whatever level they were for;
// those of a game still running stay (it may yet finish its save), as does all else.
TEST_F(UserLevelsTest, TemporariesOfEndedGamesAreSwept) {
  const std::string ended = std::to_string(processtest::EndedProcessId());
  const processtest::TRunningProcess other;
  ASSERT_GT(other.Pid(), 0);
  const std::string running = std::to_string(other.Pid());
  const struct {
    std::string Name;
    bool Kept;
  } cases[] = {
      {"Урок.level", true},
      {"Урок.level.tmp." + ended + ".0", false},
      {"Урок.level.tmp." + ended + ".7", false},
      {"Другой.level.tmp." + ended + ".1", false},  // a level never saved
      {"UPPER.LEVEL.tmp." + ended + ".2", false},   // a hand-copied file's
      {"Урок.level.tmp." + running + ".3", true},
      {"Урок.level.tmp." + std::to_string(getpid()) + ".4", true},
      {"Урок.level.tmp.x.5", true},                 // no temporary's name
      {"notes.txt.tmp." + ended + ".6", true},      // no level's
  };
  std::vector<std::string> kept;
  for (const auto& c : cases) {
    Temp.Write("levels-user/" + c.Name, "[GENERAL]\nTitle=half-wri");
    if (c.Kept) kept.push_back(c.Name);
  }
  Levels.SweepTemporaries();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Levels.Folder()))
    left.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, kept);
  EXPECT_EQ(Levels.List(), std::vector<std::string>{"Урок"});
  EXPECT_TRUE(Host.Captions.empty());
}

// Running as the super-user, the test gives up its rights while it saves, or the folder's
// mode would not stop it.
class WithoutRoot {
 public:
  WithoutRoot() {
    if (::geteuid() == 0) FWasRoot = ::seteuid(kNobody) == 0;
  }
  ~WithoutRoot() {
    if (FWasRoot) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  WithoutRoot(const WithoutRoot&) = delete;
  WithoutRoot& operator=(const WithoutRoot&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool FWasRoot = false;
};

TEST_F(UserLevelsTest, AReadOnlyFolderIsRefusedAndKeepsWhatWasSaved) {
  ASSERT_TRUE(Levels.Save("Урок", "old"));
  ::chmod(Temp.Path().c_str(), 0755);
  ::chmod(Levels.Folder().c_str(), 0555);
  ::chmod(Levels.PathOf("Урок").c_str(), 0644);
  WarningLog::Clear();
  bool saved = true, savedNew = true;
  {
    WithoutRoot user;
    saved = Levels.Save("Урок", "new");
    savedNew = Levels.Save("Другой", "new");
  }
  ::chmod(Levels.Folder().c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(savedNew);
  EXPECT_EQ(Host.Captions, (std::vector<std::string>(2, TGameHost::ErrorCaption)));
  EXPECT_EQ(ReadBack(Levels.PathOf("Урок")), "old");
  EXPECT_EQ(Levels.List(), std::vector<std::string>{"Урок"});  // no temporary left behind
  EXPECT_EQ(WarningLog::Lines().size(), 2u);
}

TEST_F(UserLevelsTest, AFolderThatIsAFileIsRefused) {
  Temp.Write("levels-user", "a file where the folder should be");
  EXPECT_FALSE(Levels.Save("Урок", "text"));
  EXPECT_EQ(Host.Captions, std::vector<std::string>{TGameHost::ErrorCaption});
  EXPECT_EQ(ReadBack(Temp.Path() + "levels-user"), "a file where the folder should be");
}

}  // namespace
