#include "platform/IniFile.h"

#include "platform/ProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Reading: which value a lookup finds ----

struct TLookupCase {
  const char* Name;
  std::string Text;  // the file's bytes
  std::string Section, Key;
  std::string Expected;  // "<def>" when the default must come back
};

class IniLookup : public testing::TestWithParam<TLookupCase> {};

TEST_P(IniLookup, FindsTheRightValue) {
  const TLookupCase& c = GetParam();
  EXPECT_EQ(TIniFile::FromText(c.Text).ReadString(c.Section, c.Key, "<def>"), c.Expected);
}

const std::string kLong(3000, 'x');
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    testing::Values(
        TLookupCase{"AsciiCase", "[Main]\nLevel=3\n", "main", "LEVEL", "3"},
        TLookupCase{"CyrillicCase", "[Уровень]\nИмя=Поле\n", "уРОВЕНЬ", "имЯ", "Поле"},
        TLookupCase{"CyrillicYo", "[ЁЛКА]\nКлюч=1\n", "ёлка", "КЛЮЧ", "1"},
        TLookupCase{"FirstKeyWins", "[A]\nKey=1\nkey=2\n", "a", "KEY", "1"},
        TLookupCase{"FirstSectionWins", "[A]\nx=1\n[a]\nx=2\n", "A", "x", "1"},
        TLookupCase{"RepeatedSectionUnseen", "[A]\nx=1\n[a]\ny=2\n", "A", "y", "<def>"},
        TLookupCase{"SectionAfterRepeatRead", "[A]\n[a]\n[B]\nz=3\n", "b", "z", "3"},
        TLookupCase{"KeyBeforeSections", "k=1\n[A]\n", "A", "k", "<def>"},
        TLookupCase{"KeyInOtherSection", "[A]\nk=1\n[B]\n", "B", "k", "<def>"},
        TLookupCase{"CommentNotRead", "[A]\n;k=1\n", "A", ";k", "<def>"},
        TLookupCase{"MissingSection", "[A]\nk=1\n", "B", "k", "<def>"},
        TLookupCase{"MissingKey", "[A]\nk=1\n", "A", "j", "<def>"},
        TLookupCase{"EmptyText", "", "A", "k", "<def>"},
        TLookupCase{"ValueTrimmed", "[A]\n  k \t=  v w \t\n", "A", "k", "v w"},
        TLookupCase{"SectionNameTrimmed", "  [ A ]  \nk=1\n", "a", "k", "1"},
        TLookupCase{"QuotesRemoved", "[A]\nk=\" v \"\n", "A", "k", " v "},
        TLookupCase{"SingleQuotesRemoved", "[A]\nk='v'\n", "A", "k", "v"},
        TLookupCase{"UnmatchedQuoteKept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        TLookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
        TLookupCase{"EqualsInValue", "[A]\nk=a=b\n", "A", "k", "a=b"},
        TLookupCase{"Crlf", "[A]\r\nk=v\r\nj=w\r\n", "A", "k", "v"},
        TLookupCase{"NoFinalLineEnd", "[A]\nk=v", "A", "k", "v"},
        TLookupCase{"Utf8Bom", "\xEF\xBB\xBF[A]\nk=Поле\n", "A", "k", "Поле"},
        TLookupCase{"Cp1251", "[\xD3\xF0\xEE\xE2\xE5\xED\xFC]\r\n\xC8\xEC\xFF=\xCF\xEE\xEB\xE5\r\n",
                    "уровень", "имя", "Поле"},
        TLookupCase{"Cp1251Unassigned", "[A]\nk=\xC0\x98\n", "A", "k", "А\uFFFD"},
        TLookupCase{"LongValueCut", "[A]\nk=" + kLong + "\n", "A", "k", kLong.substr(0, 2047)},
        TLookupCase{"LongUtf8CutByCharacters", "[A]\nk=" + Repeat("Ж", 3000), "A", "k",
                    Repeat("Ж", 2047)},
        TLookupCase{"LongCp1251CutByCharacters", "[A]\nk=" + std::string(3000, '\xC6'), "A", "k",
                    Repeat("Ж", 2047)},
        TLookupCase{"ValueOfExactlyMax", "[A]\nk=" + kLong.substr(0, 2047), "A", "k",
                    kLong.substr(0, 2047)}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Reading: numbers ----

std::string ValueFile(const std::string& value) { return "[N]\nv=" + value + "\n"; }

struct TIntCase {
  const char* Text;
  int Expected;
};
constexpr int kIntDef = -7;

class IniInteger : public testing::TestWithParam<TIntCase> {};

TEST_P(IniInteger, ParsesOrGivesDefault) {
  EXPECT_EQ(TIniFile::FromText(ValueFile(GetParam().Text)).ReadInteger("n", "V", kIntDef),
            GetParam().Expected)
      << "value \"" << GetParam().Text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniInteger,
    testing::Values(TIntCase{"42", 42}, TIntCase{"  -15  ", -15}, TIntCase{"+8", 8},
                    TIntCase{"0012", 12}, TIntCase{"\"5\"", 5}, TIntCase{"$FF", 255},
                    TIntCase{"$ff", 255}, TIntCase{"0x1A", 26}, TIntCase{"0X1a", 26},
                    TIntCase{"$00000000000F", 15}, TIntCase{"$7FFFFFFF", INT_MAX},
                    TIntCase{"$FFFFFFFF", -1}, TIntCase{"$80000000", INT_MIN},
                    TIntCase{"2147483647", INT_MAX}, TIntCase{"-2147483648", INT_MIN},
                    TIntCase{"$100000000", kIntDef}, TIntCase{"2147483648", kIntDef},
                    TIntCase{"-2147483649", kIntDef}, TIntCase{"99999999999999999999", kIntDef},
                    TIntCase{"12abc", kIntDef}, TIntCase{"abc", kIntDef}, TIntCase{"", kIntDef},
                    TIntCase{"-", kIntDef}, TIntCase{"$", kIntDef}, TIntCase{"0x", kIntDef},
                    TIntCase{"$-5", kIntDef}, TIntCase{"$FG", kIntDef}, TIntCase{"1.5", kIntDef},
                    TIntCase{"- 5", kIntDef}, TIntCase{"1 2", kIntDef}, TIntCase{"--1", kIntDef}));

struct TFloatCase {
  const char* Text;
  double Expected;
};
constexpr double kFloatDef = -7.5;

class IniFloat : public testing::TestWithParam<TFloatCase> {};

TEST_P(IniFloat, ParsesOrGivesDefault) {
  EXPECT_DOUBLE_EQ(TIniFile::FromText(ValueFile(GetParam().Text)).ReadFloat("N", "v", kFloatDef),
                   GetParam().Expected)
      << "value \"" << GetParam().Text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFloat,
    testing::Values(TFloatCase{"1.5", 1.5}, TFloatCase{"1,5", 1.5}, TFloatCase{" -0,25 ", -0.25},
                    TFloatCase{"+2.0", 2.0}, TFloatCase{"3", 3.0}, TFloatCase{".5", 0.5},
                    TFloatCase{"1e3", 1000.0}, TFloatCase{"2,5E-1", 0.25},
                    TFloatCase{"1.2.3", kFloatDef}, TFloatCase{"1,2.3", kFloatDef},
                    TFloatCase{"1.5x", kFloatDef}, TFloatCase{"abc", kFloatDef},
                    TFloatCase{"inf", kFloatDef}, TFloatCase{"-nan", kFloatDef},
                    TFloatCase{"1e999", kFloatDef}, TFloatCase{"0x10", kFloatDef},
                    TFloatCase{"", kFloatDef}, TFloatCase{".", kFloatDef}, TFloatCase{"--1", kFloatDef},
                    TFloatCase{"1e", kFloatDef}));

TEST(IniSections, NamesInFileOrderOnce) {
  const TIniFile ini = TIniFile::FromText("[B]\n[Уровень]\n[b]\n;[C]\n[ D ]\n");
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"B", "Уровень", "D"}));
  EXPECT_TRUE(ini.SectionExists("уРОВЕНЬ"));
  EXPECT_FALSE(ini.SectionExists("C"));
}

