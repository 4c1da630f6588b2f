/*
 * Pins down the base helpers for numbers, texts, paths and files through inputs with expected
 * results. The 32-bit tables preset the output to a value that no case expects, so a helper that
 * writes on failure is caught. Helpers that fill a buffer are tried at the exact size needed and
 * at one too small, which fixes where the terminator counts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "admbase.h"

namespace {

constexpr uint32_t kUntouched32 = 777;

// True when `text` has the shape of `pattern`: 'H' an upper-case hexadecimal digit, 'D' a decimal
// digit, any other character itself.
bool HasShape(const char* text, const char* pattern) {
  // The end of the text matches no pattern character, so a short text stops the loop before
  // anything past its terminator is read.
  for (; *pattern; ++pattern, ++text) {
    char c = *text;
    bool ok = *pattern == 'H'   ? (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')
              : *pattern == 'D' ? c >= '0' && c <= '9'
                                : c == *pattern;
    if (!ok) return false;
  }
  // Refuses a text that goes on after the pattern.
  return *text == '\0';
}

struct Parse32Case {
  const char* text;
  bool ok;
  uint32_t value;
};

// Blanks are accepted around a number but not inside it, as in "1 2". 4294967295 is the last value
// that fits; one more must fail instead of wrapping to 0, and "-1" must not turn into UINT32_MAX.
TEST(NumberParsing, Decimal32AcceptsOnlyWholeNumbersInRange) {
  const Parse32Case cases[] = {
      {" 42 ", true, 42},      {"42", true, 42},     {"\t7\n", true, 7},    {"4294967295", true, UINT32_MAX},
      {"-1", false, 0},        {"4294967296", false, 0}, {"12a", false, 0}, {"", false, 0},
      {"   ", false, 0},       {"1 2", false, 0},    {"0x1F", false, 0},    {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t out = kUntouched32;
    EXPECT_EQ(admbase::string10_to_uint32(c.text, &out), c.ok) << '"' << c.text << '"';
    // A failed parse has to leave 777 in place, not store a 0.
    EXPECT_EQ(out, c.ok ? c.value : kUntouched32) << '"' << c.text << '"';
  }
}

// "1f" is 1 * 16 + 15 = 31 and "0x1F" the same, while a prefix without digits fails. Eight digits
// f fill 32 bits, and "100000000" needs a 33rd.
TEST(NumberParsing, Hex32TakesAnOptionalPrefix) {
  const Parse32Case cases[] = {
      {"0x1F", true, 31}, {"1f", true, 31}, {" FF ", true, 255}, {"ffffffff", true, UINT32_MAX},
      {"100000000", false, 0}, {"0x", false, 0}, {"-1", false, 0}, {"g", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t out = kUntouched32;
    EXPECT_EQ(admbase::string16_to_uint32(c.text, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : kUntouched32) << c.text;
  }
}

// -2147483648 parses although 2147483648 doesn't, so reading the digits as a positive int32_t and
// negating them afterwards would not do.
TEST(NumberParsing, Signed32KeepsItsLimits) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX}, {"2147483648", false, 0},
      {"-2147483649", false, 0},        {"-0", true, 0},                 {"+5", true, 5},
  };
  for (const auto& c : cases) {
    int32_t out = -7;
    EXPECT_EQ(admbase::string10_to_int32(c.text, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : -7) << c.text;
  }
  int32_t hex = 0;
  // The sign stands before the prefix: minus (1 * 16 + 0) gives -16.
  EXPECT_TRUE(admbase::string16_to_int32("-0x10", &hex));
  EXPECT_EQ(hex, -16);
}

TEST(NumberParsing, SixtyFourBitFailsOnlyOutsideItsRange) {
  uint64_t u = 1;
  EXPECT_TRUE(admbase::string10_to_uint64("18446744073709551615", &u));
  EXPECT_EQ(u, UINT64_MAX);
  // This is 2^64, one past the maximum. After both failures u still holds the value of the last
  // success.
  EXPECT_FALSE(admbase::string10_to_uint64("18446744073709551616", &u));
  EXPECT_FALSE(admbase::string10_to_uint64("-1", &u));
  EXPECT_EQ(u, UINT64_MAX);
  int64_t s = 1;
  EXPECT_TRUE(admbase::string10_to_int64("-9223372036854775808", &s));
  EXPECT_EQ(s, INT64_MIN);
  EXPECT_FALSE(admbase::string10_to_int64("9223372036854775808", &s));
  EXPECT_TRUE(admbase::string16_to_uint64("0xFFFFFFFFFFFFFFFF", &u));
  EXPECT_EQ(u, UINT64_MAX);
}

TEST(NumberParsing, NullTextOrOutputFails) {
  uint32_t out = 3;
  EXPECT_FALSE(admbase::string10_to_uint32(nullptr, &out));
  EXPECT_FALSE(admbase::string10_to_uint32("1", nullptr));
  EXPECT_FALSE(admbase::string_to_any32("1", 10, nullptr, nullptr));
  EXPECT_EQ(out, 3u);
}

// Null from the global trim means that nothing had to be removed, so a caller goes on with its own
// text; a non-null result is a separate block that the caller frees. admbase::trim returns a text
// even for blanks alone, an empty one.
TEST(TextHelpers, TrimCopiesOnlyWhenSomethingIsRemoved) {
  EXPECT_EQ(trim(nullptr), nullptr);
  EXPECT_EQ(trim("abc"), nullptr);
  EXPECT_EQ(trim(""), nullptr);
  char* copy = trim("  a b \t");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "a b");
  std::free(copy);
  char inPlace[] = " \n x y  ";
  EXPECT_STREQ(admbase::trim(inPlace), "x y");
  char blanks[] = "   ";
  EXPECT_STREQ(admbase::trim(blanks), "");
}

// n separators give n + 1 pieces: "a,b," has two, hence "a", "b" and an empty last piece, and the
// empty text has none but still gives one piece. Results are appended, so "kept" must survive at
// the front.
TEST(TextHelpers, SplitKeepsEmptyPiecesAndTheLastOne) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b", ""}}, {"", {""}}, {",", {"", ""}}, {"one", {"one"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces{"kept"};
    admbase::split(c.text, ',', &pieces);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(pieces, expected) << c.text;
  }
}

TEST(TextHelpers, WidecharcpyReportsACutCopy) {
  char dst[4];
  EXPECT_EQ(admbase::widecharcpy(dst, sizeof dst, "abc"), 0);
  EXPECT_STREQ(dst, "abc");
  // Three characters and the terminator fill the four bytes. The fourth character is dropped, -1
  // reports it, and the buffer stays terminated.
  EXPECT_EQ(admbase::widecharcpy(dst, sizeof dst, "abcd"), -1);
  EXPECT_STREQ(dst, "abc");
  EXPECT_EQ(admbase::widecharcpy(nullptr, 4, "a"), -1);
}

// A GUID has 32 digits and 4 hyphens, 36 characters, so 37 bytes is the least size. With 36 the
// first byte must keep its 'z'.
TEST(TextHelpers, GuidNeedsRoomForItsTerminator) {
  char dst[40];
  std::memset(dst, 'z', sizeof dst);
  EXPECT_FALSE(admbase::generateGUID(dst, 36));
  EXPECT_EQ(dst[0], 'z');
  ASSERT_TRUE(admbase::generateGUID(dst, 37));
  EXPECT_TRUE(HasShape(dst, "HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH")) << dst;
  char other[37];
  ASSERT_TRUE(admbase::generateGUID(other, sizeof other));
  EXPECT_STRNE(dst, other);
}

TEST(TextHelpers, FindIgnoringCase) {
  const char* text = "Print ZEPH:Status now";
  // "Print " is six characters long, and the result points into the searched text, not to a copy.
  EXPECT_EQ(admbase::findStringIgnoreCase(text, "zeph:status"), text + 6);
  EXPECT_EQ(admbase::findStringIgnoreCase(text, "later"), nullptr);
  EXPECT_EQ(admbase::findStringIgnoreCase(nullptr, "a"), nullptr);
  EXPECT_EQ(admbase::findStringIgnoreCase(text, nullptr), nullptr);
  EXPECT_EQ(admbase::findStringIgnoreCase("ab", "abc"), nullptr);
}

// Fourteen digits and the terminator need 15 bytes. With 14 the result is an empty text, not a cut
// time, and the "x" put there first shows that the buffer was cleared.
TEST(TextHelpers, LocalTimeIsFourteenDigitsOrEmpty) {
  char dst[15];
  admbase::getZephLocalTimeString(dst, sizeof dst);
  EXPECT_TRUE(HasShape(dst, "DDDDDDDDDDDDDD")) << dst;
  char small[14] = "x";
  admbase::getZephLocalTimeString(small, sizeof small);
  EXPECT_STREQ(small, "");
}

// PathRemoveFileSpec returns whether the path became shorter, which is false for "/" alone. The
// two helpers part at a bare name: "name" becomes "" with one and "." with the other, which still
// works as a directory.
TEST(PathHelpers, ParentPathsInPlace) {
  struct Case {
    const char* path;
    bool shorter;
    const char* parent;
    const char* directory;
  } cases[] = {
      {"/a/b/c.txt", true, "/a/b", "/a/b"}, {"/a", true, "/", "/"}, {"/", false, "/", "/"},
      {"name", true, "", "."},              {"a/b", true, "a", "a"},
  };
  for (const auto& c : cases) {
    char text[64];
    std::strcpy(text, c.path);
    EXPECT_EQ(PathRemoveFileSpec(text), c.shorter) << c.path;
    EXPECT_STREQ(text, c.parent) << c.path;
    // The first helper has changed the buffer, so the path is copied in again.
    std::strcpy(text, c.path);
    EXPECT_TRUE(admbase::extractDirectory(text));
    EXPECT_STREQ(text, c.directory) << c.path;
  }
  char empty[1] = "";
  EXPECT_FALSE(admbase::extractDirectory(empty));
  EXPECT_FALSE(admbase::extractDirectory(nullptr));
}

TEST(PathHelpers, FileTests) {
  std::string dir = zarvet::test::MakeDir("files");
  std::string file = dir + "/f.bin";
  ASSERT_TRUE(zarvet::test::WriteFile(file, std::string(1234, 'x')));
  EXPECT_EQ(admbase::getFileSize(file.c_str()), 1234u);
  // A missing file has size 0, so a caller needs pathExists to tell it from an empty one.
  EXPECT_EQ(admbase::getFileSize((dir + "/missing").c_str()), 0u);
  EXPECT_TRUE(admbase::pathExists(file.c_str()));
  EXPECT_FALSE(admbase::directoryExists(file.c_str()));
  EXPECT_TRUE(admbase::directoryExists(dir.c_str()));
  EXPECT_FALSE(admbase::pathExists((dir + "/missing").c_str()));
  EXPECT_FALSE(admbase::pathExists(nullptr));
}

}  // namespace
