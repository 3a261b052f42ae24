// INI profile files: reading by section and key (names matched without regard to letter
// case, the first of a repeated name winning), and writing one key at a time with every
// other line of the file kept. A file may be UTF-8 (with or without BOM) or Windows-1251;
// values come back as UTF-8. Writes replace the file atomically. The file is found as
// FindFileNoCase finds it, for reading and writing alike: a name that differs from the
// file's only in letter case reads and updates that file. A write through a symbolic link
// replaces the link's target (its temporary file lies beside the target) and keeps the link.
//
// Reading follows the Windows profile reader:
// - "[name]" starts a section (the name is trimmed); "key=value" lines before the first
//   section and lines starting with ";" are not read.
// - Where a section name appears twice only the first section is read, keys of the later
//   one are not seen; where a key appears twice in a section the first wins. A reader may
//   ask for the repeats, to say that the later copies are not read.
// - A value is the text after the first "=", trimmed of blanks and control characters;
//   then one pair of matching enclosing quotes ("..." or '...') is removed; then it is cut
//   to 2047 characters. An empty value is a value: ReadString gives "", ReadInteger def.
// - Line ends may be CRLF or LF; the file's style is kept when it is written.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TIniFile {
 public:
  // Reads the whole file now; a missing or unreadable file, or one over 16 MiB, reads as
  // empty.
  explicit TIniFile(std::string fileName);
  // The same, from a file's bytes already in memory; FileName() is empty, so it cannot
  // be written.
  static TIniFile FromText(const std::string& bytes);

  const std::string& FileName() const { return FFileName; }
  // Why the file could not be read (it exists but is a folder, unreadable, too large, ...),
  // in words; empty when it was read or does not exist.
  const std::string& ReadError() const { return FReadError; }

  // Decimal with an optional sign in the 32-bit range, or hexadecimal after "$" or "0x"
  // (up to $FFFFFFFF, taken as the 32-bit pattern: $FFFFFFFF is -1); anything else,
  // a number out of range included, gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Decimal fraction with "." or "," as the separator, an exponent allowed; anything
  // else, infinities and overflows included, gives def.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;
  // The value as written (after the "="), at most 2047 characters.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;

  bool SectionExists(const std::string& section) const;
  // Section names in file order, as written; a repeated name is listed once.
  std::vector<std::string> SectionNames() const;
  // The names that head more than one section, each once, as first written, in file order.
  const std::vector<std::string>& RepeatedSections() const { return FRepeatedSections; }
  // The keys written more than once in a section (in its first copy, the one read), each
  // once as {section, key} as first written, in file order.
  std::vector<std::pair<std::string, std::string>> RepeatedKeys() const;

  // Writes key=value (decimal) into section, creating the file, section or key as needed,
  // and replaces the file atomically. The write starts from the file as it is on disk now,
  // so lines written by others since this object read it are kept too; this object then
  // reads the new content. An existing key keeps its spelling; a new key goes after the
  // last key of its section, a new section at the end. Written lines are encoded as the
  // file is (Windows-1251 stays Windows-1251; otherwise UTF-8, with a BOM only when the
  // file had one); every other line keeps its bytes and its line end. A Windows-1251 file that
  // lacks a character of a new name, or whose bytes would read as UTF-8 after the write, is
  // written in UTF-8 instead, every line keeping its text. One write costs one
  // pass over the file however many keys it writes. Writers of one file in several threads
  // or processes each leave a whole file; a temporary file left by a writer that was killed
  // is removed by the next write once its process is gone. False when the file could not
  // be read or written, when its mode bits make it read-only, or when section or key could
  // not be written as a name (empty, surrounding blanks, line breaks, not valid UTF-8; a
  // key with "=" or starting with ";" or "["); the old file is then left as it was, and so
  // is what this object reads.
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  // The same for several keys of one section in one replace of the file, so that they
  // are all written or none is (a progress file never holds half of a save).
  bool WriteIntegers(const std::string& section,
                     const std::vector<std::pair<std::string, int>>& values);
  // The keys of several sections, in the order given, in one replace of the file.
  using TSectionIntegers =
      std::pair<std::string, std::vector<std::pair<std::string, int>>>;
  bool WriteSections(const std::vector<TSectionIntegers>& sections);
  // Why the last write failed, in words ("cannot write game.ini: the file is read-only");
  // empty after a write that succeeded.
  const std::string& LastError() const { return FLastError; }

 private:
  struct TKey {
    std::string Folded;  // lower case, for matching
    size_t Line;
    std::string Value;   // as ReadString gives it
  };
  struct TSection {
    std::string Name;    // as written
    std::string Folded;
    size_t Header;       // line of "[name]"
    std::vector<TKey> Keys;  // in file order
  };

  struct TNewKey;
  struct TSectionEdit;
  // Where the keys of one write go: lines changed in place, and the sections' new keys.
  struct TEditPlan {
    std::unordered_map<size_t, std::string> Changed;  // line -> its key's new value
    std::vector<TSectionEdit> Sections;                // in the order first given
  };

  TIniFile() = default;
  void Parse(const std::string& bytes);
  void Index();
  std::string Serialize() const;
  const char* Eol() const;
  // The bytes of text as this file holds it; nothing when its Windows-1251 lacks a character.
  std::optional<std::string> Encoded(const std::string& text) const;
  // False when a new name can't be encoded in the file.
  bool PlanEdits(const std::vector<TSectionIntegers>& sections, TEditPlan& plan) const;
  // Builds the new lines in one pass and indexes them.
  void ApplyEdits(const TEditPlan& plan);
  bool EditInPlace(const std::vector<TSectionIntegers>& sections, std::string& bytes);
  void ConvertToUtf8();
  const TSection* FindSection(const std::string& section) const;
  const std::string* FindValue(const std::string& section, const std::string& key) const;
  bool Fail(const std::string& reason);  // records reason, returns false

  std::string FFileName;
  std::vector<std::string> FLines;  // UTF-8, without line ends
  std::vector<std::string> FRaw;    // the same lines as the file holds them, with line ends
  bool FCrLf = false;               // the file's first line ends in CRLF (new lines do too)
  bool FCp1251 = false;             // the file is Windows-1251
  bool FBom = false;                // the file began with a UTF-8 BOM
  std::vector<TSection> FSections;  // the first section of each name, in file order
  std::vector<std::string> FRepeatedSections;
  std::string FLastError;
  std::string FReadError;
};