// The repeats a reader may report: each name once, as first written, in the order of the
// first copies; a key is counted within the first section only, whose keys are the ones read.
TEST(IniSections, RepeatsNamedOnceAsFirstWritten) {
  const TIniFile ini = TIniFile::FromText(
      "[Beta]\nY=1\nx=1\n;x=0\nX=2\ny=2\nx=3\nz=1\n[Alpha]\n[beta]\nw=1\nw=2\n[ALPHA]\n[Alpha]\n"
      "[Gamma]\nk=1\n");
  EXPECT_EQ(ini.RepeatedSections(), (std::vector<std::string>{"Beta", "Alpha"}));
  using TKeys = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini.RepeatedKeys(), (TKeys{{"Beta", "Y"}, {"Beta", "x"}}));
  const TIniFile apart = TIniFile::FromText("[A]\nk=1\n[B]\nk=1\n");
  EXPECT_TRUE(apart.RepeatedSections().empty());
  EXPECT_TRUE(apart.RepeatedKeys().empty());
}

// ---- Files on disk ----

class IniFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(FFolder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FFolder, ec);
  }

  std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FFolder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FFolder;
};

TEST_F(IniFileOnDisk, ReadsAFileAndTreatsMissingOrFoldersAsEmpty) {
  WriteBytes("a.ini", "[A]\r\nk=7\r\n");
  EXPECT_EQ(TIniFile(PathOf("a.ini")).ReadInteger("a", "K", 0), 7);
  EXPECT_EQ(TIniFile(PathOf("missing.ini")).ReadInteger("a", "k", 3), 3);
  EXPECT_TRUE(TIniFile(FFolder.string()).SectionNames().empty());
  EXPECT_EQ(TIniFile(PathOf("missing.ini")).ReadError(), "");
  EXPECT_EQ(TIniFile(FFolder.string()).ReadError(), "Is a directory");
}

