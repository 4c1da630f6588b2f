// The unit-cost and capability files over the fake core: what the exports hand the core (one
// exchange file or each printer's own file), the capability export at quit, and an exchange file
// read back into the merged rows of the unit-cost tabs.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "UnitCostRecords.h"

#include "CCommonXmlPxdDataUnitCost.h"
#include "CMCostCalculateManager.h"
#include "CostCalculateManager.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

constexpr const char* kFileTexts = R"TBL(
"IDS_CM047" = "no";
"ID_NONE_SETTING_STR" = "Not set";
)TBL";

// The name slots of the core's records (slot order 1041, 1033, 1036, 1031, 1040, 3082, 1046,
// 1049, 2052, 1042).
constexpr int kJapanese = 0, kEnglish = 1, kFrench = 2, kChinese = 8;

class UnitCostFiles : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    FILE* f = std::fopen((contents_ + "/Resources/en.lproj/Localizable.strings").c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs(kFileTexts, f);
    std::fclose(f);
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  // Only these language ids have codes; English stays the current language.
  static void LanguageCodes(std::map<unsigned short, std::string> codes) {
    CConfigManager::getInstance()->SetSupportedLanguages(std::move(codes), {});
  }
  void GivePrinter(const char* id, int hidden, std::initializer_list<tagPRINTER_INK_t> inks,
                   std::initializer_list<tagPRINTER_PAPER_t> papers, std::initializer_list<tagPRINTER_ETC_t> etcs) {
    fake_.SetPrinterHideNum(id, hidden);
    for (const auto& ink : inks) fake_.AddPrinterCostInk(id, &ink);
    for (const auto& paper : papers) fake_.AddPrinterCostPaper(id, &paper);
    for (const auto& etc : etcs) fake_.AddPrinterCostEtc(id, &etc);
  }
  static tagPRINTER_ETC_t Item(const std::string& english, int64_t cost, const std::string& addUp = "1") {
    return EtcRecord(NamesRecord({{kEnglish, english}}), cost, addUp);
  }
  std::vector<LoggedRecord> Logged(const std::string& message) {
    std::vector<LoggedRecord> found;
    for (const auto& r : log_.Records())
      if (r.message == message) found.push_back(r);
    return found;
  }
  static QVariantList Printers(std::initializer_list<const char*> ids) {
    QVariantList list;
    for (const char* id : ids) list.append(QVariantMap{{"PrinterId", id}, {"PrinterName", QString("Name ") + id}});
    return list;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// ---- unit-cost export ---------------------------------------------------------------------------

class UnitCostExport : public UnitCostFiles {
 protected:
  void SetUp() override {
    UnitCostFiles::SetUp();
    LanguageCodes({{1033, "EN"}, {1036, "FR"}});
    GivePrinter("A", 3, {InkRecord("C", 700, 1000), InkRecord("M", 700, 1500)},
                {PaperRecord("iso_a4_210x297mm", "plain", 210000, 297000, 1, 40)},
                {Item("Setup", 5000), Item("Trim", 250, "0")});
    GivePrinter("B", 5, {InkRecord("C", 350, 2000)},
                {PaperRecord("iso_a4_210x297mm", "plain", 210000, 297000, 2, 99),
                 PaperRecord("iso_a4_210x297mm", "photo", 210000, 297000, 1, 120)},
                {Item("Setup", 6000), Item("Mount", 700)});
  }
};

TEST_F(UnitCostExport, OneFileKeepsTheFirstPrintersInkAndPaperAndNumbersEveryOtherCostOn) {
  EXPECT_EQ(facade_->unitCostExport(Printers({"A", "B"}), "/exchange/costs"), 0);
  EXPECT_EQ(fake_.FileExports(false), std::vector<std::string>{
                                          "@/exchange/costs\n"
                                          "ink C|1000|700\n"
                                          "ink M|1500|700\n"
                                          "media plain|iso_a4_210x297mm|210000|297000|1|40|\n"
                                          "media photo|iso_a4_210x297mm|210000|297000|1|120|\n"
                                          "extra 0|{=,EN=Setup,FR=}|5000|1\n"
                                          "extra 1|{=,EN=Trim,FR=}|250|0\n"
                                          "extra 2|{=,EN=Setup,FR=}|6000|1\n"
                                          "extra 3|{=,EN=Mount,FR=}|700|1\n"
                                          "hidden 5\n"});
}

TEST_F(UnitCostExport, EachPrinterFileHoldsItsOwnCostsWithTheNumberingRunningOnAcrossPrinters) {
  fake_.AddPrinter("A", "Alpha");
  fake_.AddPrinter("B", "Beta");
  facade_->updateDefaultCostFile();
  EXPECT_EQ(fake_.FileExports(false), (std::vector<std::string>{
                                          "A@\n"
                                          "ink C|1000|700\n"
                                          "ink M|1500|700\n"
                                          "media plain|iso_a4_210x297mm|210000|297000|1|40|\n"
                                          "extra 0|{=,EN=Setup,FR=}|5000|1\n"
                                          "extra 1|{=,EN=Trim,FR=}|250|0\n"
                                          "hidden 3\n",
                                          "B@\n"
                                          "ink C|2000|350\n"
                                          "media plain|iso_a4_210x297mm|210000|297000|2|99|\n"
                                          "media photo|iso_a4_210x297mm|210000|297000|1|120|\n"
                                          "extra 2|{=,EN=Setup,FR=}|6000|1\n"
                                          "extra 3|{=,EN=Mount,FR=}|700|1\n"
                                          "hidden 5\n"}));
  EXPECT_TRUE(Logged("Update Cost File Failed.").empty());
}

TEST_F(UnitCostExport, APrinterWhoseCostsCannotBeReadKeepsItsStoredFile) {
  fake_.Answer("GetPrinterCostIF:B", -1);
  EXPECT_EQ(facade_->unitCostExport(Printers({"A", "B"}), ""), 0);
  const auto files = fake_.FileExports(false);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 3), "A@\n");
  const auto lines = Logged("Cost do not collected. Possibly Caps is 0 count.");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].category, "B");
  EXPECT_EQ(lines[0].code, 4u);
  EXPECT_EQ(lines[0].level, 'i');
}

