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

// The tests run unit costs and capabilities through the managers to a fake core and back. For
// exports, records seeded in the fake are read by the facade or the manager, and the text the core
// was given is compared line by line. For imports, file contents scripted in the fake are read
// into the manager's display rows or into the edit model's cost map. Language codes have to be set
// before an operation, since they decide which name slot a key stands for. This table supplies the
// "no" and "Not set" texts that the import tests expect in the rows.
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
    // Append mode keeps the strings already in the table and adds the two texts behind them.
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
  // Seeds one printer in the fake core. The export tests expect the lines in the order in which
  // the records are listed here, and an empty list simply gives no lines of that kind.
  void GivePrinter(const char* id, int hidden, std::initializer_list<tagPRINTER_INK_t> inks,
                   std::initializer_list<tagPRINTER_PAPER_t> papers, std::initializer_list<tagPRINTER_ETC_t> etcs) {
    fake_.SetPrinterHideNum(id, hidden);
    for (const auto& ink : inks) fake_.AddPrinterCostInk(id, &ink);
    for (const auto& paper : papers) fake_.AddPrinterCostPaper(id, &paper);
    for (const auto& etc : etcs) fake_.AddPrinterCostEtc(id, &etc);
  }
  // Only the English slot is filled, so a language with a code but no name shows up as an empty
  // value, such as "FR=" in the expected files.
  static tagPRINTER_ETC_t Item(const std::string& english, int64_t cost, const std::string& addUp = "1") {
    return EtcRecord(NamesRecord({{kEnglish, english}}), cost, addUp);
  }
  // Returns the matching records instead of a yes or no, so a test can check how often a message
  // was logged as well as its level, code and category. A test with several cases has to clear the
  // log between them.
  std::vector<LoggedRecord> Logged(const std::string& message) {
    std::vector<LoggedRecord> found;
    for (const auto& r : log_.Records())
      if (r.message == message) found.push_back(r);
    return found;
  }
  // Builds the list of maps with the two keys the facade's export is given here. Only the id turns
  // up in the expected file texts.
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
    // A and B share ink C, plain A4 and the item "Setup", each with different values, so the
    // expected text shows whose value was kept. C costs 1000 in A and 2000 in B, plain A4 costs 40
    // and 99.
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
  // B's C and plain A4 are dropped because A already gave them, while its photo paper is new and
  // joins the list. Other costs are not compared by name, so "Setup" appears twice, as number 0
  // from A and 2 from B. An ink line puts the cost before the tank size, the reverse of
  // InkRecord's arguments. The hide number written is B's 5, not A's 3.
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
  // The quit update is given no printer list, so the printers have to be known to the core. The
  // other export tests name theirs in the call.
  fake_.AddPrinter("A", "Alpha");
  fake_.AddPrinter("B", "Beta");
  facade_->updateDefaultCostFile();
  // The first line holds the printer id before the @ and the path after it. Here the path is
  // empty, in the one-file export the id is. A uses the numbers 0 and 1, so B's items begin at 2
  // although they go into another file.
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
  // An empty path selects one file per printer. The result stays 0 although B could not be read;
  // only the log tells.
  EXPECT_EQ(facade_->unitCostExport(Printers({"A", "B"}), ""), 0);
  const auto files = fake_.FileExports(false);
  // No write is made for B at all, so an unreadable printer does not get its stored file replaced
  // by an empty one.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(0, 3), "A@\n");
  const auto lines = Logged("Cost do not collected. Possibly Caps is 0 count.");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].category, "B");
  EXPECT_EQ(lines[0].code, 4u);
  EXPECT_EQ(lines[0].level, 'i');
}

