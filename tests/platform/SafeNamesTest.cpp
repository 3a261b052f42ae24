#include "platform/SafeNames.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLevel = ".level";

std::string Repeated(const std::string& Piece, size_t Times) {
  std::string text;
  for (size_t i = 0; i < Times; ++i) text += Piece;
  return text;
}

struct TNameCase {
  std::string Wanted;
  std::string Safe;
};

// What a title becomes, and that it then passes as it is.
void ExpectSafe(const TNameCase& c) {
  SCOPED_TRACE("wanted: " + c.Wanted);
  const std::string safe = SafeFileName(c.Wanted, kLevel);
  EXPECT_EQ(safe, c.Safe);
  EXPECT_EQ(IsSafeFileName(safe, kLevel), !safe.empty());
  EXPECT_TRUE(FitsFileSystems(safe + kLevel));
  if (c.Wanted != c.Safe) {
    EXPECT_FALSE(IsSafeFileName(c.Wanted, kLevel));
  }
}

TEST(SafeFileName, KeepsWhatEverySystemAcceptsAndMendsTheRest) {
  const std::vector<TNameCase> cases = {
      {"Мост к лампе", "Мост к лампе"},
      {"Урок 1 (копия 2)", "Урок 1 (копия 2)"},
      {"Ёлка ёж", "Ёлка ёж"},
      {"a.b", "a.b"},
      {"Что дальше?", "Что дальше_"},
      {"a:b*?<>|\"", "a_b______"},
      {"a/b\\c", "a_b_c"},
      {"tab\there\nline", "tab_here_line"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"del\x7f", "del_"},
      {"c1\xc2\x85", "c1_"},
      {"Urok.", "Urok"},
      {"Urok. . .", "Urok"},
      {"Урок ", "Урок"},
      {"  отступ", "отступ"},
      {".скрытый", "скрытый"},
      {"...", ""},
      {" . ", ""},
      {"", ""},
      {"a..b", "a.b"},
      {"up....there", "up.there"},
      {"a:b.", "a_b"},
      {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},  // each byte that is no character: U+FFFD
      {"CONSOLE", "CONSOLE"},
      {"COM10", "COM10"},
      {"LPT0", "LPT0"},
      {"Con Air", "Con Air"},
      {"AUX .txt", "AUX_ .txt"},
      {"COM¹", "COM¹_"},
      {"lpt³.x", "lpt³_.x"},
  };
  for (const TNameCase& c : cases) ExpectSafe(c);
}

TEST(SafeFileName, EveryRefusedCharacterBecomesAnUnderscore) {
  std::vector<char32_t> refused = {U'<', U'>', U':', U'"', U'/', U'\\', U'|', U'?', U'*'};
  for (char32_t c = 0; c < 0x20; ++c) refused.push_back(c);
  for (char32_t c = 0x7f; c <= 0x9f; ++c) refused.push_back(c);
  for (char32_t c : refused) {
    std::string wanted = "a";
    AppendUtf8(wanted, c);
    wanted += "b";
    ExpectSafe({wanted, "a_b"});
  }
}

// In any letter case, alone or before a dot: "con.level" is the device as "con" is.
TEST(SafeFileName, WindowsDeviceNamesGetAnUnderscore) {
  std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL"};
  for (char n = '1'; n <= '9'; ++n) {
    devices.push_back(std::string("COM") + n);
    devices.push_back(std::string("LPT") + n);
  }
  for (const std::string& device : devices) {
    const std::string lower = LowerCase(device);
    const std::string mixed = lower.substr(0, 1) + device.substr(1);
    for (const std::string& spelled : {device, lower, mixed}) {
      ExpectSafe({spelled, spelled + "_"});
      ExpectSafe({spelled + ".level", spelled + "_.level"});
      ExpectSafe({spelled + ".txt.bak", spelled + "_.txt.bak"});
      ExpectSafe({spelled + ".", spelled + "_"});
      ExpectSafe({spelled + " ", spelled + "_"});
      ExpectSafe({spelled + "1", spelled + "1"});
    }
  }
}

// The whole name with ".level" is held to 255 bytes (ext4), which also keeps it within 255
// UTF-16 code units (NTFS, FAT): a character is never fewer bytes than code units.
TEST(SafeFileName, LongNamesAreCutInTheFileSystemsUnits) {
  struct TLongCase {
    std::string Character;  // one character, repeated 300 times
    size_t Kept;            // how many of it stay
  };
  const std::vector<TLongCase> cases = {
      {"a", 249},     // 1 byte, 1 unit: 249 + 6 = 255
      {"ж", 124},     // 2 bytes, 1 unit: 248 + 6
      {"水", 83},     // 3 bytes, 1 unit: 249 + 6
      {"😀", 62},     // 4 bytes, 2 units: 248 + 6
  };
  for (const TLongCase& c : cases) {
    SCOPED_TRACE(c.Character);
    ExpectSafe({Repeated(c.Character, 300), Repeated(c.Character, c.Kept)});
    ExpectSafe({Repeated(c.Character, c.Kept), Repeated(c.Character, c.Kept)});
    EXPECT_FALSE(FitsFileSystems(Repeated(c.Character, c.Kept + 1) + kLevel));
  }
  // A cut that leaves a blank or a dot at the end takes it too.
  ExpectSafe({Repeated("a", 248) + " .bbbb", Repeated("a", 248)});
}

TEST(FitsFileSystems, CountsBytesAndUtf16Units) {
  EXPECT_TRUE(FitsFileSystems(Repeated("a", 255)));
  EXPECT_FALSE(FitsFileSystems(Repeated("a", 256)));
  EXPECT_TRUE(FitsFileSystems(Repeated("ж", 127)));  // 254 bytes, 127 units
  EXPECT_FALSE(FitsFileSystems(Repeated("ж", 128)));  // 256 bytes, 128 units
}

}  // namespace