TEST_F(UnitCostExport, AFailedWriteIsLoggedAndTheNextPrinterIsStillWritten) {
  fake_.Answer("UnitCostExportIF:A", -1);
  EXPECT_EQ(facade_->unitCostExport(Printers({"A", "B"}), ""), 0);
  const auto files = fake_.FileExports(false);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 3), "B@\n");
  const auto lines = Logged("Failed Export Costs.");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].category, "A");
  // In the one-file mode the core's answer is the result.
  fake_.Answer("UnitCostExportIF:", -7);
  EXPECT_EQ(facade_->unitCostExport(Printers({"A"}), "/exchange/costs"), -7);
}

// Names of ids without a language code share the key "": the first id in the export order
// (1041, 2052, 1031, 1033, ...) gives it, even with an empty name.
TEST_F(UnitCostExport, NamesOfIdsWithoutALanguageCodeShareTheEmptyKeyOfTheFirstInExportOrder) {
  const struct {
    const char* what;
    std::initializer_list<std::pair<int, std::string>> names;
    const char* expected;
  } cases[] = {
      {"Japanese first", {{kJapanese, "jp"}, {kChinese, "sc"}, {kEnglish, "en"}}, "{=jp,EN=en,FR=}"},
      {"Japanese empty", {{kChinese, "sc"}, {kEnglish, "en"}}, "{=,EN=en,FR=}"},
      {"own codes", {{kFrench, "fr"}, {kEnglish, "en"}}, "{=,EN=en,FR=fr}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    GivePrinter("X", 1, {}, {}, {EtcRecord(NamesRecord(c.names), 10)});
    ASSERT_EQ(manager_->UnitCostExport({{"X", "x"}}, "/f"), 0);
    const auto files = fake_.FileExports(false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], std::string("@/f\nextra 0|") + c.expected + "|10|1\nhidden 1\n");
  }
}

// ---- capability export --------------------------------------------------------------------------

class CapsExport : public UnitCostFiles {
 protected:
  void SetUp() override {
    UnitCostFiles::SetUp();
    // Two ids share the code "ZH": the later one in export order (2052 before 1042) wins.
    LanguageCodes({{1033, "EN"}, {2052, "ZH"}, {1042, "ZH"}});
    ScriptP1();
  }
  void ScriptP1() {
    for (const auto& ink : {InkRecord("C", 700, 0, "Cyan"), InkRecord("M", 350, 0, "Magenta"),
                            InkRecord("C", 999, 0, "Cyan again")})
      fake_.AddCapsInk("P1", &ink);
    for (const char* type : {"plain", "photo", "plain"}) {
      tagPRINTER_PAPER_t paper{};
      Put(paper.mediaTypeId, sizeof paper.mediaTypeId, type);
      fake_.AddCapsPaperRecord("P1", false, &paper);
    }
    for (const auto& [size, kind] : {std::pair{"iso_a4_210x297mm", "CutPaper"}, {"custom_quorix_8in", "RollPaper"},
                                     {"iso_a4_210x297mm", "CutPaper"}}) {
      tagPRINTER_PAPER_t paper{};
      Put(paper.mediaSizeId, sizeof paper.mediaSizeId, size);
      Put(paper.paperName, sizeof paper.paperName, kind);
      fake_.AddCapsPaperRecord("P1", true, &paper);
    }
    const tagMEDIA_NAMES_t plain = NamesRecord({{kJapanese, "futsu"}, {kEnglish, "Plain"}, {kChinese, "zh-plain"},
                                                {9, "ko-plain"}});
    fake_.SetCapsTypeNames("P1", "plain", &plain);
    const tagMEDIA_NAMES_t photo = NamesRecord({{kEnglish, "Photo"}});
    fake_.SetCapsTypeNames("P1", "photo", &photo);
    fake_.Answer("GetPrinterDefaultFieldDisclosureIF.value:P1", static_cast<long>(UINT_MAX));
  }
  static constexpr const char* kP1File =
      "P1\n"
      "ink C|Cyan|700\n"
      "ink M|Magenta|350\n"
      "type plain|{EN=Plain,ZH=ko-plain}\n"
      "type photo|{EN=Photo,ZH=}\n"
      "size iso_a4_210x297mm|CutPaper\n"
      "size custom_quorix_8in|RollPaper\n"
      "size iso_a4_210x297mm|CutPaper\n"
      "disclosure 4294967295\n";
};

