// The INI parser on arbitrary bytes: every lookup must come back with valid UTF-8 of at most
// 2047 characters, without a crash or a hang; a section or key listed as repeated is one
// that is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/IniFile.h"
#include "platform/Text.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void ReadEverything(const TIniFile& ini, const std::string& section, const std::string& key) {
  const std::string value = ini.ReadString(section, key, "");
  Check(IsValidUtf8(value) && Utf8ToCodePoints(value).size() <= 2047);
  ini.ReadInteger(section, key, 0);
  ini.ReadFloat(section, key, 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TIniFile ini = TIniFile::FromText(bytes);
  for (const std::string& section : ini.SectionNames()) {
    Check(ini.SectionExists(section) && ini.SectionExists(LowerCase(section)));
    for (const char* key : {"Count", "File", "Name", "x", "Level"}) ReadEverything(ini, section, key);
  }
  for (const std::string& section : ini.RepeatedSections()) Check(ini.SectionExists(section));
  // A value read is at most 2047 characters, so a longer default comes back only for a key
  // that is not read.
  static const std::string unread(2048, 'x');
  for (const auto& [section, key] : ini.RepeatedKeys())
    Check(ini.ReadString(section, key, unread) != unread);
  return 0;
}
