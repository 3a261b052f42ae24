// INI profile files. Sections: value parsing, the parsed file (lines, index, lookup),
// writing (through the atomic replace of FileReplace).
#include "platform/IniFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WholeFile.h"

namespace {

constexpr size_t kMaxValueChars = 2047;
// Settings, layouts and levels are a few KiB; anything near this is not one of them.
constexpr size_t kMaxFileBytes = size_t{16} << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";
#ifdef _WIN32
constexpr bool kPlatformCrLf = true;
#else
constexpr bool kPlatformCrLf = false;
#endif

// ---- Value parsing ----

std::string StripQuotes(const std::string& s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

// The first kMaxValueChars code points of valid UTF-8.
std::string CutToMaxChars(const std::string& s) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool starts_char = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    if (starts_char && ++chars > kMaxValueChars) return s.substr(0, i);
  }
  return s;
}

std::string ValueOf(const std::string& text) { return CutToMaxChars(StripQuotes(Trim(text))); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> ParseHex(const std::string& digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(d);
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<int>(static_cast<uint32_t>(value));
}

std::optional<int> ParseDecimal(const std::string& text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> ParseInteger(const std::string& value) {
  const std::string s = Trim(value);
  if (s.size() >= 1 && s[0] == '$') return ParseHex(s.substr(1));
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
  return ParseDecimal(s);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<double> ParseFloat(const std::string& value) {
  std::string s = Trim(value);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  const size_t start = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // Only a digit or the separator may follow the sign: no "inf", "nan" or a second sign.
  const bool begins_number = start < s.size() && (IsDigit(s[start]) || s[start] == '.');
  if (!begins_number) return std::nullopt;
  double result = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data() + start, end, result);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return s[0] == '-' ? -result : result;
}

// ---- Line classes ----

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == ';'; }

// The name of a "[name]" line, or nothing.
std::optional<std::string> SectionNameOf(const std::string& trimmed) {
  if (trimmed.empty() || trimmed[0] != '[') return std::nullopt;
  const size_t close = trimmed.rfind(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(trimmed.substr(1, close - 1));
}

// The key of a "key=value" line as written (trimmed), or "" when the line has none.
std::string KeyOf(const std::string& trimmed) {
  const size_t eq = trimmed.find('=');
  return eq == std::string::npos ? std::string() : Trim(trimmed.substr(0, eq));
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Names are UTF-8 inside the program; bytes that are not would be written as they are and
// could turn a UTF-8 file into one read as Windows-1251, changing every other line's text.
bool IsWritableName(const std::string& name) {
  return !name.empty() && Trim(name) == name && !HasLineBreak(name) && IsValidUtf8(name);
}

bool IsWritableKey(const std::string& key) {
  return IsWritableName(key) && key.find('=') == std::string::npos && key[0] != ';' &&
         key[0] != '[';
}

// Whether the bytes of a Windows-1251 file after a write would be taken for UTF-8 by the
// next read, changing the text of its lines beyond ASCII: the only bytes that were not
// UTF-8 were in lines the write replaced.
bool WouldReadAsUtf8(const std::string& body) {
  const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  return IsValidUtf8(body) && std::any_of(body.begin(), body.end(), beyondAscii);
}

// The Windows-1251 bytes of UTF-8 text, or nothing when the code page lacks a character.
std::optional<std::string> Utf8ToCp1251(const std::string& text) {
  std::string out;
  for (const char32_t c : Utf8ToCodePoints(text)) {
    const int b = CodePointToCp1251(c);
    if (b < 0) return std::nullopt;
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

// ---- The parsed file ----

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  const TWholeFile file = ReadWholeFile(FindFileNoCase(FFileName), kMaxFileBytes);
  if (file.Status != TWholeFileStatus::Read && file.Status != TWholeFileStatus::Missing)
    FReadError = file.Error;
  Parse(file.Bytes);
}

TIniFile TIniFile::FromText(const std::string& bytes) {
  TIniFile ini;
  ini.Parse(bytes);
  return ini;
}

// FRaw keeps each line as the file has it (its encoding and its own line end), so that a
// write changes the bytes of the lines it writes and no others.
void TIniFile::Parse(const std::string& bytes) {
  FBom = bytes.compare(0, 3, kBom) == 0;
  const std::string body = FBom ? bytes.substr(3) : bytes;
  FCp1251 = !IsValidUtf8(body);

  const size_t firstEnd = body.find('\n');
  FCrLf = firstEnd == std::string::npos ? kPlatformCrLf : firstEnd > 0 && body[firstEnd - 1] == '\r';

  FLines.clear();
  FRaw.clear();
  for (size_t start = 0; start < body.size();) {
    size_t end = body.find('\n', start);
    end = end == std::string::npos ? body.size() : end + 1;
    FRaw.push_back(body.substr(start, end - start));
    std::string line = FRaw.back();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FLines.push_back(FCp1251 ? Cp1251ToUtf8(line) : line);
    start = end;
  }
  Index();
}

void TIniFile::Index() {
  FSections.clear();
  FRepeatedSections.clear();
  std::unordered_map<std::string, size_t> first;  // folded name -> its section
  std::unordered_set<std::string> repeated;
  constexpr size_t kNone = SIZE_MAX;
  size_t current = kNone;  // before the first section and in repeated ones
  for (size_t i = 0; i < FLines.size(); ++i) {
    const std::string trimmed = Trim(FLines[i]);
    if (trimmed.empty() || IsComment(trimmed)) continue;
    if (const auto name = SectionNameOf(trimmed)) {
      std::string folded = LowerCase(*name);
      current = kNone;
      const auto [known, isNew] = first.emplace(folded, FSections.size());
      if (isNew) {
        current = FSections.size();
        FSections.push_back(TSection{*name, std::move(folded), i, {}});
      } else if (repeated.insert(folded).second) {
        FRepeatedSections.push_back(FSections[known->second].Name);
      }
      continue;
    }
    const std::string key = KeyOf(trimmed);
    if (current != kNone && !key.empty()) {
      const std::string value = ValueOf(trimmed.substr(trimmed.find('=') + 1));
      FSections[current].Keys.push_back(TKey{LowerCase(key), i, value});
    }
  }
}

std::string TIniFile::Serialize() const {
  std::string out = FBom ? kBom : "";
  for (size_t i = 0; i < FRaw.size(); ++i) {
    out += FRaw[i];
    const bool ended = !FRaw[i].empty() && FRaw[i].back() == '\n';
    if (!ended && i + 1 < FRaw.size()) out += Eol();
  }
  return out;
}

const char* TIniFile::Eol() const { return FCrLf ? "\r\n" : "\n"; }

std::optional<std::string> TIniFile::Encoded(const std::string& text) const {
  if (!FCp1251) return text;
  return Utf8ToCp1251(text);
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& section) const {
  const std::string folded = LowerCase(section);
  for (const TSection& s : FSections) {
    if (s.Folded == folded) return &s;
  }
  return nullptr;
}

const std::string* TIniFile::FindValue(const std::string& section, const std::string& key) const {
  const TSection* s = FindSection(section);
  if (!s) return nullptr;
  const std::string folded = LowerCase(key);
  for (const TKey& k : s->Keys) {
    if (k.Folded == folded) return &k.Value;
  }
  return nullptr;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const std::string* value = FindValue(section, key);
  return value ? ParseInteger(*value).value_or(def) : def;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  const std::string* value = FindValue(section, key);
  return value ? ParseFloat(*value).value_or(def) : def;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const std::string* value = FindValue(section, key);
  return value ? *value : def;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section); }

std::vector<std::string> TIniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const TSection& s : FSections) names.push_back(s.Name);
  return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::RepeatedKeys() const {
  std::vector<std::pair<std::string, std::string>> repeats;
  std::unordered_map<std::string, int> count;
  std::vector<const TKey*> firsts;  // the first line of each key of a section, in file order
  for (const TSection& s : FSections) {
    count.clear();
    firsts.clear();
    for (const TKey& k : s.Keys)
      if (++count[k.Folded] == 1) firsts.push_back(&k);
    for (const TKey* k : firsts)
      if (count[k->Folded] > 1) repeats.emplace_back(s.Name, KeyOf(Trim(FLines[k->Line])));
  }
  return repeats;
}

// ---- Writing ----
//
// A write first plans where each key goes (the line it changes, or the line it follows),
// then builds the new lines in one pass over the file and indexes them once: a save costs
// one pass over the file however many keys it writes.

namespace {

// A line's end as the file has it; none for a last line without one.
std::string LineEndOf(const std::string& raw) {
  if (raw.ends_with("\r\n")) return "\r\n";
  if (raw.ends_with("\n")) return "\n";
  return "";
}

}  // namespace

// A new key=value line: the key as first given and as the file will hold it.
struct TIniFile::TNewKey {
  std::string Key, KeyBytes, Value;
};

// What one write does to one section: keys the file has (changed in place) and new keys (in
// the order first given). A key given twice, in any letter case, is written once, with the
// value given last.
struct TIniFile::TSectionEdit {
  const TSection* Existing = nullptr;  // null for a section the file lacks
  std::string HeaderBytes;             // "[name]" of a new section, as the file will hold it
  std::unordered_map<std::string, size_t> FileKeys;    // folded key -> line, of Existing
  std::vector<TNewKey> NewKeys;
  std::unordered_map<std::string, size_t> NewKeyIndex;  // folded key -> index in NewKeys
};

bool TIniFile::PlanEdits(const std::vector<TSectionIntegers>& sections, TEditPlan& plan) const {
  std::unordered_map<std::string, const TSection*> fileSections;
  for (const TSection& s : FSections) fileSections.emplace(s.Folded, &s);
  std::unordered_map<std::string, size_t> editOf;  // folded section -> index in plan.Sections
  for (const auto& [section, values] : sections) {
    for (const auto& [key, number] : values) {
      const std::string value = std::to_string(number);
      const std::string folded = LowerCase(section);
      const auto [at, added] = editOf.emplace(folded, plan.Sections.size());
      if (added) {
        TSectionEdit edit;
        if (const auto found = fileSections.find(folded); found != fileSections.end()) {
          edit.Existing = found->second;
          for (const TKey& k : edit.Existing->Keys) edit.FileKeys.emplace(k.Folded, k.Line);
        } else if (const auto header = Encoded("[" + section + "]")) {
          edit.HeaderBytes = *header;
        } else {
          return false;
        }
        plan.Sections.push_back(std::move(edit));
      }
      TSectionEdit& edit = plan.Sections[at->second];
      const std::string foldedKey = LowerCase(key);
      if (const auto line = edit.FileKeys.find(foldedKey); line != edit.FileKeys.end()) {
        plan.Changed[line->second] = value;
        continue;
      }
      const auto [index, isNew] = edit.NewKeyIndex.emplace(foldedKey, edit.NewKeys.size());
      if (!isNew) {
        edit.NewKeys[index->second].Value = value;
        continue;
      }
      const auto keyBytes = Encoded(key);
      if (!keyBytes) return false;
      edit.NewKeys.push_back(TNewKey{key, *keyBytes, value});
    }
  }
  return true;
}

void TIniFile::ApplyEdits(const TEditPlan& plan) {
  std::unordered_map<size_t, const TSectionEdit*> insertAfter;  // line -> keys that follow it
  for (const TSectionEdit& edit : plan.Sections) {
    if (!edit.Existing || edit.NewKeys.empty()) continue;
    const TSection& s = *edit.Existing;
    insertAfter[s.Keys.empty() ? s.Header : s.Keys.back().Line] = &edit;
  }
  std::vector<std::string> lines, raw;
  lines.reserve(FLines.size());
  raw.reserve(FRaw.size());
  const auto add = [&](std::string text, std::string bytes, const std::string& end) {
    lines.push_back(std::move(text));
    raw.push_back(std::move(bytes) + end);
  };
  const auto addKeys = [&](const TSectionEdit& edit) {
    for (const TNewKey& k : edit.NewKeys)
      add(k.Key + "=" + k.Value, k.KeyBytes + "=" + k.Value, Eol());
  };
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (const auto changed = plan.Changed.find(i); changed != plan.Changed.end()) {
      // The key keeps its bytes as the file has them, whatever they decode to.
      std::string end = LineEndOf(FRaw[i]);
      const std::string rawKey = KeyOf(Trim(FRaw[i].substr(0, FRaw[i].size() - end.size())));
      if (end.empty()) end = Eol();
      add(KeyOf(Trim(FLines[i])) + "=" + changed->second, rawKey + "=" + changed->second, end);
    } else {
      lines.push_back(std::move(FLines[i]));
      raw.push_back(std::move(FRaw[i]));
    }
    if (const auto keys = insertAfter.find(i); keys != insertAfter.end()) addKeys(*keys->second);
  }
  for (const TSectionEdit& edit : plan.Sections) {
    if (edit.Existing) continue;
    if (!lines.empty() && !Trim(lines.back()).empty()) add("", "", Eol());
    std::string header = FCp1251 ? Cp1251ToUtf8(edit.HeaderBytes) : edit.HeaderBytes;
    add(std::move(header), edit.HeaderBytes, Eol());
    addKeys(edit);
  }
  FLines = std::move(lines);
  FRaw = std::move(raw);
  Index();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteIntegers(section, {{key, value}});
}

bool TIniFile::WriteIntegers(const std::string& section,
                             const std::vector<std::pair<std::string, int>>& values) {
  return WriteSections({{section, values}});
}

bool TIniFile::WriteSections(const std::vector<TSectionIntegers>& sections) {
  FLastError.clear();
  if (FFileName.empty()) return Fail("no file name");
  for (const auto& [section, values] : sections) {
    if (!IsWritableName(section)) return Fail("section name \"" + section + "\" can't be written");
    for (const auto& [key, value] : values) {
      if (!IsWritableKey(key)) return Fail("key name \"" + key + "\" can't be written");
    }
  }
  const std::string target = FindFileNoCase(FFileName);
  std::string linkError;
  const auto real = FollowLinks(target, linkError);
  if (!real) return Fail(linkError);
  const TWholeFile file = ReadWholeFile(*real, kMaxFileBytes);
  if (file.Status != TWholeFileStatus::Read && file.Status != TWholeFileStatus::Missing)
    return Fail("cannot read the file: " + file.Error);
  TIniFile current = FromText(file.Bytes);
  current.FFileName = FFileName;
  // A Windows-1251 file that can't hold a new name, or whose bytes would read as UTF-8
  // after the write, is written in UTF-8 instead: every line keeps its text, and no name
  // blocks a save.
  std::string bytes;
  if (!current.EditInPlace(sections, bytes)) {
    current.ConvertToUtf8();
    if (!current.EditInPlace(sections, bytes))
      return Fail("cannot write " + *real + ": a name can't be written");
  }
  const std::string error = ReplaceFile(*real, bytes);
  if (!error.empty()) return Fail(error);
  *this = std::move(current);
  return true;
}

// False, the file's lines as they were, when the file's Windows-1251 lacks a character of
// a new name. Lines that would read as UTF-8 afterwards are turned into UTF-8 here.
bool TIniFile::EditInPlace(const std::vector<TSectionIntegers>& sections, std::string& bytes) {
  TEditPlan plan;
  if (!PlanEdits(sections, plan)) return false;
  ApplyEdits(plan);
  bytes = Serialize();
  if (FCp1251 && WouldReadAsUtf8(bytes.substr(FBom ? 3 : 0))) {
    ConvertToUtf8();
    bytes = Serialize();
  }
  return true;
}

// Windows-1251 gives every byte one character (the unassigned 0x98 reads as U+FFFD either
// way), so the UTF-8 lines read exactly as the old ones did.
void TIniFile::ConvertToUtf8() {
  for (size_t i = 0; i < FRaw.size(); ++i) FRaw[i] = FLines[i] + LineEndOf(FRaw[i]);
  FCp1251 = false;
}

bool TIniFile::Fail(const std::string& reason) {
  FLastError = reason;
  return false;
}