// A file far larger than any settings file is not read, and a write refuses to replace it
// with the few keys it writes rather than lose what it holds.
TEST_F(IniFileOnDisk, OversizedFileIsNeitherReadNorReplaced) {
  WriteBytes("huge.ini", "[A]\nk=7\n");
  fs::resize_file(PathOf("huge.ini"), (size_t{16} << 20) + 1);
  TIniFile ini(PathOf("huge.ini"));
  EXPECT_EQ(ini.ReadInteger("A", "k", 3), 3);
  EXPECT_EQ(ini.ReadError(), "larger than 16 MiB");
  EXPECT_FALSE(ini.WriteInteger("A", "k", 8));
  EXPECT_NE(ini.LastError().find("larger than 16 MiB"), std::string::npos) << ini.LastError();
  EXPECT_EQ(fs::file_size(PathOf("huge.ini")), (size_t{16} << 20) + 1);
}

TEST_F(IniFileOnDisk, FirstWriteCreatesTheFile) {
  TIniFile ini(PathOf("game.ini"));
  ASSERT_TRUE(ini.WriteInteger("Game", "Level", 3));
  ASSERT_TRUE(ini.WriteInteger("Game", "Commands", -12));
  EXPECT_EQ(ini.LastError(), "");
  EXPECT_EQ(ReadBytes("game.ini"), "[Game]\nLevel=3\nCommands=-12\n");
  EXPECT_EQ(ini.ReadInteger("game", "level", 0), 3);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"game.ini"});  // no temporary left
}

struct TWriteCase {
  const char* Name;
  std::string Before;
  std::string Section, Key;
  int Value;
  std::string After;
};

class IniWrite : public IniFileOnDisk, public testing::WithParamInterface<TWriteCase> {};

TEST_P(IniWrite, ChangesOneLineAndKeepsTheRest) {
  const TWriteCase& c = GetParam();
  WriteBytes("p.ini", c.Before);
  TIniFile ini(PathOf("p.ini"));
  ASSERT_TRUE(ini.WriteInteger(c.Section, c.Key, c.Value));
  EXPECT_EQ(ReadBytes("p.ini"), c.After);
  EXPECT_EQ(ini.ReadInteger(c.Section, c.Key, 999), c.Value);
}

