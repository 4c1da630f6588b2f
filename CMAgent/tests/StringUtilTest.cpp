// The agent's text helpers: descriptions for log lines, the numeric test, integer reading and the
// UTF-8 conversions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "string_util.h"

namespace {

// An empty first item gets no separator after it, as the text is still just "{"; an empty item
// later on does.
TEST(StringUtilDescription, VectorSeparatorFollowsWhatWasBuilt) {
  struct Case {
    std::vector<std::string> items;
    std::string expected;
  } cases[] = {{{"a", "b"}, "{a;b}"}, {{}, "{}"}, {{"", "b"}, "{b}"}, {{"a", "", "c"}, "{a;;c}"}};
  for (const auto& c : cases) EXPECT_EQ(string_util::vectorToDescription(c.items), c.expected);
}

// The pairs are given as x, a and written as a, x, the order of std::map.
TEST(StringUtilDescription, MapIsWrittenInKeyOrder) {
  EXPECT_EQ(string_util::mapToDescription({{"x", "1"}, {"a", "2"}}), "{a:2;x:1}");
  EXPECT_EQ(string_util::mapToDescription({}), "{}");
}

// Pins a character test, not a parse: the empty text and "- 1" pass, while a comma or an "x"
// fails.
TEST(StringUtilNumeric, OnlyTheNumberCharactersPass) {
  struct Case {
    const char* text;
    bool numeric;
  } cases[] = {{"1e-5", true}, {"- 1", true}, {"", true}, {"1\t2.5E3", true}, {"1,5", false}, {"0x10", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(string_util::isNumeric(std::string(c.text)), c.numeric) << c.text;
    // The wide overload must agree with the narrow one on the same text.
    EXPECT_EQ(string_util::isNumeric(string_util::stow(c.text)), c.numeric) << c.text;
  }
}

TEST(StringUtilIntegers, ReadLikeAStreamFromTheStart) {
  struct Case {
    const char* text;
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    int value;
  } cases[] = {{"  42abc", 42}, {"abc", 0}, {"-17", -17}, {"+5x", 5}, {"", 0}, {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(string_util::ttoi(c.text), c.value) << c.text;
    EXPECT_EQ(string_util::wtoi(string_util::stow(c.text)), c.value) << c.text;
  }
  // This value needs more than 32 bits, so it shows that the full long is written.
  EXPECT_EQ(string_util::itot(-1234567890123L), "-1234567890123");
  EXPECT_EQ(string_util::itow(7), L"7");
}

// Covers one, two, three and four byte forms in one text, then the highest code point by itself.
TEST(StringUtilUnicode, CodePointsAboveTheBasicPlaneRoundTrip) {
  // The final z is not a hex digit, so it ends the escape \x80 instead of becoming part of it.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  const std::wstring wide = string_util::stow(text);
  ASSERT_EQ(wide.size(), 5u);  // one wide character per code point, no surrogate pair
  EXPECT_EQ(static_cast<uint32_t>(wide[3]), 0x1F600u);
  EXPECT_EQ(string_util::wtos(wide), text);
  EXPECT_EQ(string_util::wtot(string_util::ttow(text)), text);
  EXPECT_EQ(string_util::wtos(std::wstring(1, static_cast<wchar_t>(0x10FFFF))), "\xF4\x8F\xBF\xBF");
}

TEST(StringUtilUnicode, InvalidInputThrowsRangeError) {
  // In order: a lead byte alone, a cut three-byte form, a continuation byte in front, an overlong
  // slash, the surrogate 0xD800, the value 0x110000, and a byte that UTF-8 does not use, between
  // good letters.
  for (const char* bad : {"\xC3", "\xE2\x82", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFFz"})
    EXPECT_THROW(string_util::stow(bad), std::range_error) << bad;
  // Both ends of the surrogate range and the first value past the highest code point.
  for (uint32_t bad : {0xD800u, 0xDFFFu, 0x110000u})
    EXPECT_THROW(string_util::wtos(std::wstring(1, static_cast<wchar_t>(bad))), std::range_error) << bad;
}

// Only ASCII letters change case; the two bytes of the accented letter and the wide 0x1F600 come
// back as they were.
TEST(StringUtilCase, AsciiMapsAndHighBytesStay) {
  EXPECT_EQ(string_util::upperCaseString(std::string("ab\xC3\xA9z")), "AB\xC3\xA9Z");
  EXPECT_EQ(string_util::lowerCaseString(std::string("AbC")), "abc");
  EXPECT_EQ(string_util::upperCaseString(std::wstring(L"ab\x1F600")), std::wstring(L"AB\x1F600"));
  EXPECT_EQ(string_util::lowerCaseString(std::wstring(L"XY")), L"xy");
  EXPECT_TRUE(string_util::caseInsensitiveEquals(std::string("CMService"), std::string("cmservice")));
  EXPECT_FALSE(string_util::caseInsensitiveEquals(std::string("abc"), std::string("abcd")));
  EXPECT_TRUE(string_util::caseInsensitiveEquals(std::wstring(L"Ab"), std::wstring(L"aB")));
}

// Bytes are counted, not characters: three wide characters of four bytes give 12, and one accented
// letter in UTF-8 gives 2.
TEST(StringUtilBytes, WideCharactersCountFourBytes) {
  EXPECT_EQ(string_util::lengthOfBytes(std::wstring(L"abc")), 12u);
  EXPECT_EQ(string_util::lengthOfBytes(std::string("\xC3\xA9")), 2u);
}

// A null object gives the word NULL without padding; the separator follows in both cases.
TEST(StringUtilAddress, PaddedToFourteenDigitsOrNull) {
  const void* address = reinterpret_cast<const void*>(0x1234);
  EXPECT_EQ(string_util::stringByPrependingObjectAddress(address, std::string("msg"), ' '), "0x00000000001234 msg");
  EXPECT_EQ(string_util::stringByPrependingObjectAddress(nullptr, std::string("msg"), ' '), "NULL msg");
  EXPECT_EQ(string_util::stringByPrependingObjectAddress(address, std::wstring(L"m"), L'|'), L"0x00000000001234|m");
}

}  // namespace
