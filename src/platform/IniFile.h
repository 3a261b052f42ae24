// INI profile files: reading by section and key (names matched without regard to letter
// case, the first of a repeated name winning), and writing one key at a time with every
// other line of the file kept. A file may be UTF-8 (with or without BOM) or Windows-1251;
// values come back as UTF-8. Writes replace the file atomically.
#pragma once

#include <string>
#include <vector>

class TIniFile {
 public:
  // Reads the whole file now; a missing or unreadable file reads as empty.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }

  // Decimal, or hexadecimal after "$" or "0x"; anything else gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Decimal fraction with "." or "," as the separator; anything else gives def.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;
  // The value as written (after the "="), at most 2047 characters.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;

  bool SectionExists(const std::string& section) const;
  // Section names in file order, as written.
  std::vector<std::string> SectionNames() const;

  // Writes key=value (decimal) into section, creating the file, section or key as needed,
  // and replaces the file atomically. False when the file could not be written; the old
  // file is then left as it was.
  bool WriteInteger(const std::string& section, const std::string& key, int value);

 private:
  const std::string* FindValue(const std::string& section, const std::string& key) const;

  std::string FFileName;
  std::vector<std::string> FLines;  // UTF-8, without line ends
  bool FCrLf = false;               // the file used CRLF line ends
};