TEST_F(UnitCostExport, AFailedWriteIsLoggedAndTheNextPrinterIsStillWritten) {
  // This answer fails the write and not the read, and A comes first in the list, so the file of B
  // proves that the loop continued.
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
  // In the second case the Japanese slot is empty but comes first in the export order, so the
  // empty key stays empty and "sc" is not used. French has a code of its own and does not take
  // part in the sharing.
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
    // Drops the printer and the exports of the previous case, as well as the two printers from
    // SetUp, so exactly one file is expected.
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
  // Kept apart from SetUp because the failure test resets the fake before each of its cases and
  // needs the same P1 again.
  void ScriptP1() {
    // C comes twice with different names and tank sizes. The file has to show "Cyan" and 700, the
    // first record, and not the 999 of the repeat.
    for (const auto& ink : {InkRecord("C", 700, 0, "Cyan"), InkRecord("M", 350, 0, "Magenta"),
                            InkRecord("C", 999, 0, "Cyan again")})
      fake_.AddCapsInk("P1", &ink);
    for (const char* type : {"plain", "photo", "plain"}) {
      tagPRINTER_PAPER_t paper{};
      Put(paper.mediaTypeId, sizeof paper.mediaTypeId, type);
      fake_.AddCapsPaperRecord("P1", false, &paper);
    }
    // The A4 size is repeated on purpose: unlike inks and types, sizes are written as listed, so
    // it appears twice in the expected file.
    for (const auto& [size, kind] : {std::pair{"iso_a4_210x297mm", "CutPaper"}, {"custom_quorix_8in", "RollPaper"},
                                     {"iso_a4_210x297mm", "CutPaper"}}) {
      tagPRINTER_PAPER_t paper{};
      Put(paper.mediaSizeId, sizeof paper.mediaSizeId, size);
      Put(paper.paperName, sizeof paper.paperName, kind);
      fake_.AddCapsPaperRecord("P1", true, &paper);
    }
    // The Chinese slot and slot 9, which belongs to id 1042, both map to the code "ZH". The later
    // id in export order wins, so the file has "ko-plain". The Japanese name has no code here and
    // is not written. Photo has neither of the two names and gives an empty "ZH=".
    const tagMEDIA_NAMES_t plain = NamesRecord({{kJapanese, "futsu"}, {kEnglish, "Plain"}, {kChinese, "zh-plain"},
                                                {9, "ko-plain"}});
    fake_.SetCapsTypeNames("P1", "plain", &plain);
    const tagMEDIA_NAMES_t photo = NamesRecord({{kEnglish, "Photo"}});
    fake_.SetCapsTypeNames("P1", "photo", &photo);
    // The largest unsigned value shows that the number is written without a sign: 4294967295 and
    // not -1.
    fake_.Answer("GetPrinterDefaultFieldDisclosureIF.value:P1", static_cast<long>(UINT_MAX));
  }
  // The complete file expected for P1, shared by the test of a plain export and the one where
  // another printer fails before it. The failure must not change a single line of it.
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
  // The three places where a printer can drop out, in the order the export reaches them: reading
  // its capabilities, reading its disclosure value, and writing its file.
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
    // The reset removes the answer scripted for the previous case along with all records, so P1
    // has to be scripted again before the new failure is set.
    fake_.Reset();
    ScriptP1();
    fake_.Answer(c.answer, -1);
    // P0 stands before P1 so that its failure comes first. The result is 0 in all three cases,
    // since a skipped printer does not fail the export.
    EXPECT_EQ(manager_->CapsExport({{"P0", "zero"}, {"P1", "one"}}), 0);
    EXPECT_EQ(fake_.FileExports(true), std::vector<std::string>{kP1File});
    size_t releases = 0;
    bool readP1 = false;
    for (const auto& call : fake_.Calls()) {
      // Releases are counted only until P1 is first read, so the one expected belongs to P0. This
      // rests on the printers being handled one after the other in list order.
      if (call == "GetPrinterCapsIF(P1)") readP1 = true;
      if (!readP1 && call == "ReleasePrinterCapsIF()") ++releases;
    }
    EXPECT_EQ(releases, 1u) << "the failing printer's capabilities are given back";
    // Only a failed write is logged with this message. After a failed read no write is attempted,
    // so both the log lines and the export calls for P0 are then none.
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
  // An empty list is a success and not an error: the answer is 0 and the core gets neither a
  // capability query nor a file.
  EXPECT_EQ(manager_->CapsExport({}), 0);
  EXPECT_TRUE(fake_.CallsOf("GetPrinterCapsIF").empty());
  EXPECT_TRUE(fake_.FileExports(true).empty());
}