TEST_F(CapsExport, RepeatedInksAndTypesAreWrittenOnceAndSizesAsListedWithNamesByLanguageCode) {
  fake_.AddPrinter("P1", "One");
  facade_->updateDefaultCapsFile();
  EXPECT_EQ(fake_.FileExports(true), std::vector<std::string>{kP1File});
  EXPECT_TRUE(Logged("Update Caps File Failed.").empty());
}

TEST_F(CapsExport, APrinterThatCannotBeReadIsSkippedAndTheNextIsStillWritten) {
  const struct {
    const char* what;
    const char* answer;
  } cases[] = {
      {"capabilities", "GetPrinterCapsIF:P0"},
      {"disclosure", "GetPrinterDefaultFieldDisclosureIF:P0"},
      {"write", "CapsExportIF:P0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    fake_.Reset();
    ScriptP1();
    fake_.Answer(c.answer, -1);
    EXPECT_EQ(manager_->CapsExport({{"P0", "zero"}, {"P1", "one"}}), 0);
    EXPECT_EQ(fake_.FileExports(true), std::vector<std::string>{kP1File});
    size_t releases = 0;
    bool readP1 = false;
    for (const auto& call : fake_.Calls()) {
      if (call == "GetPrinterCapsIF(P1)") readP1 = true;
      if (!readP1 && call == "ReleasePrinterCapsIF()") ++releases;
    }
    EXPECT_EQ(releases, 1u) << "the failing printer's capabilities are given back";
    const bool writeFailed = std::string(c.what) == "write";
    const auto lines = Logged("Failed Export Costs.");
    ASSERT_EQ(lines.size(), writeFailed ? 1u : 0u);
    if (writeFailed) {
      EXPECT_EQ(lines[0].category, "P0");
      EXPECT_EQ(lines[0].code, 3u);
    }
    EXPECT_EQ(fake_.CallsOf("CapsExportIF(P0)").size(), writeFailed ? 1u : 0u);
  }
}

TEST_F(CapsExport, NoPrintersAskNothingOfTheCore) {
  EXPECT_EQ(manager_->CapsExport({}), 0);
  EXPECT_TRUE(fake_.CallsOf("GetPrinterCapsIF").empty());
  EXPECT_TRUE(fake_.FileExports(true).empty());
}

// ---- without a core -----------------------------------------------------------------------------

TEST(UnitCostFilesWithoutCore, ExportAndImportAreRefusedAndTheQuitUpdatesSayTheyFailed) {
  setenv("LANG", "en_US.UTF-8", 1);
  MakeAppTree("nocore", "");
  LogRecorder log;
  testing::internal::CaptureStdout();  // the configuration reports the missing core there
  CConfigManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(facade->unitCostExport({}, "/exchange/costs"), -1);
  EXPECT_EQ(facade->unitCostImport({CMPrinter("P1", "one")}, "/exchange/costs"), -1);
  EXPECT_EQ(CCostCalculateManager::getInstance()->CapsExport({{"P1", "one"}}), -1);
  facade->updateDefaultCostFile();
  facade->updateDefaultCapsFile();
  std::vector<std::string> errors;
  for (const auto& r : log.Records())
    if (r.level == 'e' && (r.code == 3 || r.code == 10)) errors.push_back(r.message);
  EXPECT_EQ(errors, (std::vector<std::string>{"m_costCalcLibWrapper is not Initialized.",
                                              "GetUnitCostImportData() failed. ret[-1]", "Update Cost File Failed.",
                                              "Update Caps File Failed."}));
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
