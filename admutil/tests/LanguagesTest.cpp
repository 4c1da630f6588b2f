/*
 * Checks how the plug-in lists the languages of the application bundle, maps localization ids to
 * numeric codes and manual symbols, and parses integers from text. The Languages tests build a
 * small bundle below the test root, point the main executable path into it and then call the
 * exports in-process. The bundle has to be in place before GetSupportedLanguages is called, since
 * its answers come from there. The mapping and parsing tests need no bundle and run over tables of
 * inputs and expected results.
 */
#include <cstring>

#include "AdmUtilTestSupport.h"
#include "MacUtility.h"

namespace {

class Languages : public admutil_test::UsageTest {
 protected:
  // The main bundle of this process, with one resource folder per localization.
  void UseBundle(std::initializer_list<const char*> localizations) {
    std::string contents = zarvet::test::Root() + "/zarvet.app/Contents";
    std::filesystem::create_directories(contents + "/MacOS");
    std::filesystem::create_directories(contents + "/Resources");
    std::string listed;
    // The plist array keeps the order of the arguments, and the listing test relies on that order.
    // An empty list still produces a plist, with an empty array.
    for (const char* id : localizations) {
      std::filesystem::create_directories(contents + "/Resources/" + id + ".lproj");
      listed += std::string("<string>") + id + "</string>";
    }
    zarvet::test::WriteFile(contents + "/Info.plist",
                            "<plist><dict><key>CFBundleLocalizations</key><array>" + listed + "</array></dict></plist>");
    // Only the path is set; no executable file is created there.
    SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  }
};

// A null array with count 0 is the size query: it returns 4 and stores the needed 3. With a count
// of 3 and still no array, or with no count at all, the result is 2.
TEST_F(Languages, ListsTheBundleLocalizations) {
  UseBundle({"ja", "zh-Hans", "en"});
  int count = 0;
  EXPECT_EQ(GetSupportedLanguages(nullptr, &count), 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(count, localizationsCount());  // the core sizes its array with this
  EXPECT_EQ(GetSupportedLanguages(nullptr, &count), 2);
  EXPECT_EQ(GetSupportedLanguages(nullptr, nullptr), 2);

  tagSUPPORTED_LANGUAGE_t languages[4];
  // The filler makes a missing terminator or an unwritten name show up in the string checks. The
  // array has one entry more than needed, so success must also lower count from 4 to 3.
  std::memset(languages, 'x', sizeof languages);
  count = 4;
  ASSERT_EQ(GetSupportedLanguages(languages, &count), 0);
  ASSERT_EQ(count, 3);
  struct Expected {
    uint16_t id;
    const char* symbol;
    const char* localization;
  } expected[] = {{1041, "JP", "ja"}, {2052, "SC", "zh-Hans"}, {1033, "EN", "en"}};  // the bundle's order
  for (int i = 0; i < 3; ++i) {
    // The unary + hands the macro a temporary int instead of a reference to the field.
    EXPECT_EQ(+languages[i].langId, expected[i].id) << i;
    EXPECT_STREQ(languages[i].name, "") << i;
    EXPECT_STREQ(languages[i].shortSymbol, expected[i].symbol) << i;
    EXPECT_STREQ(languages[i].localization, expected[i].localization) << i;
  }
}

// The id is cut to 31 characters plus the terminator: "en-" (3), "a123456789" and "b123456789"
// (20), then "c1234567" (8). The language is still recognized as 1033.
TEST_F(Languages, LongLocalizationIdIsCut) {
  UseBundle({"en-a123456789b123456789c123456789d"});
  tagSUPPORTED_LANGUAGE_t language;
  int count = 1;
  ASSERT_EQ(GetSupportedLanguages(&language, &count), 0);
  EXPECT_STREQ(language.localization, "en-a123456789b123456789c1234567");
  EXPECT_EQ(+language.langId, 1033);
}

TEST_F(Languages, BundleWithoutLocalizationsGivesThree) {
  UseBundle({});
  int count = 5;
  EXPECT_EQ(GetSupportedLanguages(nullptr, &count), 3);
  EXPECT_TRUE(log_.Contains("[bundle localizations] is empty or invalid."));
}

// Both '-' and '_' separate the parts. A script outranks a region: zh-Hans-HK gives 2052, while
// zh-HK gives 3076. An unknown language such as xx has code 0 but still gets the EN manual, and ca
// has a code of its own yet also falls back to EN.
TEST_F(Languages, LocalizationIdsToWindowsLocaleIds) {
  struct Case {
    const char* id;
    uint16_t code;
    const char* manual;
  } cases[] = {
      {"ja", 1041, "JP"},      {"en", 1033, "EN"},      {"zh-Hans", 2052, "SC"}, {"zh_Hans", 2052, "SC"},
      {"zh-Hant", 1028, "TC"}, {"zh-Hans-HK", 2052, "SC"}, {"zh-Hant-XX", 1028, "TC"}, {"zh_TW", 1028, "TC"},
      {"zh-HK", 3076, "TC"},   {"zh", 2052, "SC"},      {"en-GB", 1033, "EN"},   {"fr-CA", 1036, "FR"},
      {"pt-PT", 1046, "PT"},   {"de-at", 1031, "DE"},   {"es-419", 3082, "ES"},  {"nb", 1044, "NO"},
      {"", 1033, "EN"},        {"\xff", 1033, "EN"},    {"xx", 0, "EN"},         {"ca", 1027, "EN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convertLocalizationIdToWindowsLocaleCode(c.id), c.code) << c.id;
    EXPECT_STREQ(convertLocalizationIdToKwsManualLanguageString(c.id), c.manual) << c.id;
  }
  EXPECT_EQ(convertLocalizationIdToWindowsLocaleCode(nullptr), 1033);
  EXPECT_STREQ(convertLanguageIdToShortSymbolString(1041), "JP");
  EXPECT_STREQ(convertLanguageIdToShortSymbolString(1044), "");
  EXPECT_STREQ(convertLanguageIdToKwsManualLanguageString(30724), "EN");
}

// The low byte of kind is the width in bytes, and 4096 added to it selects the signed form: 4098
// is 4096 + 2, so "-32768" fits and "32768" does not. Result 1 means the text is malformed or out
// of range, 2 that the base, the kind or the output pointer is not accepted.
TEST(StringToInt, ParsesEachKind) {
  struct Case {
    int base, kind;
    const char* text;
    int result;
    int64_t value;  // checked on 0
  } cases[] = {
      {16, 2, "1", 2, 0},           {10, 2, "70000", 1, 0},         {10, 4098, "-5", 0, -5},
      {10, 2, " 65535 ", 0, 65535}, {10, 4098, "32768", 1, 0},      {10, 4098, "-32768", 0, -32768},
      {16, 4, "FFFF", 0, 0xFFFF},   {16, 4100, "-1A", 0, -0x1A},    {10, 4, "4294967295", 0, 4294967295},
      {10, 4, "4294967296", 1, 0},  {10, 8, "18446744073709551615", 0, -1},
      {10, 4104, "-9223372036854775808", 0, INT64_MIN},              {16, 8, "1", 2, 0},
      {10, 4, "12x", 1, 0},         {10, 4, "", 1, 0},              {8, 4, "7", 2, 0},
      {10, 3, "7", 2, 0},
  };
  for (const auto& c : cases) {
    unsigned char out[8];
    // A known filler reveals bytes written beyond the requested width.
    std::memset(out, 0x5A, sizeof out);
    ASSERT_EQ(auStringToInt(c.base, c.kind, c.text, out), c.result) << c.text << " kind " << c.kind;
    const size_t width = (c.kind & 0xFF) == 2 ? 2 : (c.kind & 0xFF) == 4 ? 4 : 8;
    const size_t untouched = c.result == 0 ? width : 0;  // a failure writes nothing
    for (size_t k = untouched; k < sizeof out; ++k) EXPECT_EQ(out[k], 0x5A) << c.text << " byte " << k;
    if (c.result != 0) continue;
    int64_t got = 0;
    // The argument's type picks how many bytes are read and whether widening extends the sign:
    // "-1A" read as int32_t becomes -26.
    auto read = [&](auto typed) {
      std::memcpy(&typed, out, sizeof typed);
      return static_cast<int64_t>(typed);
    };
    if (width == 2) got = c.kind == 2 ? read(uint16_t{}) : read(int16_t{});
    if (width == 4) got = c.kind == 4 ? read(uint32_t{}) : read(int32_t{});
    // Both 8-byte kinds are read as signed, which is why 18446744073709551615 is listed as -1.
    if (width == 8) got = read(int64_t{});
    EXPECT_EQ(got, c.value) << c.text;
  }
  EXPECT_EQ(auStringToInt(10, 4, "1", nullptr), 2);
  // The table's address serves just as a non-null output; the call fails, so nothing is written to
  // it.
  EXPECT_EQ(auStringToInt(10, 4, nullptr, &cases), 1);
}

}  // namespace
