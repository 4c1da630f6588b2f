/*
 * Checks the text helpers: CSV splitting, replacement and comparison, the CString operations, and
 * the look-up of localized strings. The CSV forms are run over one shared table of lines, so they
 * must agree on the same fields. The look-up tests build a bundle on disk, point the main
 * executable path at it, then change files, links or LANG and look a key up again to see whether a
 * kept table is still used. The executable path and LANG belong to the whole process, so each
 * look-up test has to reset what it set before the next one runs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "CString.h"
#include "CStringUtils.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace {

// Points the string tables at a bundle of the test's own and sets LANG (null: unset) for the
// test's length; both are put back as they were, LANG unset again when it was.
class BundleUnderTest {
 public:
  BundleUnderTest(const std::string& contents, const char* language) {
    // LANG is copied into a string before SetLanguage runs, because setenv may invalidate the
    // pointer that getenv returned. The separate flag tells an unset LANG from one set to an empty
    // text.
    const char* lang = std::getenv("LANG");
    m_hadLang = lang != nullptr;
    if (lang) m_lang = lang;
    // The path imitates an executable inside Contents/MacOS; the string tables are then found
    // under Contents/Resources beside it.
    SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
    SetLanguage(language);
  }
  ~BundleUnderTest() {
    SetLanguage(m_hadLang ? m_lang.c_str() : nullptr);
    SetMainExecutablePathForTesting("");
  }
  // Static, so a test can switch language while its bundle object lives. The destructor still
  // restores the value from before construction, however often the language was switched.
  static void SetLanguage(const char* language) {
    if (language) setenv("LANG", language, 1);
    else unsetenv("LANG");
  }

 private:
  bool m_hadLang = false;
  std::string m_lang;
};

// `expected` null: the key must not be found.
void ExpectLookUp(const char* key, const char* expected, const std::string& what) {
  CString s;
  // LoadString returns nonzero when it finds the key. The second check also requires a failed
  // look-up to empty the string.
  EXPECT_EQ(s.LoadString(key) != 0, expected != nullptr) << what;
  EXPECT_STREQ(s, expected ? expected : "") << what;
}

struct CsvCase {
  const char* text;
  std::vector<std::string> fields;
};

class CsvSplit : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvSplit, FieldsHonourQuotesAndSeparators) {
  const CsvCase& c = GetParam();
  EXPECT_EQ(CStringUtils::SplitCsv(c.text, std::strlen(c.text)), c.fields);
  std::vector<std::string> viaDelimiter;
  // Splitting at a comma through the general function has to follow the same quote rules as
  // SplitCsv.
  ASSERT_TRUE(CStringUtils::SplitAnyDelimiter(c.text, ',', &viaDelimiter));
  EXPECT_EQ(viaDelimiter, c.fields);
  // A split that stops early gives the same first values.
  for (size_t n = 1; n <= c.fields.size() + 1; ++n) {
    // n runs to one past the number of fields, and min keeps the iterator inside the vector. For
    // the fields a / b,c / d, a limit of 2 expects a and b,c, while 4 expects the three of them.
    const std::vector<std::string> head(c.fields.begin(), c.fields.begin() + std::min(n, c.fields.size()));
    EXPECT_EQ(CStringUtils::SplitCsv(c.text, std::strlen(c.text), n), head) << n;
  }
}

// A split into values left from an earlier line keeps none of that line's values or text.
TEST_P(CsvSplit, ReusedValuesHoldOnlyTheNewLinesFields) {
  const CsvCase& c = GetParam();
  // The earlier contents cover a vector that must grow, one whose single value holds a longer text
  // than the new fields, and one with nine values that must shrink, since no case has more than
  // three fields.
  const std::vector<std::vector<std::string>> earlier = {
      {}, {std::string(40, 'q')}, {"left", "over", "from", "\"a\"", "longer", "line", "of", "values", ""}};
  for (const std::vector<std::string>& before : earlier) {
    std::vector<std::string> values = before;
    CStringUtils::SplitCsvInto(c.text, std::strlen(c.text), &values);
    EXPECT_EQ(values, c.fields) << before.size() << " values before";
  }
}

// Views cut from an unquoted line, or into a quoted line's texts, give the split's values.
TEST_P(CsvSplit, ViewsHoldTheSplitsValuesWithOrWithoutQuotes) {
  const CsvCase& c = GetParam();
  // Both containers start with leftovers that must not show up in the result.
  std::vector<std::string_view> views = {"stale"};
  std::vector<std::string> texts = {"left", "over"};
  // The views own no text: they point into the line or into texts, so both must stay alive and
  // unchanged until the views have been copied for the comparison.
  CStringUtils::SplitCsvViews(c.text, std::strlen(c.text), &views, &texts);
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.fields);
}

// A comma outside quotes ends a field, so ,, gives three empty fields and an empty line gives one.
// A doubled quote inside quotes stands for one quote. Two rows look alike but differ: in abc"d,e
// the quote stays as text and the comma splits, while in ab"c,d the quote disappears and the comma
// belongs to the field. A change to the parser must keep both results.
INSTANTIATE_TEST_SUITE_P(Cases, CsvSplit,
                         ::testing::Values(CsvCase{"a,\"b,c\",d", {"a", "b,c", "d"}},
                                           CsvCase{"\"x\"\"y\"", {"x\"y"}},
                                           CsvCase{"abc\"d,e", {"abc\"d", "e"}},
                                           CsvCase{"ab\"c,d", {"abc,d"}},
                                           CsvCase{"", {""}},
                                           CsvCase{"a,", {"a", ""}},
                                           CsvCase{",,", {"", "", ""}},
                                           CsvCase{"plain,cut at,every comma", {"plain", "cut at", "every comma"}}),
                         [](const ::testing::TestParamInfo<CsvCase>& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so the index is used instead of the line's text.
                           return "Case" + std::to_string(info.index);
                         });

// The parameterized cases run under the suite name Cases/CsvSplit, so these plain tests form a
// suite of their own and do not clash with them.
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
    // The replacement works in place, so a copy is used and the original text stays available for
    // the failure messages.
    std::string text = c.text;
    EXPECT_EQ(CStringUtils::ReplaceString(text, c.from, c.to), c.count) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(IsEqualNoCase, LengthAndBytesBothCount) {
  EXPECT_TRUE(CStringUtils::IsEqualNoCase("ABC", "abc"));
  // A shared beginning is not enough: the lengths have to match as well.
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
  // The start lies behind the end of the three characters and gives an empty text instead of an
  // exception, which std::string::substr would throw here.
  EXPECT_STREQ(s.Mid(4, 1), "");
  EXPECT_STREQ(s.Mid(1, -1), "");
}

TEST(CStringSearch, NotFoundIsAllBitsSet) {
  CString s("abcab");
  EXPECT_EQ(s.Find("zz"), std::string::npos);
  // As a signed long the not-found value reads -1, so a caller that compares a long with -1 also
  // recognizes it.
  EXPECT_EQ(static_cast<long>(s.Find("zz")), -1);
  EXPECT_EQ(s.Find(""), 0u);
  EXPECT_EQ(s.Find('c'), 2u);
  // The last occurrence is reported by the position of its first character: ab starts at 0 and at
  // 3 in abcab.
  EXPECT_EQ(s.ReverseFind("ab"), 3u);
  EXPECT_EQ(s.ReverseFind('z'), std::string::npos);
}

TEST(CStringTrimRight, OnlyOneCopyOfTheSuffixGoes) {
  EXPECT_STREQ(CString("a.csv.csv").TrimRight(".csv"), "a.csv");
  // The argument is a whole suffix, not a set of characters: csv lacks the dot and stays as it is,
  // and abab loses just its last ab.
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
  // %@ is not a printf conversion of the C library, so Format has to treat it as %s and still pass
  // the 3 on to %d.
  s.Format(objectStyle, "x", 3);
  EXPECT_STREQ(s, "x has 3");
}

TEST(CStringConcatenation, SidesAreTakenUpToTheirFirstNul) {
  // The explicit length is what puts the bytes behind the NUL into the string. If they were
  // carried into the sum, the x would land behind the NUL and the comparison would see just ab.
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
  // The table's %@ is turned into %s on loading, so the text can be used directly as a
  // printf-style format.
  EXPECT_STREQ(s, "%s files");
  EXPECT_NE(s.LoadString("quote"), 0);
  EXPECT_STREQ(s, "say \"hi\"");
  EXPECT_EQ(s.LoadString("missing"), 0);
  // The text loaded for quote must not survive the failed look-up.
  EXPECT_STREQ(s, "");
  EXPECT_EQ(localizationsCount(), 1);
  // Later tests share this path, so it must not go on pointing at this test's bundle.
  SetMainExecutablePathForTesting("");
}

// Texts are kept between look-ups: a table whose file is rewritten, replaced or belongs to another
// language must not keep giving the texts read before.
TEST(CStringLoadString, TableFollowsItsFileAndTheLanguage) {
  const std::string contents = zarvet::test::MakeDir("bundle-change") + "/zarvet.app/Contents";
  const std::string en = contents + "/Resources/en.lproj/Localizable.strings";
  const std::string de = contents + "/Resources/de.lproj/Localizable.strings";
  ASSERT_TRUE(zarvet::test::WriteFile(de, "\"k\" = \"eins\";\n"));
  BundleUnderTest bundle(contents, nullptr);
  // Steps build on one another and must run in this order. The text three changes the file's size,
  // whereas seven is just as long, so a check by size alone would miss the replacement.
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
      // Renaming puts a different file under the same name, whereas writing to the name directly
      // changes the existing file.
      const std::string target = step.byRename ? en + ".new" : en;
      ASSERT_TRUE(zarvet::test::WriteFile(target, step.enTable)) << step.what;
      if (step.byRename) {
        ASSERT_EQ(std::rename(target.c_str(), en.c_str()), 0) << step.what;
      }
    }
    BundleUnderTest::SetLanguage(step.language);
    ExpectLookUp("k", step.expected, step.what);
  }
}

// A look-up keeps the table it found, also the finding that a language has none: whatever changes
// on the way to a table the runtime may read must be seen by the next look-up.
TEST(CStringLoadString, KeptTableFollowsEveryChangeOnTheWayToItsFile) {
  namespace fs = std::filesystem;
  const std::string contents = zarvet::test::MakeDir("bundle-watch") + "/zarvet.app/Contents";
  const std::string resources = contents + "/Resources";
  const std::string de = resources + "/de.lproj/Localizable.strings";
  // This second name lies outside the Resources folder, so a write through it touches no entry in
  // the folder that holds the table.
  const std::string otherName = contents + "/de-table-link";
  ASSERT_TRUE(zarvet::test::WriteFile(resources + "/en.lproj/Localizable.strings", "\"k\" = \"en1\";\n"));
  BundleUnderTest bundle(contents, "de_DE.UTF-8");
  // Each step starts from the tree the previous one left, and the expected text shows which table
  // answered. German is asked for throughout: en1 appears while de.lproj is missing or still
  // empty, de1 once its table exists, and en1 again after that folder is renamed.
  const struct Step {
    const char* what;
    std::function<void()> change;
    const char* key;
    const char* expected;  // null: not found
  } steps[] = {
      {"first read, no table of the language", [] {}, "k", "en1"},
      {"a key no table has", [] {}, "only_de", nullptr},
      {"the language's folder appears without a table", [&] { fs::create_directory(resources + "/de.lproj"); }, "k",
       "en1"},
      {"the language's table appears", [&] { zarvet::test::WriteFile(de, "\"k\" = \"de1\";\n"); }, "k", "de1"},
      {"the key it lacked is added",
       [&] { zarvet::test::WriteFile(de, "\"k\" = \"de1\";\n\"only_de\" = \"x\";\n"); }, "only_de", "x"},
      {"written through another of its names",
       [&] {
         // A hard link is the same file under another name, so the table's contents change
         // although its own path is not used.
         fs::create_hard_link(de, otherName);
         zarvet::test::WriteFile(otherName, "\"k\" = \"de2\";\n");
       },
       "k", "de2"},
      {"its folder renamed away", [&] { fs::rename(resources + "/de.lproj", resources + "/de.old"); }, "k", "en1"},
      {"a folder above replaced by another tree",
       [&] {
         // The rename takes the old tables along, de.old included. The new tree has just an
         // English table, so the German look-up ends at en2.
         fs::rename(contents, contents + ".old");
         zarvet::test::WriteFile(resources + "/en.lproj/Localizable.strings", "\"k\" = \"en2\";\n");
       },
       "k", "en2"},
      {"the only table removed", [&] { fs::remove(resources + "/en.lproj/Localizable.strings"); }, "k", nullptr},
      {"a base table appears", [&] { zarvet::test::WriteFile(resources + "/Base.lproj/Localizable.strings",
                                                             "\"k\" = \"base\";\n"); },
       "k", "base"},
  };
  for (const Step& step : steps) {
    step.change();
    ExpectLookUp(step.key, step.expected, step.what);
  }
}

// A tree a watch cannot follow (its resource folder is a link) is looked at on every look-up.
TEST(CStringLoadString, TableReachedThroughALinkFollowsItsFileAndTheLink) {
  namespace fs = std::filesystem;
  const std::string root = zarvet::test::MakeDir("bundle-link");
  const std::string contents = root + "/zarvet.app/Contents";
  ASSERT_TRUE(zarvet::test::WriteFile(root + "/one/en.lproj/Localizable.strings", "\"k\" = \"one\";\n"));
  ASSERT_TRUE(zarvet::test::WriteFile(root + "/two/en.lproj/Localizable.strings", "\"k\" = \"two\";\n"));
  fs::create_directories(contents);
  // Resources itself is the link, so both the link and the table behind it can change between two
  // look-ups.
  fs::create_directory_symlink(root + "/one", contents + "/Resources");
  BundleUnderTest bundle(contents, nullptr);
  const struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"first read", [] {}, "one"},
      {"rewritten in place",
       [&] { zarvet::test::WriteFile(root + "/one/en.lproj/Localizable.strings", "\"k\" = \"uno\";\n"); }, "uno"},
      {"the link pointed elsewhere",
       [&] {
         // Removing a symbolic link leaves the folder it points to untouched; the new link then
         // leads to the other tree.
         fs::remove(contents + "/Resources");
         fs::create_directory_symlink(root + "/two", contents + "/Resources");
       },
       "two"},
  };
  for (const Step& step : steps) {
    step.change();
    ExpectLookUp("k", step.expected, step.what);
  }
}

// A child process forked after a look-up shares the parent's open files: what it looks up must
// not use up the news of a change the parent is still to see.
TEST(CStringLoadString, ForkedChildLeavesItsParentTheNewsOfAChange) {
  const std::string contents = zarvet::test::MakeDir("bundle-fork") + "/zarvet.app/Contents";
  const std::string en = contents + "/Resources/en.lproj/Localizable.strings";
  ASSERT_TRUE(zarvet::test::WriteFile(en, "\"k\" = \"before\";\n"));
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  CString s;
  // This look-up has to come before the fork, so that the child inherits whatever the parent keeps
  // open for its table.
  ASSERT_NE(s.LoadString("k"), 0);
  ASSERT_STREQ(s, "before");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child uses no assertions, since their failures would be recorded just in its own copy of
    // the process. It reports through its exit status, and _exit skips the exit handlers and
    // buffered output it inherited.
    CString inChild;
    const bool ok = zarvet::test::WriteFile(en, "\"k\" = \"after\";\n") && inChild.LoadString("k") != 0 &&
                    std::strcmp(inChild, "after") == 0;
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  // Waiting puts the child's write and its look-up before the parent's next one. Without this
  // order the parent could look too early and find the old text.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(s.LoadString("k"), 0);
  EXPECT_STREQ(s, "after");
  SetMainExecutablePathForTesting("");
}

}  // namespace
