// INI profile files. Sections: file access, atomic replace, value parsing, the parsed
// file (lines, index, lookup), writing.
#include "platform/IniFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/WholeFile.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// ---- File access ----

bool SyncToDisk(std::FILE* f) {
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

// Makes a finished rename survive a crash; best effort, the file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
#ifndef _WIN32
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
#else
  (void)folder;
#endif
}

// ---- Atomic replace ----

// Temporaries are "<file>.tmp.<pid>.<n>": every write has its own, so two writers of one
// file never write into or rename each other's. One left by a writer killed midway is swept
// by a later write once it is old enough that no live writer can still own it.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);
constexpr int kTemporaryAttempts = 100;

long ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

std::string NextTemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + ".tmp." + std::to_string(ProcessId()) + "." +
         std::to_string(counter.fetch_add(1));
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "<name>.tmp.<digits>.<digits>", and the plain "<name>.tmp" earlier versions left.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = name + ".tmp";
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = entry.substr(prefix.size());
  if (rest.empty()) return true;
  if (rest[0] != '.') return false;
  const size_t dot = rest.find('.', 1);
  return dot != std::string::npos && AllDigits(rest.substr(1, dot - 1)) &&
         AllDigits(rest.substr(dot + 1));
}

// Removes old temporaries of target that are plain files; links and anything else that
// carries the pattern are not ours and are left alone.
void SweepStaleTemporaries(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path path(target);
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string name = path.filename().string();
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryOf(it->path().filename().string(), name)) continue;
    std::error_code entry;
    if (!fs::is_regular_file(it->symlink_status(entry))) continue;
    const auto written = fs::last_write_time(it->path(), entry);
    if (!entry && now - written > kStaleTemporaryAge) fs::remove(it->path(), entry);
  }
}

// Whether this user may change the file by its mode bits (root included, whom the system
// would let write anyway: a file made read-only stays so for every user).
bool ModeAllowsWriting(const std::string& target) {
#ifdef _WIN32
  (void)target;
  return true;
#else
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) return true;  // a new file
  mode_t bit = S_IWOTH;
  if (st.st_uid == geteuid())
    bit = S_IWUSR;
  else if (st.st_gid == getegid())
    bit = S_IWGRP;
  return (st.st_mode & bit) != 0 && (geteuid() == 0 || access(target.c_str(), W_OK) == 0);
#endif
}

// A new file beside the target that is removed again unless it replaces the target.
class TTempFile {
 public:
  explicit TTempFile(const std::string& target) {
    for (int attempt = 0; attempt < kTemporaryAttempts && !FFile; ++attempt) {
      FPath = NextTemporaryName(target);
      FFile = OpenNew(FPath);
      if (!FFile && errno != EEXIST) break;
    }
    FCreated = FFile != nullptr;
    if (!FCreated) FError = "cannot create " + FPath + ": " + std::strerror(errno);
  }
  ~TTempFile() {
    if (FFile) std::fclose(FFile);
    if (FCreated && !FRenamed) {
      std::error_code ec;
      std::filesystem::remove(FPath, ec);
    }
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  // Why the last step failed, in words.
  const std::string& Error() const { return FError; }

  // Writes, flushes and syncs the content, then closes the file.
  bool Write(const std::string& bytes) {
    if (!FFile) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), FFile) == bytes.size();
    ok = ok && std::fflush(FFile) == 0 && SyncToDisk(FFile);
    ok = std::fclose(FFile) == 0 && ok;
    FFile = nullptr;
    FWritten = ok;
    if (!ok) FError = "cannot write " + FPath + ": " + std::strerror(errno);
    return ok;
  }

  bool RenameOver(const std::string& target) {
    if (!FWritten) return false;
    std::error_code ec;
    const auto old = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::exists(old)) {
      std::filesystem::permissions(FPath, old.permissions(), ec);  // keep the file's mode
    }
    std::filesystem::rename(FPath, target, ec);
    FRenamed = !ec;
    if (FRenamed)
      SyncFolder(std::filesystem::path(target).parent_path());
    else
      FError = "cannot replace the file: " + ec.message();
    return FRenamed;
  }

 private:
  // Never opens a file or a link that is already there.
  static std::FILE* OpenNew(const std::string& path) {
#ifdef _WIN32
    return std::fopen(path.c_str(), "wbx");
#else
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
#endif
  }

  std::string FPath;
  std::string FError;
  std::FILE* FFile = nullptr;
  bool FCreated = false;
  bool FWritten = false;
  bool FRenamed = false;
};

