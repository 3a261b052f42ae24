#include "platform/SafeNames.h"

#include "platform/Text.h"

#include <algorithm>
#include <string_view>

namespace {

bool Refused(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || std::u32string_view(U"<>:\"/\\|?*").find(c) !=
                                                      std::u32string_view::npos;
}

std::u32string Replaced(const std::string& Wanted) {
  std::u32string name;
  for (char32_t c : Utf8ToCodePoints(Wanted)) {
    if (c == U'.' && !name.empty() && name.back() == U'.') continue;
    name.push_back(Refused(c) ? U'_' : c);
  }
  return name;
}

// Windows takes a name ending in dots or blanks for the name without them; a name starting
// with a dot is hidden on Linux.
void TrimEnds(std::u32string& Name) {
  const auto blankOrDot = [](char32_t c) { return c == U' ' || c == U'.'; };
  while (!Name.empty() && blankOrDot(Name.back())) Name.pop_back();
  const auto first = std::find_if_not(Name.begin(), Name.end(), blankOrDot);
  Name.erase(Name.begin(), first);
}

char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

// Windows opens the device for its name whatever follows the first dot ("con.level"),
// blanks before the dot ignored; its COM and LPT numbers include the superscript digits.
// Where a device's name ends in Name, or npos when Name names none.
size_t DeviceEnd(const std::u32string& Name) {
  size_t end = std::min(Name.find(U'.'), Name.size());
  while (end > 0 && Name[end - 1] == U' ') --end;
  std::u32string stem = Name.substr(0, end);
  std::transform(stem.begin(), stem.end(), stem.begin(), Upper);
  if (stem == U"CON" || stem == U"PRN" || stem == U"AUX" || stem == U"NUL") return end;
  if (stem.size() != 4 || (stem.substr(0, 3) != U"COM" && stem.substr(0, 3) != U"LPT"))
    return std::u32string::npos;
  const char32_t digit = stem[3];
  const bool number = (digit >= U'1' && digit <= U'9') || digit == U'¹' || digit == U'²' || digit == U'³';
  return number ? end : std::u32string::npos;
}

std::string Utf8(const std::u32string& Name) {
  std::string text;
  for (char32_t c : Name) AppendUtf8(text, c);
  return text;
}

}  // namespace

bool FitsFileSystems(const std::string& Name) {
  size_t utf16 = 0;
  for (char32_t c : Utf8ToCodePoints(Name)) utf16 += c > 0xffff ? 2 : 1;
  return utf16 <= kMaxFileNameUnits && Name.size() <= kMaxFileNameUnits;
}

std::string SafeFileName(const std::string& Wanted, const std::string& Extension) {
  std::u32string name = Replaced(Wanted);
  TrimEnds(name);
  if (const size_t device = DeviceEnd(name); device != std::u32string::npos)
    name.insert(device, 1, U'_');
  while (!name.empty() && !FitsFileSystems(Utf8(name) + Extension)) {
    name.pop_back();
    TrimEnds(name);
  }
  return Utf8(name);
}

bool IsSafeFileName(const std::string& Name, const std::string& Extension) {
  return !Name.empty() && SafeFileName(Name, Extension) == Name;
}