// ---- unit-cost import ---------------------------------------------------------------------------

class UnitCostImport : public UnitCostFiles {
 protected:
  void SetUp() override {
    UnitCostFiles::SetUp();
    // The codes are in small letters here, while the imported files also bring "EN", "FR" and
    // "En". That difference is what the name tests rely on.
    LanguageCodes({{1033, "en"}, {1036, "fr"}});
  }
  // The name is set to the colour id, so a row that was already there can be told from an imported
  // new one, whose name is looked up ("Matte Black" for MBK).
  static tagINK_COSTSETTING_FOR_DISP_t Ink(int listId, const char* colour, const char* capacity, const char* cost,
                                          bool fix = true) {
    tagINK_COSTSETTING_FOR_DISP_t row;
    row.listID = listId;
    row.colorID = colour;
    row.inkName = colour;
    row.capacity = capacity;
    row.unitCost = cost;
    row.fix = fix;
    return row;
  }
  // The inks a printer reports in its capabilities are its default inks. They decide whether a
  // colour missing from the file keeps its row, and the tank sizes decide the capacity shown for
  // it.
  void CapsInks(const char* printerId, std::initializer_list<std::pair<const char*, int64_t>> inks) {
    for (const auto& [colour, tank] : inks) {
      const tagPRINTER_INK_t ink = InkRecord(colour, tank, 0);
      fake_.AddCapsInk(printerId, &ink);
    }
  }
  std::vector<CMPrinter> printers_{CMPrinter("P1", "one"), CMPrinter("P2", "two")};
  QList<CMPrinter> Printers() const { return QList<CMPrinter>(printers_.begin(), printers_.end()); }
};

TEST_F(UnitCostImport, AMissingPathIsRefusedBeforeTheFileIsRead) {
  EXPECT_EQ(facade_->unitCostImport(Printers(), ""), -1);
  const auto lines = Logged("invalid parameter.");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, 'e');
  EXPECT_EQ(lines[0].code, 8u);
  EXPECT_TRUE(fake_.CallsOf("UnitCostImportIF").empty());
}

TEST_F(UnitCostImport, AFailedReadChangesNoRowAndGivesTheCoresCode) {
  // One positive and one negative answer, because anything other than 0 has to count as a failure
  // and be passed on unchanged.
  for (long answer : {10L, -1L}) {
    SCOPED_TRACE(answer);
    fake_.Reset();
    log_.Clear();
    manager_->InkDispList() = {Ink(1, "C", "700", "1000")};
    manager_->PaperDispRows() = {tagPAPER_COSTSETTING_FOR_DISP_t{}};
    manager_->GetEtcDispData() = {tagETC_COSTSETTING_FOR_DISP_t{}};
    // The core has an ink to offer in spite of its failing answer. The check for a single row with
    // price 1000 shows that nothing of it is merged.
    fake_.AddImportInk("M", "5", "100");
    fake_.Answer("UnitCostImportIF", answer);
    EXPECT_EQ(facade_->unitCostImport(Printers(), "/exchange/costs"), answer);
    ASSERT_EQ(manager_->InkDispList().size(), 1u);
    EXPECT_EQ(manager_->InkDispList()[0].unitCost.str(), "1000");
    EXPECT_EQ(manager_->PaperDispRows().size(), 1u);
    EXPECT_EQ(manager_->GetEtcDispData().size(), 1u);
    EXPECT_EQ(Logged("GetUnitCostImportData() failed. ret[" + std::to_string(answer) + "]").size(), 1u);
    EXPECT_EQ(fake_.CallsOf("UnitCostImportIF(,/exchange/costs)").size(), 1u);
    EXPECT_EQ(fake_.CallsOf("FreeUnitCostImport(").size(), 1u) << "what the core handed out is given back";
  }
}