// Empty on success, otherwise why the file could not be replaced.
std::string ReplaceFile(const std::string& path, const std::string& bytes) {
  if (!ModeAllowsWriting(path)) return "cannot write " + path + ": the file is read-only";
  SweepStaleTemporaries(path);
  TTempFile temp(path);
  if (temp.Write(bytes) && temp.RenameOver(path)) return "";
  return temp.Error();
}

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

bool IsWritableName(const std::string& name) {
  return !name.empty() && Trim(name) == name && !HasLineBreak(name);
}

bool IsWritableKey(const std::string& key) {
  return IsWritableName(key) && key.find('=') == std::string::npos && key[0] != ';' &&
         key[0] != '[';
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
  std::unordered_set<std::string> seen;
  constexpr size_t kNone = SIZE_MAX;
  size_t current = kNone;  // before the first section and in repeated ones
  for (size_t i = 0; i < FLines.size(); ++i) {
    const std::string trimmed = Trim(FLines[i]);
    if (trimmed.empty() || IsComment(trimmed)) continue;
    if (const auto name = SectionNameOf(trimmed)) {
      std::string folded = LowerCase(*name);
      current = kNone;
      if (seen.insert(folded).second) {
        current = FSections.size();
        FSections.push_back(TSection{*name, std::move(folded), i, {}});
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

bool TIniFile::PutLine(size_t index, const std::string& text, bool insert) {
  std::string bytes = text;
  if (FCp1251) {
    const auto encoded = Utf8ToCp1251(text);
    if (!encoded) return false;
    bytes = *encoded;
  }
  std::string eol = Eol();
  if (!insert && FRaw[index].ends_with("\n")) eol = FRaw[index].ends_with("\r\n") ? "\r\n" : "\n";
  const auto at = static_cast<std::ptrdiff_t>(index);
  if (insert) {
    FLines.insert(FLines.begin() + at, text);
    FRaw.insert(FRaw.begin() + at, bytes + eol);
  } else {
    FLines[index] = text;
    FRaw[index] = bytes + eol;
  }
  return true;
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

// ---- Writing ----

bool TIniFile::SetValue(const std::string& section, const std::string& key,
                        const std::string& value) {
  bool put;
  if (const TSection* s = FindSection(section)) {
    const std::string folded = LowerCase(key);
    const auto existing = std::find_if(s->Keys.begin(), s->Keys.end(),
                                       [&](const TKey& k) { return k.Folded == folded; });
    if (existing != s->Keys.end()) {
      const size_t line = existing->Line;
      put = PutLine(line, KeyOf(Trim(FLines[line])) + "=" + value, false);
    } else {
      const size_t after = s->Keys.empty() ? s->Header : s->Keys.back().Line;
      put = PutLine(after + 1, key + "=" + value, true);
    }
  } else {
    const size_t end = FLines.size();
    const bool blank = FLines.empty() || Trim(FLines.back()).empty();
    put = (blank || PutLine(end, "", true)) && PutLine(FLines.size(), "[" + section + "]", true) &&
          PutLine(FLines.size(), key + "=" + value, true);
  }
  Index();
  return put;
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
  const TWholeFile file = ReadWholeFile(target, kMaxFileBytes);
  if (file.Status != TWholeFileStatus::Read && file.Status != TWholeFileStatus::Missing)
    return Fail("cannot read the file: " + file.Error);
  TIniFile current = FromText(file.Bytes);
  current.FFileName = FFileName;
  for (const auto& [section, values] : sections) {
    for (const auto& [key, value] : values) {
      if (!current.SetValue(section, key, std::to_string(value)))
        return Fail("[" + section + "] " + key + " can't be written in the file's Windows-1251");
    }
  }
  const std::string error = ReplaceFile(target, current.Serialize());
  if (!error.empty()) return Fail(error);
  *this = std::move(current);
  return true;
}

bool TIniFile::Fail(const std::string& reason) {
  FLastError = reason;
  return false;
}
