// The INI writer on arbitrary files and arbitrary writes: a file's bytes, then a few writes
// of keys into sections (names taken from the file, in its spelling or in lower case, from
// the game's own, or made up), each through TIniFile on disk. A write that fails leaves the
// file's bytes as they were. One that succeeds keeps every line it does not write byte for
// byte (text for text when a Windows-1251 file had to become UTF-8) and in order, changes the lines of the keys it writes in place (the key's bytes and
// the line end kept), adds nothing but lines it writes (keys, section headers, blank lines
// before new sections), and a fresh read of the file gives every value written. No write
// leaves a temporary file behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FuzzFolder.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "platform/WholeFile.h"

namespace {

using fuzzing::Check;

// A line of the file: its bytes with its line end, and its text (UTF-8, no line end).
struct TLine {
  std::string Bytes;
  std::string Text;
};

// The file as lines, decoded as the reader decides (Windows-1251 when not valid UTF-8).
struct TLines {
  bool Bom = false;
  bool Cp1251 = false;
  std::vector<TLine> Lines;
};

TLines Split(const std::string& bytes) {
  TLines file;
  file.Bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::string body = file.Bom ? bytes.substr(3) : bytes;
  file.Cp1251 = !IsValidUtf8(body);
  for (size_t start = 0; start < body.size();) {
    size_t end = body.find('\n', start);
    end = end == std::string::npos ? body.size() : end + 1;
    TLine line{body.substr(start, end - start), body.substr(start, end - start)};
    if (line.Text.ends_with("\n")) line.Text.pop_back();
    if (line.Text.ends_with("\r")) line.Text.pop_back();
    if (file.Cp1251) line.Text = Cp1251ToUtf8(line.Text);
    file.Lines.push_back(std::move(line));
    start = end;
  }
  return file;
}

std::string KeyOf(const std::string& text) {
  const std::string trimmed = Trim(text);
  const size_t eq = trimmed.find('=');
  return eq == std::string::npos ? "" : Trim(trimmed.substr(0, eq));
}

bool IsSectionLine(const std::string& trimmed) {
  return !trimmed.empty() && trimmed[0] == '[' && trimmed.find(']') != std::string::npos;
}

std::string SectionNameOf(const std::string& trimmed) {
  return Trim(trimmed.substr(1, trimmed.rfind(']') - 1));
}

// What the reading rules see in the file: the line each (section, key) is read from (first
// section of a name, first key of a name in it, both folded), and the names, for writes
// that hit them.
struct TModel {
  std::map<std::pair<std::string, std::string>, size_t> KeyLines;
  std::vector<std::string> Sections, Keys;
};

TModel ModelOf(const TLines& file) {
  TModel model;
  std::map<std::string, bool> seen;
  std::string current;  // folded name of the section being read; "" when none is
  bool reading = false;
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    const std::string trimmed = Trim(file.Lines[i].Text);
    if (trimmed.empty() || trimmed[0] == ';') continue;
    if (IsSectionLine(trimmed)) {
      const std::string name = SectionNameOf(trimmed);
      model.Sections.push_back(name);
      current = LowerCase(name);
      reading = seen.emplace(current, true).second;
      continue;
    }
    const std::string key = KeyOf(trimmed);
    if (key.empty()) continue;
    model.Keys.push_back(key);
    if (reading) model.KeyLines.emplace(std::make_pair(current, LowerCase(key)), i);
  }
  return model;
}

const char* const kGameSections[] = {"Game", "GAME", "Best", "Уровень", "ИГРА", "ёлка"};
const char* const kGameKeys[] = {"CurrentLevel", "countcommands", "Level1", "k", "Ключ", "Ё"};

std::string PickName(FuzzedDataProvider& fdp, const std::vector<std::string>& fromFile,
                     const char* const (&ours)[6]) {
  switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
      if (!fromFile.empty())
        return fromFile[fdp.ConsumeIntegralInRange<size_t>(0, fromFile.size() - 1)];
      [[fallthrough]];
    case 1:
      if (!fromFile.empty())
        return LowerCase(fromFile[fdp.ConsumeIntegralInRange<size_t>(0, fromFile.size() - 1)]);
      [[fallthrough]];
    case 2:
      return ours[fdp.ConsumeIntegralInRange(0, 5)];
    default:
      return fdp.ConsumeRandomLengthString(12);
  }
}

std::vector<TIniFile::TSectionIntegers> PickWrite(FuzzedDataProvider& fdp, const TModel& model) {
  std::vector<TIniFile::TSectionIntegers> sections(fdp.ConsumeIntegralInRange(1, 3));
  for (auto& [section, values] : sections) {
    section = PickName(fdp, model.Sections, kGameSections);
    values.resize(fdp.ConsumeIntegralInRange(1, 4));
    for (auto& [key, value] : values) {
      key = PickName(fdp, model.Keys, kGameKeys);
      value = fdp.ConsumeIntegral<int>();
    }
  }
  return sections;
}

