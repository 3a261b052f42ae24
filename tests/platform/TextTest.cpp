/*
 * Pins down the text helpers: UTF-8 validation and decoding, conversion to and from CP1251,
 * shortening, ordering, trimming, letter case, formatting and the choice of a Russian word form.
 * Most tests feed literal inputs and compare exact results, while the CP1251 table is compared
 * byte by byte with the system's iconv. Damaged input matters as much as good input here: the
 * expectations fix how many replacement characters it gives and which bytes pass through
 * untouched.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

struct TUtf8Case {
  const char* Name;
  std::string Bytes;
  bool Valid;
};

class Utf8Validity : public testing::TestWithParam<TUtf8Case> {};

TEST_P(Utf8Validity, MatchesTheStandard) { EXPECT_EQ(IsValidUtf8(GetParam().Bytes), GetParam().Valid); }

// The overlong forms spell a character in more bytes than it needs: E0 80 AF would decode to
// U+002F, which fits in one byte. ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be
// U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Validity,
    testing::Values(TUtf8Case{"Empty", "", true}, TUtf8Case{"Ascii", "level=1", true},
                    TUtf8Case{"Cyrillic", "Привет", true},
                    TUtf8Case{"FourBytes", "\xF0\x9F\x98\x80", true},
                    TUtf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", true},
                    TUtf8Case{"OverlongNul", std::string("\xC0\x80"), false},
                    TUtf8Case{"OverlongThree", "\xE0\x80\xAF", false},
                    TUtf8Case{"OverlongFour", "\xF0\x8F\xBF\xBF", false},
                    TUtf8Case{"Surrogate", "\xED\xA0\x80", false},
                    TUtf8Case{"BeyondRange", "\xF4\x90\x80\x80", false},
                    TUtf8Case{"LoneContinuation", "a\x80", false},
                    TUtf8Case{"TruncatedAtEnd", "ab\xE2\x82", false},
                    TUtf8Case{"MissingContinuation", "\xD0z", false},
                    TUtf8Case{"Cp1251Text", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
                    TUtf8Case{"InvalidLead", "\xFF", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Converts one byte with iconv as an independent reference. A missing converter gives "?", so the
// comparison fails for nearly all bytes instead of passing unnoticed; a byte that cannot be
// converted gives an empty string. iconv moves outPtr past what it wrote, so the result has the
// right length even for byte 0.
std::string IconvCp1251(unsigned char b) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  char in[1] = {static_cast<char>(b)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  return done == static_cast<size_t>(-1) ? "" : std::string(out, outPtr);
}

TEST(Cp1251, EveryByteAgreesWithTheSystemConverter) {
  for (int b = 0; b < 256; ++b) {
    // CP1251 assigns no character to 0x98, so there is nothing to agree on; the next test fixes
    // what it becomes.
    if (b == 0x98) continue;
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), IconvCp1251(b)) << "byte " << b;
  }
}

TEST(Cp1251, UnassignedByteBecomesReplacementCharacter) {
  EXPECT_EQ(Cp1251ToCodePoint(0x98), U'\uFFFD');
  EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\uFFFDz");
  // The replacement character does not lead back to 0x98. The answer -1 lies outside 0 to 255, so
  // it cannot be mistaken for a byte.
  EXPECT_EQ(CodePointToCp1251(U'\uFFFD'), -1);
}

TEST(Cp1251, CodePointsMapBackToTheirBytes) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    EXPECT_EQ(CodePointToCp1251(Cp1251ToCodePoint(static_cast<unsigned char>(b))), b);
  }
  EXPECT_EQ(CodePointToCp1251(U'é'), -1);
  EXPECT_EQ(CodePointToCp1251(U'\U0001F600'), -1);
}

TEST(Utf8ToCodePoints, DecodesAndReplacesEachBadByte) {
  EXPECT_EQ(Utf8ToCodePoints("AЖ€😀"), (std::vector<char32_t>{U'A', U'Ж', U'€', U'😀'}));
  // E2 82 begins a three-byte character that B cuts short: each of the two bytes gives its own
  // U+FFFD and B survives. The literal is split because B is a hex digit and would otherwise be
  // read as part of the \x82 escape.
  EXPECT_EQ(Utf8ToCodePoints("A\xE2\x82" "B"), (std::vector<char32_t>{U'A', 0xFFFD, 0xFFFD, U'B'}));
  EXPECT_EQ(Utf8ToCodePoints(std::string("\xC0\x80", 2)), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

// The count is in characters, not bytes, and includes the ellipsis: seven letters cut to 4 leave
// three letters and the ellipsis. Text that already fits gets none.
TEST(Shortened, CutsToTheCountWithAnEllipsisLast) {
  const struct {
    const char* Text;
    size_t Characters;
    const char* Shown;
  } cases[] = {
      {"Кот", 3, "Кот"},
      {"Котёнок", 4, "Кот…"},
      {"ab cd", 4, "ab…"},  // no blank before the ellipsis
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Shortened(c.Text, c.Characters), c.Shown) << c.Text;
}

TEST(NaturalLess, OrdersNumbersByValue) {
  // The list is in strictly rising order. Between equal numbers the one with the leading zero
  // comes first, so "02" stands before "2", and letter case still counts, which puts "урок 3"
  // after even "Урок 100".
  const std::vector<std::string> sorted = {
      "", "1", "2", "10", "Урок", "Урок 1", "Урок 02", "Урок 2", "Урок 2а", "Урок 9",
      "Урок 10", "Урок 10 (копия)", "Урок 100", "урок 3",
  };
  // Each pair is tried in both directions and each text against itself, where the answer must be
  // false, as a comparison for std::sort requires.
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t j = 0; j < sorted.size(); ++j)
      EXPECT_EQ(NaturalLess(sorted[i], sorted[j]), i < j) << sorted[i] << " | " << sorted[j];
}

TEST(Trim, RemovesBlanksAndControlsOnly) {
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(Trim("\x01x\x1F"), "x");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // a no-break space is text
}

TEST(LowerCase, AsciiAndCyrillic) {
  EXPECT_EQ(LowerCase("Level ABC xyz 09"), "level abc xyz 09");
  EXPECT_EQ(LowerCase("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), "абвгдежзийклмнопрстуфхцчшщъыьэюя");
  EXPECT_EQ(LowerCase("ЁЂЃЄЅІЇЈЉЊЋЌЎЏҐ"), "ёђѓєѕіїјљњћќўџґ");
  EXPECT_EQ(LowerCase("ёжик"), "ёжик");
  EXPECT_EQ(LowerCase("ÀÉ €"), "ÀÉ €");
  EXPECT_EQ(LowerCase("A\xD0"), "a\xD0");  // a cut sequence stays as it is
}

TEST(SameText, IgnoresCaseOnly) {
  EXPECT_TRUE(SameText("Уровень", "уРОВЕНЬ"));
  EXPECT_TRUE(SameText("Ёлка", "ёЛКА"));
  // Е and Ё are two different letters, not two cases of one.
  EXPECT_FALSE(SameText("Е", "Ё"));
  EXPECT_FALSE(SameText("a", "ab"));
}

TEST(Format, FormatsTextOfAnyLength) {
  EXPECT_EQ(Format("Уровень: %d", 12), "Уровень: 12");
  EXPECT_EQ(Format("%s", ""), "");
  // Long enough to outgrow a modest fixed buffer, so a result cut to such a size would show here.
  const std::string longText(100000, 'x');
  EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

// The teens take the many form whatever their last digit; so do 111-114, but not 101 or 122.
TEST(WordForm, PicksTheFormRussianUsesAfterTheNumber) {
  // Negative numbers take the form of their absolute value: -1 goes with 1 and -12 with the teens.
  const struct {
    int N;
    const char* Form;
  } cases[] = {{0, "m"},  {1, "o"},   {2, "f"},   {4, "f"},   {5, "m"},   {11, "m"},
               {12, "m"}, {14, "m"},  {15, "m"},  {21, "o"},  {22, "f"},  {25, "m"},
               {101, "o"}, {111, "m"}, {114, "m"}, {122, "f"}, {-1, "o"}, {-12, "m"}};
  for (const auto& c : cases) EXPECT_STREQ(WordForm(c.N, "o", "f", "m"), c.Form) << c.N;
}

}  // namespace
