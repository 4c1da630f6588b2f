/*
 * Pins down the result codes and the buffer contents of the bounded copy, format, conversion and
 * path helpers in MacUtility.h. Sizes are tried on both sides of the limit, one unit too small and
 * just large enough, with the terminator counted for text. The codes are errno values: 22 is
 * EINVAL, for null or malformed input, and 34 is ERANGE, for a destination that is too small.
 * Buffers are filled beforehand where a test must tell an emptied destination from an untouched
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MacUtility.h"

namespace {

TEST(StrcpyS, TooLongSourceEmptiesTheDestination) {
  char b[8] = "zzzzzzz";
  // "abcd" needs five bytes with its terminator, so a size of 4 is one short and 5 just fits.
  EXPECT_EQ(strcpy_s(b, 4, "abcd"), 34);
  EXPECT_STREQ(b, "");
  EXPECT_EQ(strcpy_s(b, 5, "abcd"), 0);
  EXPECT_STREQ(b, "abcd");
}

TEST(StrcpyS, NullAndZeroSizeCases) {
  char b[4] = "xy";
  EXPECT_EQ(strcpy_s(nullptr, 4, "a"), 22);
  EXPECT_EQ(strcpy_s(b, 4, nullptr), 22);
  EXPECT_STREQ(b, "");
  std::strcpy(b, "xy");
  // With size 0 there is no room even for a terminator, so the buffer may not be written at all.
  EXPECT_EQ(strcpy_s(b, 0, "a"), 34);
  EXPECT_STREQ(b, "xy");  // untouched
}

TEST(MemcpyS, OverflowZeroesTheWholeDestination) {
  unsigned char d[4] = {1, 2, 3, 4};
  const unsigned char s[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(memcpy_s(d, sizeof d, s, 8), 34);
  for (unsigned char c : d) EXPECT_EQ(c, 0);
  // The overflow above left only zeros; a fresh value is needed to show that a null source clears
  // the destination too.
  d[0] = 7;
  EXPECT_EQ(memcpy_s(d, sizeof d, nullptr, 1), 22);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(memcpy_s(nullptr, 4, s, 1), 22);
  EXPECT_EQ(memcpy_s(d, sizeof d, s, 4), 0);
  EXPECT_EQ(d[3], 9);
}

TEST(SprintfS, CutsToFitAndReportsTheFullLength) {
  char b[5];
  // The result is the length of the uncut text, so a result not below the buffer size means it was
  // cut: 7 against 5, with four characters and the terminator stored.
  EXPECT_EQ(sprintf_s(b, sizeof b, "%s", "abcdefg"), 7);
  EXPECT_STREQ(b, "abcd");
  char arr[16];
  // No size is passed here; this form takes it from the array type.
  EXPECT_EQ(sprintf_s(arr, "%d-%d", 1, 2), 3);
  EXPECT_STREQ(arr, "1-2");
}

TEST(UItoa, WritesTheWholeValue) {
  char b[12];
  // Written as a subtraction because 2147483648 does not fit in an int. The text has 11
  // characters, which with the terminator fill the buffer of 12.
  EXPECT_EQ(u_itoa(-2147483647 - 1, b, 10), 0);
  EXPECT_STREQ(b, "-2147483648");
  EXPECT_EQ(u_itoa(123456789, b, 10), 0);
  EXPECT_STREQ(b, "123456789");
  EXPECT_EQ(u_itoa(5, b, 16), 22);
  EXPECT_EQ(u_itoa(5, nullptr, 10), 22);
}

TEST(SysAllocString, CopyIsIndependentAndFreed) {
  char* copy = SysAllocString("abc");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  EXPECT_EQ(SysFreeString(copy), 0);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Utf8ToUtf16, SizeResultsAreExact) {
  char16_t b[8];
  // A non-zero first unit, so that the 0 below proves the failed call emptied the buffer.
  b[0] = u'x';
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("abc", b, 3), 34);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("abc", b, 4), 0);
  EXPECT_EQ(std::u16string(b), u"abc");
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("abc", b, 0), 34);
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("\xff", b, 8), 22);  // not UTF-8
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString(nullptr, b, 8), 22);
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("a", nullptr, 8), 22);
  // A character outside the basic plane takes two units.
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("\xF0\x9F\x98\x80", b, 2), 34);
  // Two units and the terminator make 3, which is why size 2 was refused above.
  EXPECT_EQ(ConvertUtf8CStringToUtf16CString("\xF0\x9F\x98\x80", b, 3), 0);
  EXPECT_EQ(CountLengthOfUtf16CString(b), 2u);
}

TEST(Utf16ToUtf8, SizeResultsAreExact) {
  const char16_t text[] = u"\u00e9t\u00e9";  // 5 bytes in UTF-8
  char b[8] = "x";
  // Five bytes of text need a sixth for the terminator.
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(text, b, 5), 34);
  EXPECT_STREQ(b, "");
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(text, b, 6), 0);
  EXPECT_STREQ(b, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(text, b, 0), 34);
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(nullptr, b, 8), 22);
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(text, nullptr, 8), 22);
  const char16_t lone[] = {0xD800, u'a', 0};  // no UTF-8 form: empty buffer, success
  EXPECT_EQ(ConvertUtf16CStringToUtf8CString(lone, b, 8), 0);
  EXPECT_STREQ(b, "");
  std::string s = "old";
  EXPECT_EQ(ConvertUtf16CStringToString(text, &s), 0);
  EXPECT_EQ(s, "\xC3\xA9t\xC3\xA9");
  // On failure the string is emptied too, so it does not keep the previous text.
  EXPECT_EQ(ConvertUtf16CStringToString(nullptr, &s), 22);
  EXPECT_EQ(s, "");
  EXPECT_EQ(CountLengthOfUtf16CString(nullptr), 0u);
}

TEST(PathAppend, JoinsWithExactlyOneSlash) {
  struct Case {
    const char* base;
    const char* component;
    const char* expected;
  } cases[] = {{"/a/", "b", "/a/b"}, {"/a", "b", "/a/b"}, {"/a", "/b", "/a/b"}, {"/", "b", "/b"}};
  for (const auto& c : cases) {
    char buffer[kMaxPath];
    std::strcpy(buffer, c.base);
    ASSERT_TRUE(PathAppend(buffer, c.component)) << c.base;
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(PathAppend, ResultOf1024BytesOrMoreIsRefused) {
  char buffer[kMaxPath];
  std::string base = "/" + std::string(1020, 'a');  // 1021 bytes
  std::strcpy(buffer, base.c_str());
  EXPECT_TRUE(PathAppend(buffer, "b"));  // 1023 bytes + terminator fits
  std::strcpy(buffer, base.c_str());
  EXPECT_FALSE(PathAppend(buffer, "bc"));  // 1024 bytes
  EXPECT_EQ(std::string(buffer), base);   // untouched
  EXPECT_FALSE(PathAppend(nullptr, "b"));
  EXPECT_FALSE(PathAppend(buffer, nullptr));
}

TEST(Guid, AllFieldsCompare) {
  GUID a{1, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}};
  GUID b = a;
  EXPECT_TRUE(IsEqualGUID(a, b));
  // Only the very last byte differs, so a comparison that stops early would fail here.
  b.Data4[7] = 9;
  EXPECT_FALSE(IsEqualGUID(a, b));
}

}  // namespace