const std::string kProgress =
    "; progress\n"
    "[Other]\n"
    "Level=9\n"
    "\n"
    "[GAME]\n"
    "  LEVEL = 2 \n"
    "; total so far\n"
    "Commands=40\n"
    "\n"
    "; next\n"
    "[game]\n"
    "Level=77\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    testing::Values(
        TWriteCase{"ExistingKeyKeepsItsSpelling", kProgress, "Game", "level", 5,
                   "; progress\n[Other]\nLevel=9\n\n[GAME]\nLEVEL=5\n; total so far\nCommands=40\n"
                   "\n; next\n[game]\nLevel=77\n"},
        TWriteCase{"NewKeyAfterLastKeyOfSection", kProgress, "game", "Best", 1,
                   "; progress\n[Other]\nLevel=9\n\n[GAME]\n  LEVEL = 2 \n; total so far\n"
                   "Commands=40\nBest=1\n\n; next\n[game]\nLevel=77\n"},
        TWriteCase{"NewSectionAtTheEnd", kProgress, "Новый", "Ключ", INT_MIN,
                   kProgress + "\n[Новый]\nКлюч=-2147483648\n"},
        TWriteCase{"SectionWithoutKeys", "[A]\n\n[B]\nx=1\n", "a", "k", 4, "[A]\nk=4\n\n[B]\nx=1\n"},
        TWriteCase{"CrlfKept", "[A]\r\nk=1\r\n; c\r\n", "A", "j", 2, "[A]\r\nk=1\r\nj=2\r\n; c\r\n"},
        TWriteCase{"BomKept", "\xEF\xBB\xBF[A]\nk=1", "A", "k", 2, "\xEF\xBB\xBF[A]\nk=2\n"},
        TWriteCase{"Cp1251Kept", "[\xC8\xE3\xF0\xE0]\r\nk=1\r\n", "игра", "k", 2,
                   "[\xC8\xE3\xF0\xE0]\r\nk=2\r\n"},
        TWriteCase{"Cp1251NewNamesInCp1251", "[A]\nk=\xDF\n", "Ёлка", "Ключ", 3,
                   "[A]\nk=\xDF\n\n[\xA8\xEB\xEA\xE0]\n\xCA\xEB\xFE\xF7=3\n"},
        // The unassigned byte 0x98, blanks, a lone CR and each line's own end survive.
        TWriteCase{"OtherLinesByteForByte",
                   "[\xC8\xE3\xF0\xE0] \t\r\nk = 1\nx=\x98\xC0\r\n;\r\r\n\n[B]\r\nz=\xFF",
                   "Игра", "K", 2,
                   "[\xC8\xE3\xF0\xE0] \t\r\nk=2\nx=\x98\xC0\r\n;\r\r\n\n[B]\r\nz=\xFF"},
        TWriteCase{"LastLineWithoutEndKeptWhenUntouched", "[A]\nk=1\n[B]\nx=1", "A", "j", 2,
                   "[A]\nk=1\nj=2\n[B]\nx=1"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(IniFileOnDisk, SeveralKeysGoInOneWriteOrNotAtAll) {
  WriteBytes("game.ini", "[Game]\nCurrentLevel=2\n");
  TIniFile ini(PathOf("game.ini"));
  ASSERT_TRUE(ini.WriteIntegers("game", {{"currentlevel", 3}, {"CountCommands", 41}}));
  const std::string saved = "[Game]\nCurrentLevel=3\nCountCommands=41\n";
  EXPECT_EQ(ReadBytes("game.ini"), saved);
  EXPECT_FALSE(ini.WriteIntegers("Game", {{"CurrentLevel", 4}, {"bad=key", 1}}));
  EXPECT_EQ(ReadBytes("game.ini"), saved);
}

// Keys of two sections in one replace: both land, or a bad name in the second section
// leaves the first one's keys unwritten too.
TEST_F(IniFileOnDisk, SeveralSectionsGoInOneWriteOrNotAtAll) {
  WriteBytes("game.ini", "[Game]\nCurrentLevel=2\n[Other]\nk=1\n");
  TIniFile ini(PathOf("game.ini"));
  ASSERT_TRUE(ini.WriteSections({{"game", {{"CurrentLevel", 3}}}, {"Best", {{"L1", 7}}}}));
  const std::string saved = "[Game]\nCurrentLevel=3\n[Other]\nk=1\n\n[Best]\nL1=7\n";
  EXPECT_EQ(ReadBytes("game.ini"), saved);
  EXPECT_EQ(ini.ReadInteger("best", "l1", 0), 7);
  EXPECT_FALSE(ini.WriteSections({{"Game", {{"CurrentLevel", 4}}}, {"Best", {{"a=b", 1}}}}));
  EXPECT_FALSE(ini.WriteSections({{"Game", {{"CurrentLevel", 4}}}, {"", {{"k", 1}}}}));
  EXPECT_EQ(ReadBytes("game.ini"), saved);
}

TEST_F(IniFileOnDisk, WriteStartsFromTheFileOnDisk) {
  TIniFile first(PathOf("p.ini"));
  TIniFile second(PathOf("p.ini"));
  ASSERT_TRUE(first.WriteInteger("A", "x", 1));
  ASSERT_TRUE(second.WriteInteger("A", "y", 2));
  EXPECT_EQ(ReadBytes("p.ini"), "[A]\nx=1\ny=2\n");
}

TEST_F(IniFileOnDisk, NamesThatCannotBeWrittenAreRefused) {
  WriteBytes("p.ini", "[A]\nk=1\n");
  TIniFile ini(PathOf("p.ini"));
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"", "k"}, {"A", ""}, {" A", "k"}, {"A", "k "}, {"A", "a=b"}, {"A\nB", "k"},
           {"A", "k\r"}, {"A", ";k"}, {"A", "[k]"}, {"\xB7\xB7", "k"}, {"A", "\xD0"}}) {
    EXPECT_FALSE(ini.WriteInteger(section, key, 5)) << "[" << section << "] " << key;
  }
  EXPECT_EQ(ReadBytes("p.ini"), "[A]\nk=1\n");
  EXPECT_FALSE(TIniFile::FromText("[A]\n").WriteInteger("A", "k", 1));
}