TEST_F(UnitCostImport, InksMergeByColourAndAColourTheFileLacksStaysOnlyAsADefaultInkWithoutPrice) {
  // The two printers agree on the tanks of C and K but not on M, 700 against 500. That
  // disagreement is why M ends with an empty capacity.
  CapsInks("P1", {{"C", 700}, {"M", 700}, {"K", 700}});
  CapsInks("P2", {{"C", 700}, {"M", 500}, {"K", 700}});
  // K is listed without fix but with the price the file also has, so that being priced and being
  // edited can be told apart. Y is in neither the file nor the default inks.
  manager_->InkDispList() = {Ink(1, "C", "700", "1000"), Ink(2, "M", "", "2000"), Ink(3, "Y", "100", "300"),
                             Ink(4, "K", "700", "4000", false), Ink(5, "PK", "100", "50")};
  // The cost comes before the capacity here, the other way round from the Ink helper above.
  fake_.AddImportInk("K", "4000", "700");
  fake_.AddImportInk("PK", "60", "200");
  fake_.AddImportInk("MBK", "100", "300");
  ASSERT_EQ(facade_->unitCostImport(Printers(), "/exchange/costs"), 0);
  // C and M are missing from the file but are default inks: they lose their price, show the "Not
  // set" text and are flagged as edited. PK goes from 50 to 60 and from 100 to 200, so both its
  // flags are set. Rows keep their list ids when Y is taken out, and the new MBK gets 6, one past
  // the highest.
  const struct {
    int listId;
    const char* colour;
    const char* name;
    const char* capacity;
    const char* cost;
    bool fix, editedCapacity, editedPrice, add;
  } expected[] = {
      {1, "C", "C", "700", "Not set", false, false, true, false},  // a default ink: kept, unpriced
      {2, "M", "M", "", "Not set", false, false, true, false},     // the printers' tanks disagree
      {4, "K", "K", "700", "4000", true, false, false, false},     // the same price: only priced
      {5, "PK", "PK", "200", "60", true, true, true, false},
      {6, "MBK", "Matte Black", "300", "100", true, false, false, true},  // Y, no default ink, is gone
  };
  const auto& rows = manager_->InkDispList();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.colour);
    EXPECT_EQ(rows[i].listID, e.listId);
    EXPECT_EQ(rows[i].colorID.str(), e.colour);
    EXPECT_EQ(rows[i].inkName.str(), e.name);
    EXPECT_EQ(rows[i].capacity.str(), e.capacity);
    EXPECT_EQ(rows[i].unitCost.str(), e.cost);
    EXPECT_EQ(rows[i].fix, e.fix);
    EXPECT_EQ(rows[i].editedCapacity, e.editedCapacity);
    EXPECT_EQ(rows[i].editedPrice, e.editedPrice);
    EXPECT_EQ(rows[i].add, e.add);
  }
}

