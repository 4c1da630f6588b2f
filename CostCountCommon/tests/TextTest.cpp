#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CString.h"
#include "CStringUtils.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace {

struct CsvCase {
  const char* text;
  std::vector<std::string> fields;
};

class CsvSplit : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvSplit, FieldsHonourQuotesAndSeparators) {
  const CsvCase& c = GetParam();
  EXPECT_EQ(CStringUtils::SplitCsv(c.text, std::strlen(c.text)), c.fields);
  std::vector<std::string> viaDelimiter;
  ASSERT_TRUE(CStringUtils::SplitAnyDelimiter(c.text, ',', &viaDelimiter));
  EXPECT_EQ(viaDelimiter, c.fields);
  // A split that stops early gives the same first values.
  for (size_t n = 1; n <= c.fields.size() + 1; ++n) {
    const std::vector<std::string> head(c.fields.begin(), c.fields.begin() + std::min(n, c.fields.size()));
    EXPECT_EQ(CStringUtils::SplitCsv(c.text, std::strlen(c.text), n), head) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvSplit,
                         ::testing::Values(CsvCase{"a,\"b,c\",d", {"a", "b,c", "d"}},
                                           CsvCase{"\"x\"\"y\"", {"x\"y"}},
                                           CsvCase{"abc\"d,e", {"abc\"d", "e"}},
                                           CsvCase{"ab\"c,d", {"abc,d"}},
                                           CsvCase{"", {""}},
                                           CsvCase{"a,", {"a", ""}},
                                           CsvCase{",,", {"", "", ""}}),
                         [](const ::testing::TestParamInfo<CsvCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(CsvSplit, WideFormAppliesTheSameRules) {
  const wchar_t* text = L"a,\"b,c\",d";
  EXPECT_EQ(CStringUtils::SplitCsv(text, wcslen(text)), (std::vector<std::wstring>{L"a", L"b,c", L"d"}));
}

TEST(CsvSplit, NullInputsAreRefused) {
  std::vector<std::string> out;
  EXPECT_FALSE(CStringUtils::SplitAnyDelimiter(nullptr, ',', &out));
  EXPECT_FALSE(CStringUtils::SplitAnyDelimiter("a", ',', nullptr));
}

TEST(ReplaceString, InsertedTextIsNotScannedAgain) {
  struct Case {
    std::string text;
    const char* from;
    const char* to;
    std::string expected;
    int count;
  } cases[] = {
      {"aba", "a", "aa", "aabaa", 2},
      {"aaa", "aa", "b", "ba", 1},
      {"abc", "", "x", "abc", 0},
      {"abc", "z", "x", "abc", 0},
  };
  for (auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CStringUtils::ReplaceString(text, c.from, c.to), c.count) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(IsEqualNoCase, LengthAndBytesBothCount) {
  EXPECT_TRUE(CStringUtils::IsEqualNoCase("ABC", "abc"));
  EXPECT_FALSE(CStringUtils::IsEqualNoCase("abc", "abcd"));
  EXPECT_FALSE(CStringUtils::IsEqualNoCase("abd", "abc"));
}

TEST(CStringSubstrings, CountsPastTheEndAreClamped) {
  CString s("abc");
  EXPECT_STREQ(s.Left(10), "abc");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Right(2), "bc");
  EXPECT_STREQ(s.Right(-3), "");
  EXPECT_STREQ(s.Mid(1, 10), "bc");
  EXPECT_STREQ(s.Mid(4, 1), "");
  EXPECT_STREQ(s.Mid(1, -1), "");
}

TEST(CStringSearch, NotFoundIsAllBitsSet) {
  CString s("abcab");
  EXPECT_EQ(s.Find("zz"), std::string::npos);
  EXPECT_EQ(static_cast<long>(s.Find("zz")), -1);
  EXPECT_EQ(s.Find(""), 0u);
  EXPECT_EQ(s.Find('c'), 2u);
  EXPECT_EQ(s.ReverseFind("ab"), 3u);
  EXPECT_EQ(s.ReverseFind('z'), std::string::npos);
}

TEST(CStringTrimRight, OnlyOneCopyOfTheSuffixGoes) {
  EXPECT_STREQ(CString("a.csv.csv").TrimRight(".csv"), "a.csv");
  EXPECT_STREQ(CString("csv").TrimRight(".csv"), "csv");
  EXPECT_STREQ(CString("abab").TrimRight("ab"), "ab");
}

TEST(CStringSpanIncluding, StopsAtFirstCharacterOutsideTheSet) {
  EXPECT_STREQ(CString("12ab3").SpanIncluding("0123456789"), "12");
  EXPECT_STREQ(CString("ab").SpanIncluding("0123456789"), "");
}

TEST(CStringFormat, ObjectPlaceholderTakesATextArgument) {
  const char* objectStyle = "%@ has %d";
  CString s;
  s.Format(objectStyle, "x", 3);
  EXPECT_STREQ(s, "x has 3");
}

TEST(CStringConcatenation, SidesAreTakenUpToTheirFirstNul) {
  CString withNul("ab\0cd", 5);
  EXPECT_STREQ(withNul + CString("x"), "abx");
  EXPECT_STREQ(withNul + "y", "aby");
  EXPECT_STREQ("z" + CString("q"), "zq");
}

TEST(CStringLoadString, ObjectPlaceholderBecomesText) {
  const std::string contents = zarvet::test::MakeDir("bundle") + "/zarvet.app/Contents";
  ASSERT_TRUE(zarvet::test::WriteFile(contents + "/Resources/en.lproj/Localizable.strings",
                                      "/* table */\n\"files\" = \"%@ files\";\n\"quote\" = \"say \\\"hi\\\"\";\n"));
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  CString s;
  EXPECT_NE(s.LoadString("files"), 0);
  EXPECT_STREQ(s, "%s files");
  EXPECT_NE(s.LoadString("quote"), 0);
  EXPECT_STREQ(s, "say \"hi\"");
  EXPECT_EQ(s.LoadString("missing"), 0);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(localizationsCount(), 1);
  SetMainExecutablePathForTesting("");
}

// Texts are kept between look-ups: a table whose file is rewritten, replaced or belongs to another
// language must not keep giving the texts read before.
TEST(CStringLoadString, TableFollowsItsFileAndTheLanguage) {
  const std::string contents = zarvet::test::MakeDir("bundle-change") + "/zarvet.app/Contents";
  const std::string en = contents + "/Resources/en.lproj/Localizable.strings";
  const std::string de = contents + "/Resources/de.lproj/Localizable.strings";
  ASSERT_TRUE(zarvet::test::WriteFile(de, "\"k\" = \"eins\";\n"));
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  const char* lang = std::getenv("LANG");
  const std::string savedLang = lang ? lang : "";
  unsetenv("LANG");
  const struct Step {
    const char* what;
    const char* enTable;  // null: the file is left as it is
    bool byRename;        // written beside and renamed over it, as an installer does
    const char* language;
    const char* expected;
  } steps[] = {
      {"first read", "\"k\" = \"one\";\n", false, nullptr, "one"},
      {"read again", nullptr, false, nullptr, "one"},
      {"rewritten in place", "\"k\" = \"three\";\n", false, nullptr, "three"},
      {"replaced by one of the same size", "\"k\" = \"seven\";\n", true, nullptr, "seven"},
      {"other language", nullptr, false, "de_DE.UTF-8", "eins"},
      {"back to the first", nullptr, false, nullptr, "seven"},
  };
  for (const Step& step : steps) {
    if (step.enTable) {
      const std::string target = step.byRename ? en + ".new" : en;
      ASSERT_TRUE(zarvet::test::WriteFile(target, step.enTable)) << step.what;
      if (step.byRename) {
        ASSERT_EQ(std::rename(target.c_str(), en.c_str()), 0) << step.what;
      }
    }
    if (step.language) setenv("LANG", step.language, 1);
    else unsetenv("LANG");
    CString s;
    EXPECT_NE(s.LoadString("k"), 0) << step.what;
    EXPECT_STREQ(s, step.expected) << step.what;
  }
  if (!savedLang.empty()) setenv("LANG", savedLang.c_str(), 1);
  SetMainExecutablePathForTesting("");
}

}  // namespace