TEST_F(IniFileOnDisk, ReplacesTheFileInsteadOfRewritingIt) {
  WriteBytes("p.ini", "[A]\nk=1\n");
  fs::permissions(PathOf("p.ini"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(PathOf("p.ini"), PathOf("old.ini"));
  ASSERT_TRUE(TIniFile(PathOf("p.ini")).WriteInteger("A", "k", 2));
  EXPECT_EQ(ReadBytes("p.ini"), "[A]\nk=2\n");
  EXPECT_EQ(ReadBytes("old.ini"), "[A]\nk=1\n");  // the old inode was never touched
  EXPECT_EQ(fs::status(PathOf("p.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniFileOnDisk, FailsWhenTheFolderDoesNotExist) {
  TIniFile ini(PathOf("no/such/game.ini"));
  EXPECT_FALSE(ini.WriteInteger("A", "k", 1));
  EXPECT_FALSE(fs::exists(FFolder / "no"));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(IniFileOnDisk, FailsWhenTheTargetIsAFolder) {
  fs::create_directory(FFolder / "game.ini");
  WriteBytes("game.ini/inside", "keep");
  TIniFile ini(PathOf("game.ini"));
  EXPECT_FALSE(ini.WriteInteger("A", "k", 1));
  EXPECT_NE(ini.LastError().find("Is a directory"), std::string::npos) << ini.LastError();
  EXPECT_TRUE(fs::is_directory(FFolder / "game.ini"));
  EXPECT_EQ(ReadBytes("game.ini/inside"), "keep");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"game.ini"});
}

// A file-size limit makes the temporary file's write fail part-way (as a full disk
// would), even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    limit.rlim_cur = bytes;
    FActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }
  bool Active() const { return FActive; }

 private:
  rlimit FSaved{};
  void (*FOldHandler)(int) = nullptr;
  bool FActive = false;
};

TEST_F(IniFileOnDisk, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string before = "; keep me\n[A]\nk=1\n" + std::string(8000, ';') + "\n";
  WriteBytes("p.ini", before);
  TIniFile ini(PathOf("p.ini"));
  bool written;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    written = ini.WriteInteger("A", "k", 2);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(ini.LastError().find("cannot write"), std::string::npos) << ini.LastError();
  EXPECT_EQ(ReadBytes("p.ini"), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"p.ini"});
  EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
}

// A writer killed between writing its temporary file and renaming it leaves the temporary
// behind. The next write sweeps it when its writer's process is gone, however young it is;
// one of a running process (this one, another, one of another user) stays however old, as
// its writer may still rename it; the plain ".tmp" of earlier versions, which names no
// writer, goes once it is old. Links and other names are never removed or written through.
TEST_F(IniFileOnDisk, LeftoverTemporariesOfEndedWritersAreSweptNotFollowed) {
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string ended = std::to_string(processtest::EndedProcessId());
  const processtest::TRunningProcess other;
  ASSERT_GT(other.Pid(), 0);
  const std::string running = std::to_string(other.Pid());
  const std::string self = std::to_string(getpid());
  const struct {
    std::string Name;
    bool Old;
    bool Kept;
  } cases[] = {
      {"p.ini.tmp", true, false},
      {"p.ini.tmp." + ended + ".0", false, false},
      {"p.ini.tmp." + ended + ".1", true, false},
      {"p.ini.tmp." + running + ".0", true, true},
      {"p.ini.tmp." + running + ".1", false, true},
      {"p.ini.tmp." + self + ".999", true, true},
      {"p.ini.tmp.1.17", true, true},  // init: runs, and for most users is another user's
      {"p.ini.tmp.x.0", true, true},   // not a temporary's name
      {"q.ini.tmp." + ended + ".1", true, true},  // another file's
  };
  WriteBytes("p.ini", "[A]\nk=1\n");
  WriteBytes("elsewhere", "untouched");
  std::vector<std::string> kept{"elsewhere", "p.ini", "p.ini.tmp." + ended + ".2"};
  for (const auto& c : cases) {
    WriteBytes(c.Name, "[A]\nk=half-writ");
    if (c.Old) fs::last_write_time(PathOf(c.Name), hourAgo);
    if (c.Kept) kept.push_back(c.Name);
  }
  fs::create_symlink(FFolder / "elsewhere", FFolder / ("p.ini.tmp." + ended + ".2"));
  std::sort(kept.begin(), kept.end());

  TIniFile ini(PathOf("p.ini"));
  for (int value = 2; value < 6; ++value) ASSERT_TRUE(ini.WriteInteger("A", "k", value)) << ini.LastError();
  EXPECT_EQ(ReadBytes("p.ini"), "[A]\nk=5\n");
  EXPECT_EQ(ReadBytes("elsewhere"), "untouched");
  EXPECT_TRUE(fs::is_symlink(FFolder / ("p.ini.tmp." + ended + ".2")));
  EXPECT_EQ(FolderEntries(), kept);
}

// ---- Writing through symbolic links ----

struct TLinkCase {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Links;  // link -> what it names, in order
  std::string Link;     // the file name the game writes
  std::string Target;   // the regular file that must get the content
  bool TargetExists;
};

void PrintTo(const TLinkCase& c, std::ostream* out) { *out << c.Name; }

class IniWriteThroughLink : public IniFileOnDisk, public testing::WithParamInterface<TLinkCase> {};

// The write updates the file the link names and keeps every link as it was: a progress
// file kept elsewhere through a link keeps getting the progress. The target keeps its mode,
// and no temporary is left beside the link or the target.
TEST_P(IniWriteThroughLink, UpdatesTheTargetAndKeepsTheLink) {
  const TLinkCase& c = GetParam();
  fs::create_directories(FFolder / "store");
  fs::create_directories(FFolder / "links");
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  if (c.TargetExists) {
    WriteBytes(c.Target, "[Game]\nCurrentLevel=2\n; mine\n");
    fs::permissions(PathOf(c.Target), mode);
  }
  for (const auto& [link, to] : c.Links) {
    const std::string named = to.starts_with("/") ? PathOf(to.substr(1)) : to;
    fs::create_symlink(named, FFolder / link);
  }

  TIniFile ini(PathOf(c.Link));
  ASSERT_TRUE(ini.WriteInteger("Game", "CurrentLevel", 7)) << ini.LastError();
  EXPECT_EQ(ini.ReadInteger("Game", "CurrentLevel", 0), 7);
  EXPECT_EQ(ReadBytes(c.Target), c.TargetExists ? "[Game]\nCurrentLevel=7\n; mine\n"
                                                 : "[Game]\nCurrentLevel=7\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FFolder / c.Target)));
  if (c.TargetExists) {
    EXPECT_EQ(fs::status(PathOf(c.Target)).permissions() & fs::perms::all, mode);
  }
  for (const auto& [link, to] : c.Links) {
    ASSERT_TRUE(fs::is_symlink(FFolder / link)) << link << " was replaced";
    const std::string named = to.starts_with("/") ? PathOf(to.substr(1)) : to;
    EXPECT_EQ(fs::read_symlink(FFolder / link).string(), named);
  }
  for (const auto& e : fs::recursive_directory_iterator(FFolder))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A link's text is relative to the link's own folder; "/x" in Links stands for the
// absolute path of x in the test's folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteThroughLink,
    testing::Values(
        TLinkCase{"InTheSameFolder", {{"game.ini", "real.ini"}}, "game.ini", "real.ini", true},
        TLinkCase{"AbsoluteToAnotherFolder", {{"game.ini", "/store/real.ini"}}, "game.ini",
                  "store/real.ini", true},
        TLinkCase{"RelativeToTheLinksFolder", {{"links/game.ini", "../store/real.ini"}},
                  "links/game.ini", "store/real.ini", true},
        TLinkCase{"ChainOfLinks",
                  {{"store/middle.ini", "real.ini"}, {"links/game.ini", "../store/middle.ini"}},
                  "links/game.ini", "store/real.ini", true},
        TLinkCase{"TargetNotYetThere", {{"game.ini", "store/new.ini"}}, "game.ini",
                  "store/new.ini", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Links that name each other lead nowhere: the write fails, says why, and creates nothing.
TEST_F(IniFileOnDisk, LinksInACircleAreAFailedWrite) {
  fs::create_symlink("b.ini", FFolder / "a.ini");
  fs::create_symlink("a.ini", FFolder / "b.ini");
  TIniFile ini(PathOf("a.ini"));
  EXPECT_FALSE(ini.WriteInteger("Game", "CurrentLevel", 7));
  EXPECT_NE(ini.LastError().find("symbolic links"), std::string::npos) << ini.LastError();
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"a.ini", "b.ini"}));
  EXPECT_TRUE(fs::is_symlink(FFolder / "a.ini"));
}

// Writers in several threads, each writing its own key again and again into one file:
// every write succeeds, and the file is always whole, with the lines nobody writes.
TEST_F(IniFileOnDisk, ConcurrentWritersEachLeaveAWholeFile) {
  const std::string others = "; kept\n[Other]\nName=Keep me\n\n";
  WriteBytes("game.ini", others + "[Game]\nLevel=1\n");
  constexpr int kWriters = 4, kWrites = 60;
  std::atomic<int> failures{0}, broken{0};
  std::atomic<bool> done{false};
  auto looksWhole = [&](const TIniFile& ini) {
    return ini.ReadString("Other", "Name", "") == "Keep me" && ini.ReadInteger("Game", "Level", 0) == 1;
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      TIniFile ini(PathOf("game.ini"));
      for (int i = 0; i < kWrites; ++i) {
        if (!ini.WriteInteger("Game", "Writer" + std::to_string(w), i)) ++failures;
        if (!looksWhole(ini)) ++broken;
      }
    });
  }
  std::thread reader([&] {
    while (!done)
      if (!looksWhole(TIniFile(PathOf("game.ini")))) ++broken;
  });
  for (std::thread& t : threads) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(ReadBytes("game.ini").substr(0, others.size()), others);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"game.ini"});  // no temporary left
}

