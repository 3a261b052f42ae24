// Text helpers: UTF-8 checks, Windows-1251 conversion, trimming, case, formatting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rejects overlong forms, surrogates and code points beyond U+10FFFF.
bool IsValidUtf8(const std::string& s);
// The length of the valid UTF-8 sequence that starts at s[i]; 0 when none does.
size_t Utf8SequenceLength(const std::string& s, size_t i);
// The unassigned byte 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(const std::string& s);
// Code points of a UTF-8 string; each byte that does not start a valid sequence comes out
// as one U+FFFD.
std::vector<char32_t> Utf8ToCodePoints(const std::string& s);
// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The Windows-1251 byte of a code point, or -1 when the code page lacks it.
int CodePointToCp1251(char32_t c);
char32_t Cp1251ToCodePoint(unsigned char b);

// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string Trim(const std::string& s);
// Text cut to Characters code points, an ellipsis the last of them (blanks before it
// trimmed); shorter text unchanged.
std::string Shortened(const std::string& Text, size_t Characters);
// Lower case for ASCII and Cyrillic letters (Ё, Ґ, Ў and the other Cyrillic capitals of
// Windows-1251 included); other bytes, invalid UTF-8 too, pass through unchanged.
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);  // ASCII/Cyrillic case-insensitive
// Names in the order a person reads them: the numbers in them by their value ("Урок 2"
// before "Урок 10"), the rest byte by byte; names that differ only in leading zeros in
// byte order. A strict total order, for sorting.
bool NaturalLess(const std::string& a, const std::string& b);

// printf-style formatting into a std::string of any length.
// mingw's own printf, which the C++ library there uses, knows the C99 formats ("%zu") that
// the format check would otherwise hold to Microsoft's older C library.
#ifdef __MINGW_PRINTF_FORMAT
std::string Format(const char* fmt, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
#else
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif
// The form of a counted Russian noun after n: One (1, 21), Few (2-4, 22-24), Many (0, 5-20,
// 11-14, 25, ...).
const char* WordForm(int n, const char* One, const char* Few, const char* Many);