bool SameLine(const std::string& before, const std::string& after, bool last) {
  if (before == after) return true;
  // The file's last line without an end gets one when lines follow it.
  return last && !before.ends_with("\n") && (after == before + "\n" || after == before + "\r\n");
}

std::string LineEnd(const std::string& bytes) {
  if (bytes.ends_with("\r\n")) return "\r\n";
  return bytes.ends_with("\n") ? "\n" : "";
}

// A line the write may add: a blank line, the header of a written section, or a line
// of a written key.
bool WrittenLine(const std::string& text, const std::vector<TIniFile::TSectionIntegers>& write) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return true;
  for (const auto& [section, values] : write) {
    if (trimmed == "[" + section + "]") return true;
    for (const auto& [key, value] : values)
      if (LowerCase(KeyOf(trimmed)) == LowerCase(key)) return true;
  }
  return false;
}

void CheckWritten(const TLines& before, const TModel& model, const std::string& afterBytes,
                  const std::vector<TIniFile::TSectionIntegers>& write) {
  std::map<size_t, bool> changed;  // lines of the file whose keys are written
  for (const auto& [section, values] : write)
    for (const auto& [key, value] : values) {
      const auto found = model.KeyLines.find({LowerCase(section), LowerCase(key)});
      if (found != model.KeyLines.end()) changed[found->second] = true;
    }
  // A Windows-1251 file may come back in UTF-8 (a name its code page lacks, or bytes that
  // would read as UTF-8): each line then keeps its text and its end rather than its bytes.
  const TLines after = Split(afterBytes);
  Check(after.Cp1251 == before.Cp1251 || before.Cp1251);
  const bool recoded = after.Cp1251 != before.Cp1251;
  const auto form = [recoded](const TLine& line) {
    return recoded ? line.Text + LineEnd(line.Bytes) : line.Bytes;
  };
  Check(after.Bom == before.Bom);
  size_t next = 0;  // the first line of the new file not yet matched
  for (size_t i = 0; i < before.Lines.size(); ++i) {
    const TLine& old = before.Lines[i];
    const bool last = i + 1 == before.Lines.size();
    for (;; ++next) {
      Check(next < after.Lines.size());  // every line of the file is found, in order
      const TLine& line = after.Lines[next];
      if (changed.count(i)) {
        const std::string end = LineEnd(old.Bytes);
        const bool sameEnd = end.empty() ? last : LineEnd(line.Bytes) == end;
        if (KeyOf(form(line)) == KeyOf(form(old)) && sameEnd) break;
      } else if (SameLine(form(old), form(line), last)) {
        break;
      }
      Check(WrittenLine(line.Text, write));
    }
    ++next;
  }
  for (; next < after.Lines.size(); ++next) Check(WrittenLine(after.Lines[next].Text, write));
}

// The value each key was given last, by folded section and key, with the names as given.
std::map<std::pair<std::string, std::string>, std::pair<std::pair<std::string, std::string>, int>>
LastValues(const std::vector<TIniFile::TSectionIntegers>& write) {
  std::map<std::pair<std::string, std::string>, std::pair<std::pair<std::string, std::string>, int>>
      last;
  for (const auto& [section, values] : write)
    for (const auto& [key, value] : values)
      last[{LowerCase(section), LowerCase(key)}] = {{section, key}, value};
  return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::TFuzzFolder folder("korvalin-fuzz-ini-write");
  FuzzedDataProvider fdp(data, size);
  std::string bytes = fdp.ConsumeRandomLengthString(4096);
  const std::string path = folder.Write("game.ini", bytes);
  const int writes = fdp.ConsumeIntegralInRange(1, 3);
  for (int w = 0; w < writes; ++w) {
    const TLines before = Split(bytes);
    const TModel model = ModelOf(before);
    const auto write = PickWrite(fdp, model);
    TIniFile ini(path);
    const bool written = ini.WriteSections(write);
    const TWholeFile after = ReadWholeFile(path, size_t{1} << 20);
    Check(static_cast<bool>(after));
    Check(std::distance(std::filesystem::directory_iterator(folder.Path()),
                        std::filesystem::directory_iterator()) == 1);  // no temporary left
    if (!written) {
      Check(!ini.LastError().empty() && after.Bytes == bytes);
      continue;
    }
    CheckWritten(before, model, after.Bytes, write);
    const TIniFile reread(path);
    for (const auto& [folded, given] : LastValues(write)) {
      const auto& [names, value] = given;
      Check(reread.ReadString(names.first, names.second, "") == std::to_string(value));
      Check(ini.ReadString(names.first, names.second, "") == std::to_string(value));
    }
    bytes = after.Bytes;
  }
  return 0;
}