// A file made read-only is refused by its mode bits, also for root, whom the system would
// let replace it, and it is left as it was.
TEST_F(IniFileOnDisk, ReadOnlyFileIsAFailedWriteAndStaysAsItWas) {
  const std::string before = "[Game]\nCurrentLevel=5\n";
  WriteBytes("game.ini", before);
  fs::permissions(PathOf("game.ini"), fs::perms::owner_read | fs::perms::group_read);
  TIniFile ini(PathOf("game.ini"));
  EXPECT_FALSE(ini.WriteInteger("Game", "CurrentLevel", 6));
  EXPECT_NE(ini.LastError().find("read-only"), std::string::npos) << ini.LastError();
  EXPECT_NE(ini.LastError().find("game.ini"), std::string::npos) << ini.LastError();
  EXPECT_EQ(ReadBytes("game.ini"), before);
  EXPECT_EQ(fs::status(PathOf("game.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(ini.ReadInteger("Game", "CurrentLevel", 0), 5);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"game.ini"});
}

// A name that differs from the file's only in letter case reads that file, and a write
// updates it instead of making a second file beside it.
TEST_F(IniFileOnDisk, FileFoundWhateverTheLetterCase) {
  WriteBytes("GAME.INI", "[Game]\nCurrentLevel=5\n");
  TIniFile ini(PathOf("game.ini"));
  EXPECT_EQ(ini.ReadInteger("Game", "CurrentLevel", 0), 5);
  ASSERT_TRUE(ini.WriteInteger("Game", "CurrentLevel", 6));
  EXPECT_EQ(ReadBytes("GAME.INI"), "[Game]\nCurrentLevel=6\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"GAME.INI"});
}

// A name a Windows-1251 file's code page lacks never blocks a write: the file is written in
// UTF-8 from then on, and every line reads as it did ("\x98", unassigned, as U+FFFD both
// times). A name it has keeps the file in Windows-1251.
TEST_F(IniFileOnDisk, NameOutsideTheCp1251FileTurnsItIntoUtf8) {
  WriteBytes("p.ini", "[\xC8\xE3\xF0\xE0]\r\nk=1\r\n; \xC0\x98\r\n[\xC1]\r\nz=\xDF\r\n");
  TIniFile ini(PathOf("p.ini"));
  ASSERT_TRUE(ini.WriteInteger("Игра", "k", 2)) << ini.LastError();
  EXPECT_EQ(ReadBytes("p.ini"), "[\xC8\xE3\xF0\xE0]\r\nk=2\r\n; \xC0\x98\r\n[\xC1]\r\nz=\xDF\r\n");
  ASSERT_TRUE(ini.WriteInteger("Игра", "日本Stars", 3)) << ini.LastError();
  EXPECT_EQ(ReadBytes("p.ini"),
            "[Игра]\r\nk=2\r\n日本Stars=3\r\n; А\uFFFD\r\n[Б]\r\nz=Я\r\n");
  const TIniFile read(PathOf("p.ini"));
  EXPECT_EQ(read.ReadInteger("игра", "日本stars", 0), 3);
  EXPECT_EQ(read.ReadInteger("Игра", "k", 0), 2);
  EXPECT_EQ(read.ReadString("Б", "z", ""), "Я");
}

// A Windows-1251 file whose only bytes that are not UTF-8 are in the line written would
// read as UTF-8 afterwards, and its other lines would change their text ("С‘" to "ё"): it
// is written in UTF-8 instead, keeping their text. Where nothing beyond ASCII is left, both
// readings agree and the bytes are as written.
TEST_F(IniFileOnDisk, Cp1251FileKeepsItsTextWhenItWouldReadAsUtf8) {
  WriteBytes("p.ini", "[A]\nk=\xFF\nname=\xD1\x91\n");
  TIniFile ini(PathOf("p.ini"));
  ASSERT_EQ(ini.ReadString("A", "name", ""), "С‘");
  ASSERT_TRUE(ini.WriteInteger("A", "k", 5)) << ini.LastError();
  EXPECT_EQ(ReadBytes("p.ini"), "[A]\nk=5\nname=С‘\n");
  EXPECT_EQ(TIniFile(PathOf("p.ini")).ReadString("A", "name", ""), "С‘");

  WriteBytes("q.ini", "[A]\nk=\xFF\n");
  TIniFile ascii(PathOf("q.ini"));
  EXPECT_TRUE(ascii.WriteInteger("A", "k", 5)) << ascii.LastError();
  EXPECT_EQ(ReadBytes("q.ini"), "[A]\nk=5\n");
}

}  // namespace
