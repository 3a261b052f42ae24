// Text helpers: UTF-8 checks, Windows-1251 conversion, trimming, case, formatting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsValidUtf8(const std::string& s);
std::string Cp1251ToUtf8(const std::string& s);
// Code points of a UTF-8 string; invalid bytes come out as U+FFFD.
std::vector<char32_t> Utf8ToCodePoints(const std::string& s);
// The Windows-1251 byte of a code point, or -1 when the code page lacks it.
int CodePointToCp1251(char32_t c);
char32_t Cp1251ToCodePoint(unsigned char b);

// Removes leading and trailing blanks and control characters.
std::string Trim(const std::string& s);
// Lower case for ASCII and Cyrillic letters.
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);  // ASCII/Cyrillic case-insensitive

// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
