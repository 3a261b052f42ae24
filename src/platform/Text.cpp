// Text helpers. Sections: UTF-8, Windows-1251, trimming and case, formatting.
#include "platform/Text.h"

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>

namespace {

// Also marks the one hole in kCp1251High, so CodePointToCp1251 has to turn it away before
// searching the table.
constexpr char32_t kReplacement = 0xFFFD;

// ---- UTF-8 ----

// Decodes the sequence starting at s[i]; returns its length, or 0 when it is not a valid
// sequence (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF).
size_t DecodeUtf8(const std::string& s, size_t i, char32_t& cp) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t len;
  char32_t min;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2. Each branch keeps
  // the lead's payload bits and the smallest value that needs this length.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: D0 90 starts as 0x10 and becomes (0x10 << 6) | 0x10 =
    // 0x410.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The lead alone doesn't settle validity: E0 80 80 decodes to 0, below its min of 0x800, and F4
  // 90 80 80 to 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}


// ---- Windows-1251 ----

// Bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order. 0x98 is unassigned.
constexpr std::array<char32_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kReplacement, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The cast keeps the bytes of multi-byte letters from counting as blanks where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

// Picks the shortest form by range and checks nothing else, so a surrogate would be written as it
// is. 0x410 becomes 0xC0 | 0x10 and 0x80 | 0x10, that is D0 90.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Utf8SequenceLength(const std::string& s, size_t i) {
  char32_t cp;
  return DecodeUtf8(s, i, cp);
}

bool IsValidUtf8(const std::string& s) {
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::vector<char32_t> Utf8ToCodePoints(const std::string& s) {
  std::vector<char32_t> out;
  // The byte count is an upper bound, since each step below uses up at least one byte.
  out.reserve(s.size());
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    const size_t len = DecodeUtf8(s, i, cp);
    out.push_back(len ? cp : kReplacement);
    // A bad byte is stepped over alone, so decoding picks up again at the very next byte: D0 41
    // gives U+FFFD and then "A".
    i += len ? len : 1;
  }
  return out;
}

char32_t Cp1251ToCodePoint(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kCp1251High[b - 0x80];
}

int CodePointToCp1251(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(0xC0 + (c - 0x0410));
  // The table holds this value at 0x98, so the search would otherwise return that unassigned byte.
  if (c == kReplacement) return -1;
  for (size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Cp1251ToUtf8(const std::string& s) {
  std::string out;
  // Only a first guess: Cyrillic letters take two bytes, but a few table entries, such as U+2116,
  // take three.
  out.reserve(s.size() * 2);
  for (char c : s) AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

// ---- Trimming and case ----

std::string Trim(const std::string& s) {
  size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

namespace {
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// The end of the run of digits from At, and where its value starts (past leading zeros).
size_t DigitsEnd(const std::string& s, size_t At, size_t& ValueStart) {
  size_t end = At;
  while (end < s.size() && IsAsciiDigit(s[end])) ++end;
  // Stops at the last digit, so "000" keeps the value "0" rather than an empty one.
  ValueStart = At;
  while (ValueStart + 1 < end && s[ValueStart] == '0') ++ValueStart;
  return end;
}
}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
      size_t ai = 0, bj = 0;
      const size_t aEnd = DigitsEnd(a, i, ai), bEnd = DigitsEnd(b, j, bj);
      // Comparing digit strings by length and then by bytes needs no conversion to an integer, so
      // a number of any length can't overflow.
      if (aEnd - ai != bEnd - bj) return aEnd - ai < bEnd - bj;  // fewer digits, smaller
      if (const int c = a.compare(ai, aEnd - ai, b, bj, bEnd - bj); c != 0) return c < 0;
      // From here i and j may differ: "007" and "7" are equal in value but not in length.
      i = aEnd;
      j = bEnd;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // Compares what remains, not the total sizes, which leading zeros may have made unequal.
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;  // one ended first
  // Reached when both ended together; "a07" goes before "a7" here, and only identical strings
  // compare as equal.
  return a < b;
}

std::string Shortened(const std::string& Text, size_t Characters) {
  const std::vector<char32_t> all = Utf8ToCodePoints(Text);
  if (all.size() <= Characters) return Text;
  std::string cut;
  // Stops one short to leave room for the ellipsis: a limit of 5 turns "abcdefg" into "abcd…".
  for (size_t i = 0; i + 1 < Characters; ++i) AppendUtf8(cut, all[i]);
  return Trim(cut) + "…";
}

// Works on the bytes, so text that is not valid UTF-8 passes through unchanged. Cyrillic
// capitals are two-byte sequences: U+0400..U+040F (D0 80..8F) lower to U+0450..U+045F
// (D1 90..9F), U+0410..U+041F (D0 90..9F) to D0 B0..BF, U+0420..U+042F (D0 A0..AF) to
// D1 80..8F, and U+0490 (D2 90) to U+0491 (D2 91).
std::string LowerCase(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
      continue;
    }
    // A last byte has no partner, so it can't be a whole two-byte letter.
    if (i + 1 >= out.size()) break;
    auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
    if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
      c = 0xD1, next += 0x10;
    } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
      next += 0x20;
    } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
      c = 0xD1, next -= 0x20;
    } else if (c == 0xD2 && next == 0x90) {
      next = 0x91;
    } else {
      // Moves on by one byte only, so an ASCII capital after a stray lead byte is still lowered.
      continue;
    }
    // Passes over the second byte of the pair just changed.
    ++i;
  }
  return out;
}

bool SameText(const std::string& a, const std::string& b) {
  // LowerCase keeps the byte count, so texts of different sizes can't match and need no copies.
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

// ---- Formatting ----

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring call uses up args, so the writing call needs its own copy.
  va_copy(again, args);
  const int len = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  // A formatting error gives a negative length; that and an empty result both return an empty
  // string.
  if (len > 0) {
    out.resize(static_cast<size_t>(len));
    // The extra one is for the closing null, which lands on the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  }
  va_end(again);
  return out;
}

const char* WordForm(int n, const char* One, const char* Few, const char* Many) {
  // The remainder is taken before abs, so even the lowest int can't overflow; -21 counts as 21.
  const int lastTwo = std::abs(n % 100), last = lastTwo % 10;
  // Must come before the last-digit tests: 112 ends in 2 but takes Many.
  if (lastTwo >= 11 && lastTwo <= 14) return Many;
  if (last == 1) return One;
  if (last >= 2 && last <= 4) return Few;
  return Many;
}