TEST_F(UnitCostImport, PaperRowsAreReplacedAndASizeOfNoKnownKindKeepsItsRow) {
  fake_.AddCapsPaper(false, "plain", "Plain paper");
  fake_.AddCapsPaper(false, "photo", "Photo paper");
  // Two blank rows are there before the import. Four rows afterwards, and not six, show that the
  // old ones are replaced instead of merged.
  manager_->PaperDispRows() = {tagPAPER_COSTSETTING_FOR_DISP_t{}, tagPAPER_COSTSETTING_FOR_DISP_t{}};
  fake_.AddImportMedia({"plain", "iso_a4_210x297mm", "210000", "297000", "1", "40", ""});
  fake_.AddImportMedia({"photo", "custom_quorix_8in", "203200", "0", "1", "900", ""});
  fake_.AddImportMedia({"plain", "general-purpose", "0", "0", "10", "5", ""});
  // Neither the type nor the size is known. The row still comes in with its numbers, only with
  // empty names, and the size is reported in the log.
  fake_.AddImportMedia({"satin", "no_such_size", "1", "2", "3", "4", ""});
  ASSERT_EQ(facade_->unitCostImport(Printers(), "/exchange/costs"), 0);
  const struct {
    const char* type;
    const char* typeName;
    const char* size;
    const char* kind;
    const char* width;
    const char* price;
  } expected[] = {
      {"plain", "Plain paper", "iso_a4_210x297mm", "CutPaper", "210000", "40"},
      {"photo", "Photo paper", "custom_quorix_8in", "RollPaper", "203200", "900"},
      {"plain", "Plain paper", "general-purpose", "", "0", "5"},
      {"satin", "", "no_such_size", "", "1", "4"},
  };
  const auto& rows = manager_->PaperDispRows();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.size);
    // Numbering starts again at 0 in file order, as the earlier rows are gone.
    EXPECT_EQ(rows[i].listID, static_cast<int>(i));
    EXPECT_EQ(rows[i].paperTypeID.str(), e.type);
    EXPECT_EQ(rows[i].paperTypeName.str(), e.typeName);
    EXPECT_EQ(rows[i].paperSizeID.str(), e.size);
    EXPECT_EQ(rows[i].paperSizeName.str(), e.kind);
    EXPECT_EQ(rows[i].width.str(), e.width);
    EXPECT_EQ(rows[i].price.str(), e.price);
    // Replaced rows count as new ones: they carry add and no edit flags, since there is no earlier
    // value they could differ from.
    EXPECT_TRUE(rows[i].fix && rows[i].add);
    EXPECT_FALSE(rows[i].editedWidth || rows[i].editedLength || rows[i].editedCount || rows[i].editedPrice ||
                 rows[i].deleteData);
  }
  const auto lines = Logged("found illegal paper type. mediaSizeId[no_such_size] type[0]");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].code, 10u);
  // A file without media or other costs empties those rows.
  fake_.Reset();
  // A row is put in first so that the empty list below is the work of the import. A successful
  // read without entries clears the rows, while a failed read leaves them alone.
  manager_->GetEtcDispData() = {tagETC_COSTSETTING_FOR_DISP_t{}};
  ASSERT_EQ(facade_->unitCostImport(Printers(), "/exchange/costs"), 0);
  EXPECT_TRUE(manager_->PaperDispRows().empty());
  EXPECT_TRUE(manager_->GetEtcDispData().empty());
}

TEST_F(UnitCostImport, OtherCostNamesFindTheirLanguageByCodeInAnyCaseAndOneNameGivesOneRow) {
  // Together with its end mark this name needs 257 characters and does not fit its slot. Only that
  // slot stays empty; the item itself is still imported.
  const std::string tooLong(256, 'x');
  // A name added to the fake belongs to the extra added last, so the order of these calls matters.
  fake_.AddImportExtra("0", "5000", "1");
  fake_.AddImportExtraName("EN", "Binding");
  fake_.AddImportExtraName("FR", "Reliure");
  fake_.AddImportExtraName("fr", "Reliure 2");  // a later pair of one code wins
  fake_.AddImportExtra("1", "9999", "1");
  fake_.AddImportExtraName("en", "Binding");  // a second "Binding" (a two-printer file has them)
  fake_.AddImportExtra("2", "700", "01");
  fake_.AddImportExtraName("En", "Lamination");
  fake_.AddImportExtraName("XX", "?");
  fake_.AddImportExtra("3", "1", "1");
  fake_.AddImportExtraName("EN", "Wash");
  fake_.AddImportExtraName("FR", tooLong);
  ASSERT_EQ(facade_->unitCostImport(Printers(), "/exchange/costs"), 0);
  const struct {
    const char* english;
    const char* french;
    const char* price;
    const char* addUp;
  } expected[] = {
      {"Binding", "Reliure 2", "5000", "yes"},
      {"Lamination", "", "700", "no"},  // "01" is no "1"
      {"Wash", "", "1", "yes"},         // the name that does not fit leaves its slot empty
  };
  const auto& rows = manager_->GetEtcDispData();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(e.english);
    // List ids count the rows and not the numbers in the file: Lamination is 2 in the file but
    // gets 1, because the repeated Binding gave no row.
    EXPECT_EQ(rows[i].listId, static_cast<int>(i));
    EXPECT_STREQ(rows[i].names.names[kEnglish], e.english);
    EXPECT_STREQ(rows[i].names.names[kFrench], e.french);
    EXPECT_EQ(rows[i].price.str(), e.price);
    EXPECT_EQ(rows[i].addUp.str(), e.addUp);
    EXPECT_TRUE(rows[i].add);
    EXPECT_FALSE(rows[i].editedName || rows[i].editedPrice || rows[i].editedAddUp || rows[i].deleteData);
  }
  EXPECT_EQ(Logged("not Found match key. key[XX]").size(), 1u);
  // The numbers in the message count from 0 within the file: i[3] is the fourth extra, Wash, and
  // j[1] its second name pair. The dropped Binding is still counted.
  EXPECT_EQ(Logged("U_STRCPY_S() failed. i[3] j[1] srcData[" + tooLong + "]").size(), 1u);
}

