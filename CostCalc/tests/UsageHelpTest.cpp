// The usage-information gateway: the web manual, the usage counters and the supported languages.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "CostCalcPrinter.h"
#include "PrinterTestTree.h"
#include "VexarlibBundle.h"

namespace zarvet::test {
namespace {

// The real usage plug-in, with a fake xdg-open first in PATH that records what it is asked to open.
class UsageHelp : public PrinterTree {
 protected:
  void SetUp() override {
    PrinterTree::SetUp();
    const std::string bin = MakeDir("bin");
    std::filesystem::create_symlink(TEST_FAKE_OPENER, bin + "/xdg-open");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    opened_ = Root() + "/opened.txt";
    setenv("FAKE_OPENER_LOG", opened_.c_str(), 1);
    // A usage bundle that accepts what the plug-in hands it when the counters end.
    const std::string bundle = std::string(getenv("XDG_DATA_HOME")) + "/T5M3XW8QKR.KW.common/" + kVexarlibBundlePath;
    std::filesystem::create_directories(std::filesystem::path(bundle).parent_path());
    std::filesystem::create_symlink(TEST_USAGE_BUNDLE, bundle);
  }
  std::string opened_;
};

TEST_F(UsageHelp, ManualIsOpenedWithVersionAndLanguage) {
  EXPECT_EQ(ShowHelpIF(0x10000 | 1033, nullptr), 1);  // only the low 16 bits are the language
  EXPECT_EQ(ReadFile(opened_),
            "http://manual.quorix.example/manual.cgi?&FNC=MNL&OSV=M&SFV=1.0.2&LNG=EN&CTV=1.2&CTN=MNL%2FTop.html\n");
  char version[16] = "x";
  GetVersionDataIF(version, sizeof version);
  EXPECT_STREQ(version, "1.0.2");
  char tiny[5] = "x";
  GetVersionDataIF(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "");
  GetVersionDataIF(nullptr, 10);
}

TEST_F(UsageHelp, CountExNeedsAnEarlierCallToLoadThePlugIn) {
  EXPECT_EQ(AdmUtil_SetCountExIF(nullptr, "Launch", 3, 10, 0), -1);
  EXPECT_FALSE(Loaded("molvinadmutil"));
  void* handle = nullptr;
  const char* counters[] = {"Launch"};
  ASSERT_EQ(AdmUtil_InitializeIF(&handle, "App", "1.0.2", counters, 1, nullptr, 0), 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(AdmUtil_SetCountExIF(handle, "Launch", 30, 10, 0), 0);
  EXPECT_EQ(AdmUtil_CountUpIF(handle, "Launch"), 0);
  EXPECT_EQ(AdmUtil_TerminateIF(&handle), 0);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(UsageHelp, MissingPlugInGivesMinusOne) {
  std::filesystem::remove(PlugInFolder("molvinadmutil"));
  void* handle = nullptr;
  EXPECT_EQ(AdmUtil_InitializeIF(&handle, "App", "1", nullptr, 0, nullptr, 0), -1);
  EXPECT_EQ(ShowHelpIF(1041, nullptr), -1);
  EXPECT_EQ(AdmUtil_CountUpIF(nullptr, "Launch"), -1);
  EXPECT_EQ(ReadFile(opened_), "");
}

// The real plug-in reads the localizations of the program's own bundle, which a test cannot
// point at its tree; its stand-in reports Japanese and Korean.
class SupportedLanguages : public PrinterTree {
 protected:
  SupportedLanguages() : PrinterTree({}, UsagePlugIn::kStandIn) {}
};

std::string Entry(const tagCCMap_t& map, int i) {
  return std::string(map.entries[i].key) + "=" + map.entries[i].value;
}

TEST_F(SupportedLanguages, FirstMapRefillsTheLanguageMap) {
  tagCCMap_t codes{}, localizations{};
  ASSERT_EQ(AdmUtil_GetSupportedLanguagesIF(&codes, nullptr, &localizations), 0);
  ASSERT_EQ(codes.count, 2);
  EXPECT_EQ(Entry(codes, 0), "1041=JP");
  EXPECT_EQ(Entry(codes, 1), "1042=KO");
  ASSERT_EQ(localizations.count, 2);
  EXPECT_EQ(Entry(localizations, 1), "1042=ko");
  const std::map<uint16_t, std::string> expected{{1041, "JP"}, {1042, "KO"}};
  EXPECT_EQ(GetCostCalcPrinterInstance()->LanguageMap(), expected);
  std::free(codes.entries);
  std::free(localizations.entries);

  tagCCMap_t third{};
  EXPECT_EQ(AdmUtil_GetSupportedLanguagesIF(nullptr, nullptr, &third), -2);
  EXPECT_EQ(third.entries, nullptr);
  EXPECT_EQ(GetCostCalcPrinterInstance()->LanguageMap(), expected);
}

TEST_F(SupportedLanguages, FailedQueryOnlyEmptiesTheLanguageMap) {
  tagCCMap_t codes{};
  ASSERT_EQ(AdmUtil_GetSupportedLanguagesIF(&codes, nullptr, nullptr), 0);
  std::free(codes.entries);
  std::filesystem::remove_all(contents_ + "/Resources/ko.lproj");  // room for one: the plug-in refuses
  tagCCMapPair_t stale[] = {{"1031", "DE"}};
  codes = {stale, 1};
  EXPECT_EQ(AdmUtil_GetSupportedLanguagesIF(&codes, nullptr, nullptr), -2);
  EXPECT_TRUE(GetCostCalcPrinterInstance()->LanguageMap().empty());
}

}  // namespace
}  // namespace zarvet::test