// The edit model's direct import takes other-cost names by the exact code, and numbers by their
// leading digits, after marking the printers' earlier entries deleted.
TEST_F(UnitCostImport, DirectImportIntoTheCostMapMatchesCodesExactlyAndReadsLeadingDigits) {
  CCostSettingModel& model = manager_->model;
  // An entry from before the import that the contents do not mention. The import marks it deleted,
  // so the last check on P1 gets 6.
  model.AddInkCost("P1", "Y", 100, 300);
  CCommonXmlPxdDataUnitCost contents;
  // The cost "12x" is read as 12. Below, "-1" and "abc" do not begin with a digit and become 0, so
  // bad text gives a number instead of stopping the import.
  contents.inks.push_back({"C", "12x", "700"});
  contents.medias.push_back({"plain", "iso_a4_210x297mm", "210000", "297000", "-1", "40", ""});
  // With the code "en" in use, the pair "EN" is passed over and the item is called "bind". The
  // import into the display rows would have taken both pairs, as it ignores letter case.
  contents.extras.push_back({"0", {{"EN", "Binding"}, {"en", "bind"}, {"fr", "reliure"}}, "abc", "1"});
  EXPECT_EQ(model.Import(contents, {"P1", "P2"}), 0);
  const CCostSettingCostDataCache& cache = model.Cache();
  // One set of contents goes to each printer in the list, so both have to hold the same entries.
  for (const char* printer : {"P1", "P2"}) {
    SCOPED_TRACE(printer);
    tagINK_UNIT_COST_DATA_t ink{};
    ASSERT_EQ(cache.GetInkCostUnit(printer, "C", &ink), 0);
    EXPECT_EQ(ink.cost, 12);
    EXPECT_EQ(ink.tankSize, 700);
    tagPAPER_UNIT_COST_DATA_t paper{};
    ASSERT_EQ(cache.GetPaperCostUnit(printer, "iso_a4_210x297mm", "plain", &paper), 0);
    EXPECT_EQ(paper.needNumber, 0);
    tagETC_UNIT_COST_DATA_t etc{};
    tagMEDIA_NAMES_t names{};
    ASSERT_EQ(cache.GetEtcCostUnit(printer, "bind", &etc, &names), 0);
    EXPECT_EQ(etc.cost, 0);
    EXPECT_STREQ(names.names[kFrench], "reliure");
    EXPECT_EQ(cache.GetEtcCostUnit(printer, "Binding", nullptr, nullptr), 6);
  }
  EXPECT_EQ(cache.GetInkCostUnit("P1", "Y", nullptr), 6);
  EXPECT_EQ(CCostSettingModel::FindValueOfKey({{"en", "x"}}, "EN").str(), "");
}

// ---- without a core -----------------------------------------------------------------------------

TEST(UnitCostFilesWithoutCore, ExportAndImportAreRefusedAndTheQuitUpdatesSayTheyFailed) {
  // Overwrites any LANG already set, so the language does not depend on the machine the test runs
  // on.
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
  // Keeps only error records with the two codes the refusals use, so other messages logged on the
  // way do not disturb the comparison of the order.
  for (const auto& r : log.Records())
    if (r.level == 'e' && (r.code == 3 || r.code == 10)) errors.push_back(r.message);
  // The last two messages come from the quit updates, which return nothing here: the log is the
  // only place where their failure can be seen.
  EXPECT_EQ(errors, (std::vector<std::string>{"m_costCalcLibWrapper is not Initialized.",
                                              "GetUnitCostImportData() failed. ret[-1]", "Update Cost File Failed.",
                                              "Update Caps File Failed."}));
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
