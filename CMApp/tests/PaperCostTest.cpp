// Paper unit costs of the unit-cost window: collecting and merging the printers' papers, the
// media tab's edits through the facade, the checks before a save, the commit to the fake core
// and the add sheet's name lists.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "UnitCostRecords.h"

#include "AppTestTree.h"
#include "CMCostCalculateManager.h"
#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"

namespace zarvet::test {
namespace {

using Row = tagPAPER_COSTSETTING_FOR_DISP_t;
using Cells = std::vector<std::pair<int, int>>;

// The two sizes are ids the tests give to papers. The third stands in the size column of papers
// without a price: a paper reported unpriced for A4 and A3 is still expected as one row with this
// id.
constexpr const char* kA4 = "iso_a4_210x297mm";
constexpr const char* kA3 = "iso_a3_297x420mm";
constexpr const char* kAny = "general-purpose";

// The kind a paper size took from the table or, outside it, from the kind text it was made with.
std::string Kind(const CMPaperSize& size) {
  // Roll is asked first, and a size that answers no to both gives an empty text, so a size with no
  // kind shows up in a comparison instead of passing as cut paper.
  return size.isRollPaper() ? "RollPaper" : size.isCutPaper() ? "CutPaper" : "";
}

// The texts the paper family shows beside those every application test has.
constexpr const char* kPaperTexts = R"TBL(
"IDS_CM084" = "Media type";
"IDS_CM085" = "Paper size";
"IDS_CM026" = "General purpose";
"ID_NONE_SETTING_STR" = "Not set";
"ID_ISO_A3_297X420MM" = "A3";
)TBL";

// Fixture that drives the manager and its facade against a scripted fake core. Tests put papers
// into the core, let the manager collect them into merged rows, edit those rows through the
// facade, then compare the recorded core calls. Amounts inside rows and core records are whole
// thousandths: 210 mm is 210000 and a price of 12.5 is 12500, while sheet counts are kept
// unscaled.
class PaperCosts : public AppTree {
 protected:
  void SetUp() override {
    PinZone();
    AppTree::SetUp();
    // The paper texts are appended to the common table so that one strings file holds both.
    // Expected values such as "Not set" and "Unknown media (plain)" are compared literally, so a
    // changed text breaks the tests that display it.
    WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings", std::string(kEnglishTable) + kPaperTexts);
    ResetCore();
    CConfigManager::getInstance();
    facade_ = CMCostCalculateManager::sharedCostCalculateManager();
    manager_ = CCostCalculateManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    // RTLD_NOLOAD returns a handle only when the library is already in the process, so the
    // scripting functions act on the loaded fake core and not on a second one. It must therefore
    // come after whatever loads the core; otherwise the handle is null and the next assertion ends
    // the set-up. The call also takes a reference, which TearDown gives back.
    sizeNames_ = dlopen(FakeCorePath("all").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(sizeNames_, nullptr);
    addSizeName_ = reinterpret_cast<void (*)(bool, const char*, const char*)>(dlsym(sizeNames_, "FakeAddPaperSizeName"));
    failSizeNames_ = reinterpret_cast<void (*)(bool, const char*)>(dlsym(sizeNames_, "FakeFailPaperSizeNames"));
    // dlsym yields null for a name the library does not export. Checking here stops the test
    // before a call through a null pointer.
    ASSERT_TRUE(addSizeName_ && failSizeNames_);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion in SetUp failed, so the handle can still be
    // null here.
    if (sizeNames_) dlclose(sizeNames_);
    AppTree::TearDown();
  }

  // A fresh fake core: the display settings and printers without prices.
  void ResetCore() {
    // Also called in the middle of tests that loop over cases: it drops the papers and the
    // recorded calls of the case before, so each expected list of writes starts from nothing. The
    // reset takes the display settings with it, which is why they are scripted again right after.
    fake_.Reset();
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "mm");
    fake_.ScriptUnitCosts(0);
  }
  void AddPaper(const char* printer, const char* size, const char* type, int64_t width, int64_t length, int64_t count,
                int64_t cost) {
    // Width, length and cost are given in thousandths, as the core stores them: 210000 by 297000
    // is A4 in millimetres and 5000 is a price of 5.
    const tagPRINTER_PAPER_t paper = PaperRecord(size, type, width, length, count, cost);
    fake_.AddPrinterCostPaper(printer, &paper);
  }
  // A paper the tabulation found without a price.
  void AddUnpriced(const char* printer, const char* type) {
    fake_.AddUnpriced(1, printer, "Studio", type);
    CCostTotal total;
    // Scripting the fake is not enough, since the manager keeps its own list of unpriced papers
    // and fills it here. One call takes in what was scripted before it, so tests with several such
    // papers script the first ones directly on the fake and use this helper for the last. The
    // total is needed just as an argument.
    manager_->MakeCostNoneConfList(&total);
  }
  // This is the manager's live list, not a copy. Tests change rows through it, and references into
  // it must be taken anew after a collect, an add or an edit that moves a row.
  std::vector<Row>& Rows() { return manager_->PaperDispRows(); }
  const Row* RowWithId(int listId) {
    for (const Row& r : Rows())
      if (r.listID == listId) return &r;
    return nullptr;
  }
  // The merged row of one paper; fails the test when there is none.
  const Row& RowOf(const char* type, const char* size) {
    // A row is identified by media type and size together, since neither alone is unique in the
    // list.
    for (const Row& r : Rows())
      if (r.paperTypeID.str() == type && r.paperSizeID.str() == size) return r;
    ADD_FAILURE() << "no row " << type << "/" << size;
    // ADD_FAILURE records the failure but lets the test run on, and the function returns a
    // reference, so it needs a row that outlives the call.
    static const Row none;
    return none;
  }
  void Collect(std::vector<CString> printers) { manager_->CollectPaperCostSettingDataList(printers); }
  void Commit(std::vector<CString> printers) {
    // The order matters: the first step carries the edits of the merged rows over to the rows kept
    // for each printer, and the second writes those per-printer rows to the core. Tests that call
    // the second step alone commit the per-printer rows as they stand.
    manager_->UpdatePaperSettingDataEveryPrinter();
    manager_->CommitPaperCostSetting(printers);
  }
  // The recorded paper writes to the core, in order.
  std::vector<std::string> PaperWrites() {
    std::vector<std::string> writes;
    for (const std::string& call : fake_.Calls())
      for (const char* name : {"AddPaperCostUnitIF(", "EditPaperCostUnitIF(", "DeletePaperCostUnitIF("})
        if (call.rfind(name, 0) == 0) writes.push_back(call);
    return writes;
  }
  bool Logged(const std::string& message, char level = 'e') {
    // The whole message must match, including its punctuation and trailing blanks, and so must the
    // level. Errors are the default; pass 'w' for a warning.
    for (const LoggedRecord& r : log_.Records())
      if (r.message == message && r.level == level) return true;
    return false;
  }
  // Builds what the add and edit sheets hand to the facade. The numbers are texts in display
  // units, so "210" becomes 210000 in the row. The id matters for an edit, where it selects the
  // row; an added row gets its id from the list instead.
  static CMPaperUnitPrice UnitPrice(int64_t id, CMPaperType type, const char* sizeId, const char* sizeName,
                                    const char* width, const char* length, const char* count, const char* price) {
    CMPaperUnitPrice p;
    p.setId(id);
    p.setPaperType(type);
    p.setPaperSize(CMPaperSize::paperSizeWithIdentifier(sizeId, sizeName));
    p.setWidth(width);
    p.setLength(length);
    p.setCountPerUnit(count);
    p.setPriceValue(price);
    return p;
  }
  // A priced plain A4 paper of a printer.
  static Row A4Row() {
    // The list id, names and edit marks stay at their defaults. The fix flag says that the paper
    // has a price; without it the price text is not shown and an untouched row is not written.
    Row row;
    row.paperTypeID = "plain";
    row.paperSizeID = kA4;
    row.width = "210000";
    row.length = "297000";
    row.countPerUnit = "1";
    row.price = "5000";
    row.fix = true;
    return row;
  }
  static CMPaperType Plain() { return CMPaperType("plain", "Plain paper"); }

  CMCostCalculateManager* facade_ = nullptr;
  CCostCalculateManager* manager_ = nullptr;
  void* sizeNames_ = nullptr;
  // For both functions the first argument selects the list: true for roll paper names, false for
  // cut paper names. The printer id follows.
  void (*addSizeName_)(bool, const char*, const char*) = nullptr;
  void (*failSizeNames_)(bool, const char*) = nullptr;
};

// ---- collecting and merging ---------------------------------------------------------------------

TEST_F(PaperCosts, MergedRowEmptiesOnlyTheCellsThePrintersDisagreeOn) {
  // Both printers have plain A4 and differ in width alone, 210000 against 211000, so that one cell
  // becomes empty while length, count and price stay. The A3 paper of a single printer has nothing
  // to disagree with, and a printer without papers neither adds a row nor empties a cell.
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  AddPaper("PRN-1", kA3, "photo", 297000, 420000, 1, 9000);
  AddPaper("PRN-2", kA4, "plain", 211000, 297000, 1, 5000);
  Collect({"PRN-1", "PRN-2", "PRN-EMPTY"});
  ASSERT_EQ(Rows().size(), 2u);
  const Row& a4 = Rows()[0];
  EXPECT_EQ(a4.listID, 0);
  EXPECT_EQ(a4.paperTypeID.str(), "plain");
  EXPECT_EQ(a4.width.str(), "");
  EXPECT_EQ(a4.length.str(), "297000");
  EXPECT_EQ(a4.countPerUnit.str(), "1");
  EXPECT_EQ(a4.price.str(), "5000");
  EXPECT_TRUE(a4.fix);
  EXPECT_EQ(Rows()[1].listID, 1);
  EXPECT_EQ(Rows()[1].paperSizeID.str(), kA3);

  // Collecting for no printers must clear the rows of the collect before, not leave them standing.
  Collect({});
  EXPECT_TRUE(Rows().empty());
}

TEST_F(PaperCosts, PricedAndUnpricedPrinterGiveAnEmptyPriceThatCountsAsSet) {
  AddUnpriced("PRN-1", "plain");
  AddPaper("PRN-2", kAny, "plain", 0, 0, 1, 5000);
  // Both orders are tried because the rows are merged printer by printer: the result may not
  // depend on whether the priced or the unpriced paper is met first. One price is enough to set
  // the fix flag, and the cell is then empty instead of showing the unset text.
  for (const std::vector<CString>& printers : {std::vector<CString>{"PRN-1", "PRN-2"}, {"PRN-2", "PRN-1"}}) {
    Collect(printers);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].price.str(), "") << printers[0];
    EXPECT_TRUE(Rows()[0].fix) << printers[0];
  }
}

TEST_F(PaperCosts, UnpricedPapersShowOnceWithTheUnsetTextAndEscapeBothChecks) {
  const tagPRINTER_PAPER_t plain = PaperRecord("", "plain", 0, 0, 0, 0);
  tagPRINTER_PAPER_t named = plain;
  Put(named.paperName, sizeof named.paperName, "Plain paper");
  // The false flag files this as a media type record, whose paper name is the name of the type. It
  // gives the unpriced plain paper its readable name; matte has no such record and falls back to
  // its id.
  fake_.AddCapsPaperRecord("PRN-1", false, &named);
  fake_.AddUnpriced(1, "PRN-1", "Studio", "plain", kA4);
  fake_.AddUnpriced(1, "PRN-1", "Studio", "plain", kA3);
  AddUnpriced("PRN-1", "matte");
  AddPaper("PRN-1", kA4, "photo", 210000, 297000, 1, 100);
  Collect({"PRN-1"});
  ASSERT_EQ(Rows().size(), 3u);
  std::vector<Row> own;
  ASSERT_TRUE(manager_->model.getPaperCostDisplayData("PRN-1", &own));
  // Plain was reported for two sizes but counts once, so the printer has plain, matte and the
  // priced photo paper. The collapse is checked on the printer's own rows because the merge across
  // printers could hide a duplicate.
  EXPECT_EQ(own.size(), 3u) << "one row per unpriced media type";
  const Row& row = RowOf("plain", kAny);
  EXPECT_EQ(row.paperTypeName.str(), "Plain paper");
  EXPECT_EQ(row.price.str(), "Not set");
  EXPECT_FALSE(row.fix);
  EXPECT_EQ(RowOf("matte", kAny).paperTypeName.str(), "matte");  // no capability name: the id
  EXPECT_TRUE(Rows()[0].fix);  // priced rows come first
  EXPECT_EQ(manager_->FindUnsettingPaperCostSettingData(), Rows()[1].listID);

  // The edit marks are set by hand so that the missing price is the one thing that can keep these
  // rows out of the checks. The loop starts at 1 because row 0 is the priced photo paper.
  for (size_t i = 1; i < Rows().size(); ++i) Rows()[i].editedWidth = Rows()[i].editedPrice = true;
  Cells errors, warnings;
  bool ok = false;
  Rows()[1].width = Rows()[1].price = "";  // would stop the check on a priced row
  Rows()[1].countPerUnit = "2.5";       // would be cut on a priced row
  EXPECT_TRUE(manager_->AnalyzePaperErrData({"PRN-1"}, &errors, &ok));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(manager_->AnalyzePaperWrnData(&warnings));
  EXPECT_EQ(Rows()[1].countPerUnit.str(), "2.5");
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PaperCosts, TypeAndSizeNamesFallBackToTheCapabilities) {
  tagPRINTER_PAPER_t type = PaperRecord("", "plain", 0, 0, 0, 0);
  Put(type.paperName, sizeof type.paperName, "Plain paper");
  tagPRINTER_PAPER_t size = PaperRecord("roll_24", "", 0, 0, 0, 0);
  // In a size record the paper name field holds the kind of paper, and that text ends up as the
  // size name of the row.
  Put(size.paperName, sizeof size.paperName, "RollPaper");
  fake_.AddCapsPaperRecord("PRN-1", false, &type);
  fake_.AddCapsPaperRecord("PRN-1", true, &size);
  AddPaper("PRN-1", "roll_24", "plain", 609600, 0, 1, 100);
  tagPRINTER_PAPER_t named = PaperRecord(kA4, "photo", 210000, 297000, 1, 200);
  Put(named.paperName, sizeof named.paperName, "Photo gloss");
  fake_.AddPrinterCostPaper("PRN-1", &named);
  Collect({"PRN-1"});
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0].paperTypeName.str(), "Plain paper");
  EXPECT_EQ(Rows()[0].paperSizeName.str(), "RollPaper");
  // The core named this paper itself: its size name is not looked up.
  EXPECT_EQ(Rows()[1].paperTypeName.str(), "Photo gloss");
  EXPECT_EQ(Rows()[1].paperSizeName.str(), "");
}

TEST_F(PaperCosts, DisplayTextsOfARow) {
  Row row = A4Row();
  // 215900 thousandths of a millimetre show as 215.900 mm or, divided by 25.4, as 8.500 inches.
  // Just the width unit is changed by the cases, so the length reads 297.000 in each.
  row.width = "215900";
  row.price = "12500";
  struct Case {
    const char* widthUnit;
    const char* typeName;
    const char* sizeId;
    bool fix;
    const char* type;
    const char* size;
    const char* width;
    const char* price;
  } cases[] = {
      {"mm", "Plain paper", kA4, true, "Plain paper", "A4", "215.900", "12.500"},
      {"inch", "", kA4, true, "Unknown media (plain)", "A4", "8.500", "12.500"},
      {"mm", "plain", "custom_size", false, "Unknown media (plain)", "custom_size", "215.900", "Not set"},
  };
  // A type name that is empty or equal to the id counts as unknown and is shown as "Unknown media
  // (plain)". A size id without a known name is shown as it stands. Without the fix flag the price
  // reads "Not set", even though the row still holds 12500.
  for (const Case& c : cases) {
    fake_.Text("CC_GetPaperWidthIF", c.widthUnit);
    row.paperTypeName = c.typeName;
    row.paperSizeID = c.sizeId;
    row.fix = c.fix;
    CString type, size, width, length, price;
    ASSERT_TRUE(manager_->GetPaperDispString(row, &type, &size, &width, &length, &price));
    EXPECT_EQ(type.str(), c.type) << c.typeName;
    EXPECT_EQ(size.str(), c.size) << c.sizeId;
    EXPECT_EQ(width.str(), c.width) << c.widthUnit;
    EXPECT_EQ(length.str(), "297.000");
    EXPECT_EQ(price.str(), c.price);
  }
  CString type, size, width, length;
  // A null output pointer makes the call fail and log an error instead of filling the remaining
  // texts.
  EXPECT_FALSE(manager_->GetPaperDispString(row, &type, &size, &width, &length, nullptr));
  EXPECT_TRUE(Logged("invalid parameter."));
}

// ---- the media tab's edits ----------------------------------------------------------------------

TEST_F(PaperCosts, AddedRowTakesTheListIdAfterTheLastRow) {
  struct Case {
    std::vector<int> ids;
    int expected;
  } cases[] = {{{}, 0}, {{0, 1, 7}, 8}, {{5, 2}, 3}};
  // The new id is that of the last row plus one, not the highest id plus one: after 5 and 2 it is
  // 3, and an empty list starts at 0. Code that relies on ids must therefore not take list order
  // for id order.
  for (const Case& c : cases) {
    Rows().clear();
    for (int id : c.ids) {
      Row r;
      r.listID = id;
      // Each row gets a media type of its own, so the plain A4 paper added below matches none of
      // them and is appended instead of updating a row.
      r.paperTypeID = ("type" + std::to_string(id)).c_str();
      Rows().push_back(r);
    }
    const CMPaperUnitPrice added = UnitPrice(0, Plain(), kA4, "A4", "210", "297", "1", "12.5");
    facade_->UpdatePaperAddResult(&added);
    ASSERT_EQ(Rows().size(), c.ids.size() + 1);
    const Row& row = Rows().back();
    EXPECT_EQ(row.listID, c.expected);
    EXPECT_TRUE(row.add);
    EXPECT_TRUE(row.fix);
    EXPECT_EQ(row.paperTypeName.str(), "Plain paper");
    EXPECT_EQ(row.width.str(), "210000");
    EXPECT_EQ(row.length.str(), "297000");
    EXPECT_EQ(row.price.str(), "12500");
  }
}

TEST_F(PaperCosts, ReAddingAPaperFlagsOnlyTheCellsThatChanged) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  Collect({"PRN-1"});
  // Type and size match the collected row, so the add updates it in place. 210 and 1 equal the
  // stored 210000 and 1 and set no mark; 300 against 297000 and 6 against 5000 do. The add flag
  // stays off, because the printer already has this paper and needs an edit.
  const CMPaperUnitPrice again = UnitPrice(0, Plain(), kA4, "A4", "210", "300", "1", "6");
  facade_->UpdatePaperAddResult(&again);
  ASSERT_EQ(Rows().size(), 1u);
  const Row& row = Rows()[0];
  EXPECT_FALSE(row.editedWidth);
  EXPECT_TRUE(row.editedLength);
  EXPECT_FALSE(row.editedCount);
  EXPECT_TRUE(row.editedPrice);
  EXPECT_FALSE(row.add);
  EXPECT_EQ(row.length.str(), "300000");
  EXPECT_EQ(row.price.str(), "6000");
}

TEST_F(PaperCosts, PriceAddedForAPaperWaitingForOneReachesThePrinter) {
  AddUnpriced("PRN-1", "plain");
  Collect({"PRN-1"});
  // The general-purpose size is what makes this match the waiting row; another size would be a
  // different paper.
  const CMPaperUnitPrice priced = UnitPrice(0, Plain(), kAny, "", "0", "0", "1", "4.5");
  facade_->UpdatePaperAddResult(&priced);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_TRUE(Rows()[0].fix);
  Commit({"PRN-1"});
  // After printer, size and type the recorded arguments are width, length, used, count, price and
  // the price flag. The core has no price for this paper yet, so it must be an add and not an
  // edit. Once written, the paper also has to leave the list of unpriced papers.
  EXPECT_EQ(PaperWrites(),
            std::vector<std::string>{"AddPaperCostUnitIF(PRN-1,general-purpose,plain,0,0,0,1,4500,1)"});
  EXPECT_TRUE(manager_->NoCostPapers().empty());
}

TEST_F(PaperCosts, OtherMediaRowKeepsNoTypeName) {
  CMPaperType other("my canvas", "Unknown media (my canvas)");
  // The flag marks a media type the user typed in. Its name is just the text made for unknown
  // media, so the row keeps the id and drops the name; the display builds the same text again from
  // the id.
  other.setIsOther(true);
  const CMPaperUnitPrice added = UnitPrice(0, other, kAny, "", "0", "0", "1", "3");
  facade_->UpdatePaperAddResult(&added);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].paperTypeName.str(), "");
  EXPECT_EQ(Rows()[0].paperTypeID.str(), "my canvas");
}

TEST_F(PaperCosts, EditToAnotherSizeAppendsAnAddedRowAndTheCommitDeletesTheOldPrice) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  AddPaper("PRN-1", kA3, "photo", 297000, 420000, 1, 9000);
  Collect({"PRN-1"});
  const int a4 = RowOf("plain", kA4).listID;
  // Type and size identify a paper, so changing the size cannot be an edit of the same price. The
  // old row leaves the merged list and a new one is appended with the add flag, here after A3 with
  // id 1 and so with id 2.
  const CMPaperUnitPrice edited = UnitPrice(a4, Plain(), "iso_a2_420x594mm", "A2", "420", "594", "2", "8");
  facade_->UpdatePaperEditResult(&edited);
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0].paperSizeID.str(), kA3);
  const Row& moved = Rows()[1];
  EXPECT_EQ(moved.paperSizeID.str(), "iso_a2_420x594mm");
  EXPECT_EQ(moved.listID, Rows()[0].listID + 1);
  EXPECT_TRUE(moved.add);
  EXPECT_TRUE(moved.fix);

  Commit({"PRN-1"});
  // The delete comes from comparing the printer's own rows with the merged list, where A4 is now
  // missing. The untouched A3 paper is written again as an edit, because a row with a price is
  // sent whether or not it changed.
  EXPECT_EQ(PaperWrites(), (std::vector<std::string>{
                               "DeletePaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain)",
                               "EditPaperCostUnitIF(PRN-1,iso_a3_297x420mm,photo,297000,420000,0,1,9000,1)",
                               "AddPaperCostUnitIF(PRN-1,iso_a2_420x594mm,plain,420000,594000,0,2,8000,1)",
                           }));
  EXPECT_EQ(fake_.PrinterCostCount("PRN-1", 1), 2);
}

TEST_F(PaperCosts, EditOfARowThatIsGoneChangesNothing) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  Collect({"PRN-1"});
  // No row has id 42, as after a collect that renumbered the list while an edit was open. The edit
  // is logged and dropped, and so is a null one.
  const CMPaperUnitPrice edited = UnitPrice(42, Plain(), kA3, "A3", "297", "420", "1", "8");
  facade_->UpdatePaperEditResult(&edited);
  facade_->UpdatePaperEditResult(nullptr);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].paperSizeID.str(), kA4);
  EXPECT_FALSE(Rows()[0].editedPrice);
  EXPECT_TRUE(Logged("Not Found dispData. listId [42]."));
  EXPECT_TRUE(Logged("invalid parameter."));
}

TEST_F(PaperCosts, InPlaceEditsStoreTheCellAndItsMark) {
  AddUnpriced("PRN-1", "plain");
  Collect({"PRN-1"});
  const Row before = Rows()[0];
  struct Case {
    int column;
    const char* typed;
    CString Row::*cell;
    bool Row::*edited;
    const char* stored;
  } cases[] = {
      {2, "210.5", &Row::width, &Row::editedWidth, "210500"},
      {3, "1.2345", &Row::length, &Row::editedLength, "1234"},  // cut to three decimals first
      {4, "3", &Row::countPerUnit, &Row::editedCount, "3"},
      {5, "12.5", &Row::price, &Row::editedPrice, "12500"},
  };
  for (const Case& c : cases) {
    // Each case starts again from the unpriced row, so a mark or fix flag left by the case before
    // cannot make the next one pass.
    Rows()[0] = before;
    facade_->UpdatePaperDispDataByEdit(before.listID, c.column, c.typed);
    EXPECT_EQ((Rows()[0].*c.cell).str(), c.stored) << c.column;
    EXPECT_TRUE(Rows()[0].*c.edited) << c.column;
    // A typed price is what turns an unpriced row into a priced one; editing its width, length or
    // count leaves it unpriced.
    EXPECT_EQ(Rows()[0].fix, c.column == 5) << c.column;
  }
  // Leaving the unset text in the price column is no edit, so the row stays unpriced and unmarked.
  // Column 9 does not exist; it is logged and changes nothing.
  for (int column : {5, 9}) {
    Rows()[0] = before;
    facade_->UpdatePaperDispDataByEdit(before.listID, column, "Not set");
    EXPECT_EQ(Rows()[0].price.str(), "Not set") << column;
    EXPECT_FALSE(Rows()[0].editedPrice || Rows()[0].editedWidth || Rows()[0].fix) << column;
  }
  EXPECT_TRUE(Logged("illegal selSub received. [9]"));
}

// ---- checks before a save -----------------------------------------------------------------------

TEST_F(PaperCosts, PriceEditedToEmptyStopsTheCheckAtThatRow) {
  AddPaper("PRN-1", kA4, "plain", 5000, 297000, 1, 5000);  // 5 mm: below the width limit
  AddPaper("PRN-1", kA3, "photo", 297000, 420000, 1, 9000);
  Collect({"PRN-1"});
  const int a3 = RowOf("photo", kA3).listID;
  facade_->UpdatePaperDispDataByEdit(a3, 5, "");
  std::swap(Rows()[0], Rows()[1]);  // the emptied row first: the faulty width after it goes unseen
  // Each reported cell is a pair of list id and column. The flag starts with the opposite of the
  // expected value, so the check must really write it: false means that it stopped at an emptied
  // price, true that it went through the rows.
  Cells errors;
  bool ok = true;
  EXPECT_FALSE(manager_->AnalyzePaperErrData({"PRN-1"}, &errors, &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(errors, (Cells{{a3, 5}}));
}

TEST_F(PaperCosts, EveryValueOutsideItsLimitIsReported) {
  AddPaper("PRN-1", kA4, "plain", 5000, 297000, 0, 5000);
  AddPaper("PRN-1", kA3, "photo", 297000, 420000, 1, 9000);
  Collect({"PRN-1"});
  Cells errors;
  bool ok = false;
  EXPECT_FALSE(manager_->AnalyzePaperErrData({"PRN-1"}, &errors, &ok));
  EXPECT_TRUE(ok);
  const int a4 = RowOf("plain", kA4).listID;
  // The width of 5 mm and the count of 0 are both reported for the same row, in column order, so
  // one fault does not hide the next. Nothing was edited: values that came from the printer are
  // checked as well.
  EXPECT_EQ(errors, (Cells{{a4, 2}, {a4, 4}}));
  // Without a list to fill, the call logs an error and returns true, so its result alone does not
  // show that the values were checked.
  EXPECT_TRUE(manager_->AnalyzePaperErrData({"PRN-1"}, nullptr, &ok));
  EXPECT_TRUE(Logged("invalid parameter."));
}

TEST_F(PaperCosts, NewPriceChecksEachPrintersOwnValueWhereThePrintersDiffer) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  // The widths differ, so the merged cell is empty and has no value to check; the 5 mm of the
  // second printer is visible in its own row alone.
  AddPaper("PRN-2", kA4, "plain", 5000, 297000, 1, 5000);
  Collect({"PRN-1", "PRN-2"});
  const int a4 = Rows()[0].listID;
  Cells errors;
  bool ok = false;
  EXPECT_TRUE(manager_->AnalyzePaperErrData({"PRN-1", "PRN-2"}, &errors, &ok)) << "no price edited yet";
  // The new price would be written to both printers along with each one's own width. That is why
  // the edit makes the check look behind the empty cell and report column 2, where it passed
  // before.
  facade_->UpdatePaperDispDataByEdit(a4, 5, "6");
  EXPECT_FALSE(manager_->AnalyzePaperErrData({"PRN-1", "PRN-2"}, &errors, &ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(errors, (Cells{{a4, 2}}));
}

TEST_F(PaperCosts, CountWithAFractionIsWarnedAndCut) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  Collect({"PRN-1"});
  const int a4 = Rows()[0].listID;
  facade_->UpdatePaperDispDataByEdit(a4, 4, "2.5");
  Cells warnings;
  EXPECT_FALSE(manager_->AnalyzePaperWrnData(&warnings));
  EXPECT_EQ(warnings, (Cells{{a4, 4}}));
  // The check changes the row it warns about: the text is cut after the decimal point, so "2.5"
  // becomes "2.". A second pass finds no fraction and returns true. The width shows that other
  // cells are left alone.
  EXPECT_EQ(Rows()[0].countPerUnit.str(), "2.");
  EXPECT_EQ(Rows()[0].width.str(), "210000");
  EXPECT_TRUE(manager_->AnalyzePaperWrnData(nullptr)) << "cut already";
}

// ---- commit -------------------------------------------------------------------------------------

TEST_F(PaperCosts, CommitWritesEachFlaggedRowOnceByItsKindOfChange) {
  Row base = A4Row();
  // A used value unlike the other numbers makes its place in the recorded arguments recognisable.
  base.used = 7;
  struct Case {
    const char* name;
    bool fix, add, deleteData, editedWidth;
    const char* price;
    std::vector<std::string> writes;
  } cases[] = {
      {"priced", true, false, false, false, "5000",
       {"EditPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,7,1,5000,1)"}},
      {"added", true, true, false, false, "5000",
       {"AddPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,7,1,5000,1)"}},
      {"added then removed", true, true, true, false, "5000",
       {"AddPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,7,1,5000,1)"}},
      {"removed", true, false, true, false, "5000", {"DeletePaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain)"}},
      {"unpriced, untouched", false, false, false, false, "Not set", {}},
      {"unpriced, width edited", false, false, false, true, "Not set",
       {"EditPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,7,1,-9999,0)"}},
  };
  for (const Case& c : cases) {
    ResetCore();
    Row row = base;
    row.fix = c.fix;
    row.add = c.add;
    row.deleteData = c.deleteData;
    row.editedWidth = c.editedWidth;
    row.price = c.price;
    const std::vector<Row> rows{row};
    // The row is stored straight into the printer's own list, past the merge, so a case can hold
    // flag combinations that editing might not produce. It replaces the row of the case before,
    // which keeps the expected writes to one at most.
    ASSERT_TRUE(manager_->model.setPaperCostDisplayData("PRN-1", &rows));
    manager_->CommitPaperCostSetting({"PRN-1"});
    EXPECT_EQ(PaperWrites(), c.writes) << c.name;
  }
}

TEST_F(PaperCosts, CommitGoesOnPastAFailedWriteAndAnUnknownPrinter) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  AddPaper("PRN-2", kA4, "plain", 210000, 297000, 1, 5000);
  Collect({"PRN-1", "PRN-2"});
  // Edits now answer with a non-zero result, which the manager takes as a failure. Both known
  // printers must still be tried, since one failed write may not cost the others their prices.
  fake_.Answer("EditPaperCostUnitIF", 6);
  manager_->CommitPaperCostSetting({"PRN-1", "PRN-GONE", "PRN-2"});
  EXPECT_EQ(PaperWrites().size(), 2u);
  EXPECT_TRUE(Logged("EditPaperCost() failed."));
  EXPECT_TRUE(Logged("getPaperCostDisplayData() failed."));
}

TEST_F(PaperCosts, MultiValuedRowGivesNoPaperToAPrinterThatLacksIt) {
  struct Case {
    // With 211000 the width cell of the merged row is empty, so there is no complete paper to give
    // to the third printer. With 210000 the printers agree in each cell and the edited row is
    // added there too.
    int64_t secondWidth;
    bool thirdGetsThePaper;
  } cases[] = {{211000, false}, {210000, true}};
  for (const Case& c : cases) {
    ResetCore();
    AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
    AddPaper("PRN-2", kA4, "plain", c.secondWidth, 297000, 1, 5000);
    AddPaper("PRN-3", kA3, "photo", 297000, 420000, 1, 9000);
    Collect({"PRN-1", "PRN-2", "PRN-3"});
    facade_->UpdatePaperDispDataByEdit(RowOf("plain", kA4).listID, 5, "7");
    Commit({"PRN-1", "PRN-2", "PRN-3"});
    int adds = 0;
    // The prefix includes the printer and the size, so edits of the third printer's own A3 paper
    // are not counted.
    for (const std::string& w : PaperWrites()) adds += w.rfind("AddPaperCostUnitIF(PRN-3,iso_a4", 0) == 0;
    EXPECT_EQ(adds, c.thirdGetsThePaper ? 1 : 0) << c.secondWidth;
    EXPECT_EQ(fake_.PrinterCostCount("PRN-3", 1), c.thirdGetsThePaper ? 2 : 1) << c.secondWidth;
  }
}

// A plain TEST, so the fixture's set-up does not run and no fake core is scripted. Writes must
// answer -1, name lists must report failure and a collect must leave the rows empty, instead of
// calling into a library that is not there.
TEST(PaperCostsWithoutCore, WritesAndNameListsNeedTheCore) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->AddPaperCost("PRN-1", {}), -1);
  EXPECT_EQ(manager->EditPaperCost("PRN-1", {}), -1);
  EXPECT_EQ(manager->DeletePaperCost("PRN-1", {}), -1);
  EXPECT_FALSE(manager->CollectPaperNameDataList({{"PRN-1", "Studio"}}));
  manager->CollectPaperCostSettingDataList({"PRN-1"});
  EXPECT_TRUE(manager->PaperDispRows().empty());
  SetMainExecutablePathForTesting("");
}

// The committed-cost working copy: each paper entry reaches the core as the core's own answer
// for it demands.
TEST_F(PaperCosts, WorkingCopyCommitSendsOneCallOnlyWhereTheCoreNeedsIt) {
  struct Case {
    bool coreHasIt, deleted;
    std::vector<std::string> writes;
  } cases[] = {
      {false, true, {}},
      {true, true, {"DeletePaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain)"}},
      {false, false, {"AddPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,0,2,5000,1)"}},
      {true, false, {"EditPaperCostUnitIF(PRN-1,iso_a4_210x297mm,plain,210000,297000,0,2,5000,1)"}},
  };
  for (const Case& c : cases) {
    ResetCore();
    // The core's copy has 1 in each value, so the numbers in the expected edit can come from the
    // working copy alone.
    if (c.coreHasIt) AddPaper("PRN-1", kA4, "plain", 1, 1, 1, 1);
    // The model outlives the loop's cases; without the clean-up, entries of an earlier case would
    // be committed again.
    manager_->model.CleanUp();
    // Deleting comes after adding on purpose: the entry stays in the working copy as deleted. At
    // commit it causes a delete if the core has the paper and no write if it does not.
    ASSERT_EQ(manager_->model.AddPaperCost("PRN-1", kA4, "plain", 210000, 297000, 2, 5000), 0);
    if (c.deleted) {
      ASSERT_EQ(manager_->model.DeletePaperCost("PRN-1", kA4, "plain"), 0);
    }
    manager_->model.Commit();
    EXPECT_EQ(PaperWrites(), c.writes) << c.coreHasIt << c.deleted;
    // One lookup per entry decides between add, edit, delete and nothing.
    EXPECT_EQ(fake_.CallsOf("GetPaperCostUnitIF(PRN-1,").size(), 1u);
  }
}

// ---- column headers and the add sheet's lists ---------------------------------------------------

TEST_F(PaperCosts, HeadersNameTheUnitsAndTheCurrency) {
  // Width stays in mm, so a header that took the unit from the wrong setting would be noticed.
  fake_.Text("CC_GetPaperLengthIF", "m");
  EXPECT_TRUE(manager_->CollectPaperCostSettingDataHeader());
  const std::vector<std::pair<int, std::string>> expected = {
      {120, "Media type"}, {80, "Paper size"},        {50, "Paper width (mm)"},
      {50, "Paper length (m)"}, {50, "Sheets per unit"}, {50, "Price (EUR)"}};
  ASSERT_EQ(manager_->PaperCostHeaders().GetCount(), expected.size());
  // The header positions are the same column numbers that in-place edits and reported cells use: 2
  // is the width and 5 the price. Moving a column means changing these together.
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    CCostCalculateManager::CListHeaderData header;
    ASSERT_TRUE(manager_->PaperCostHeaders().Lookup(i, header));
    EXPECT_EQ(header.width, expected[i].first) << i;
    EXPECT_EQ(header.caption.str(), expected[i].second) << i;
  }
}

TEST_F(PaperCosts, SizeNameListsOverlayLaterPrintersByPosition) {
  // The lists are laid over each other by position, not joined: the second printer's single name
  // replaces "24 in" at position 0, and "36 in" and "44 in" remain from the first.
  for (const char* name : {"24 in", "36 in", "44 in"}) addSizeName_(true, "PRN-1", name);
  addSizeName_(true, "PRN-2", "17 in");
  addSizeName_(false, "PRN-2", "A4");
  // The first printer's cut paper list fails. That is logged as a warning, the call as a whole
  // still succeeds, and the other printer's A4 is listed.
  failSizeNames_(false, "PRN-1");
  ASSERT_TRUE(facade_->collectPaperNameDataListWithPrinters({CMPrinter("PRN-1", "One"), CMPrinter("PRN-2", "Two")}));
  auto listed = [](const QList<CMPaperSize>& sizes) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const CMPaperSize& s : sizes) out.emplace_back(s.identifier().toStdString(), Kind(s));
    return out;
  };
  using Names = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(listed(facade_->fetchRollPapers()),
            (Names{{"17 in", "RollPaper"}, {"36 in", "RollPaper"}, {"44 in", "RollPaper"}}));
  EXPECT_EQ(listed(facade_->fetchCutPapers()), (Names{{"A4", "CutPaper"}}));
  EXPECT_TRUE(Logged("Normal Paper Size List is not collect Printer. ", 'w'));
  // The name lists belong to the core and must be handed back, once for each of the two printers.
  EXPECT_EQ(fake_.CallsOf("ReleaseRollPaperSizeNameListIF").size(), 2u);
}

TEST_F(PaperCosts, CapabilityListsGiveTypesByIdAndEachSizeOnce) {
  auto caps = [&](const char* printer, bool sizes, const char* id, const char* name) {
    // The id goes into the size field or the type field depending on the kind of record. The name
    // is a readable name for a type, but for a size it is the kind text that sorts it into the cut
    // or roll list.
    tagPRINTER_PAPER_t p = sizes ? PaperRecord(id, "", 0, 0, 0, 0) : PaperRecord("", id, 0, 0, 0, 0);
    Put(p.paperName, sizeof p.paperName, name);
    fake_.AddCapsPaperRecord(printer, sizes, &p);
  };
  caps("PRN-1", false, "plain", "Plain paper");
  caps("PRN-1", false, "matte", "");
  caps("PRN-1", true, kA4, "CutPaper");
  caps("PRN-1", true, "roll_24", "RollPaper");
  caps("PRN-2", false, "plain", "Plain (2)");
  caps("PRN-2", true, kA4, "CutPaper");
  caps("PRN-2", true, kA3, "CutPaper");
  ASSERT_TRUE(facade_->collectPaperNameDataListWithPrinters({CMPrinter("PRN-1", "One"), CMPrinter("PRN-2", "Two")}));
  std::vector<std::pair<std::string, std::string>> types, cut, roll;
  for (const CMPaperType& t : facade_->fetchPaperTypes())
    types.emplace_back(t.identifier().toStdString(), t.name().toStdString());
  for (const CMPaperSize& s : facade_->fetchCutPapersOnFile()) cut.emplace_back(s.identifier().toStdString(), Kind(s));
  for (const CMPaperSize& s : facade_->fetchRollPapersOnFile()) roll.emplace_back(s.identifier().toStdString(), Kind(s));
  using Names = std::vector<std::pair<std::string, std::string>>;
  // Types are ordered by id, so matte precedes plain although plain was reported first, and the
  // later printer's name for the same id wins. An empty name becomes the unknown-media text.
  EXPECT_EQ(types, (Names{{"matte", "Unknown media (matte)"}, {"plain", "Plain (2)"}}));
  // Sizes keep the order of their first appearance, and A4 is listed once although both printers
  // report it.
  EXPECT_EQ(cut, (Names{{kA4, "CutPaper"}, {kA3, "CutPaper"}}));
  EXPECT_EQ(roll, (Names{{"roll_24", "RollPaper"}}));
}

// ---- after the printers' information was acquired again ------------------------------------------

TEST_F(PaperCosts, TabListRebuildKeepsTheUsersRowsAndDropsPapersNoPrinterHas) {
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  AddPaper("PRN-1", kA3, "photo", 297000, 420000, 1, 9000);
  Collect({"PRN-1"});
  facade_->UpdatePaperDispDataByEdit(RowOf("plain", kA4).listID, 5, "6");
  const CMPaperUnitPrice added = UnitPrice(0, Plain(), "iso_a2_420x594mm", "A2", "420", "594", "1", "2");
  facade_->UpdatePaperAddResult(&added);
  // The printer now lists a new paper and has lost A3.
  ResetCore();
  AddPaper("PRN-1", "iso_a5_148x210mm", "plain", 148000, 210000, 1, 100);
  // The core again reports 5000 for A4, so the 6000 expected below can come from the user's edit
  // alone. Its mark must survive too, or later checks would treat the price as untouched.
  AddPaper("PRN-1", kA4, "plain", 210000, 297000, 1, 5000);
  manager_->UpdatePaperTabList({"PRN-1"});
  std::vector<std::pair<std::string, int>> rows;
  for (const Row& r : Rows()) rows.emplace_back(r.paperSizeID.str(), r.listID);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{kA4, 0}, {kA3, 1}, {"iso_a2_420x594mm", 2}}));
  EXPECT_EQ(RowOf("plain", kA4).price.str(), "6000");
  EXPECT_TRUE(RowOf("plain", kA4).editedPrice);
}

// ---- papers without a price ---------------------------------------------------------------------

TEST_F(PaperCosts, RemovingAPrintersUnpricedPapersKeepsTheOthersInOrder) {
  fake_.AddUnpriced(1, "PRN-1", "Studio", "plain");
  fake_.AddUnpriced(1, "PRN-2", "Annex", "photo");
  fake_.AddUnpriced(1, "PRN-1", "Studio", "matte");
  AddUnpriced("PRN-3", "gloss");
  // The removed entries stand first and third, around one that stays, so removing while walking
  // the list must not skip or take a neighbour.
  manager_->DeleteNoCostPaperDataListByPrinterId("PRN-1");
  std::vector<std::string> left;
  for (const auto& p : manager_->NoCostPapers()) left.push_back(p.printerId.str() + "/" + p.mediaTypeId.str());
  EXPECT_EQ(left, (std::vector<std::string>{"PRN-2/photo", "PRN-3/gloss"}));
}

// ---- the setting-data list of paper records ------------------------------------------------------

TEST_F(PaperCosts, SettingDataListMarksWherePrintersDifferFromAnUnpricedPaper) {
  // A price of "-1" stands for no price in these records. The width of 210000 is what will differ
  // from the unpriced paper collected next, whose width is 0.
  manager_->SetPaperCostSettingData(0, "Plain paper", "", "210000", "0", "0", "-1", kAny, "plain", "", 0, 0);
  fake_.AddUnpriced(1, "PRN-1", "Studio", "plain");
  AddUnpriced("PRN-1", "matte");
  manager_->CollectNoCostPaperDatas({{"PRN-1", "Studio"}});
  const auto& list = manager_->PaperCostSettingDataList();
  ASSERT_EQ(list.GetCount(), 2u);
  int plainKey = 0, matteKey = 1;
  CCostCalculateManager::CPaperCostSettingData plain, matte;
  ASSERT_TRUE(list.Lookup(plainKey, plain));
  // A cell where the printers differ is emptied and flagged, as two separate facts. Length 0 and
  // price -1 agree with the unpriced paper and stay. Matte matches no record and is appended under
  // key 1 with the general-purpose size.
  EXPECT_EQ(plain.width.str(), "");
  EXPECT_TRUE(plain.widthIsMultiValue);
  EXPECT_EQ(plain.length.str(), "0");
  EXPECT_FALSE(plain.lengthIsMultiValue);
  EXPECT_EQ(plain.price.str(), "-1");
  EXPECT_FALSE(plain.priceValueIsMultiValue);
  ASSERT_TRUE(list.Lookup(matteKey, matte));
  EXPECT_EQ(matte.mediaTypeId.str(), "matte");
  EXPECT_EQ(matte.mediaSizeId.str(), kAny);
  EXPECT_TRUE(manager_->IsUnsettingPaperCost(matte));

  // A printer's own record is kept once; a later one for the same printer does not replace it.
  tagPRINTER_PAPER_t first = PaperRecord(kAny, "plain", 1, 0, 0, -1), second = PaperRecord(kAny, "plain", 2, 0, 0, -1);
  manager_->AddOriginalItemToPaperCostSettingDataList("PRN-1", first);
  manager_->AddOriginalItemToPaperCostSettingDataList("PRN-1", second);
  ASSERT_TRUE(list.Lookup(plainKey, plain));
  ASSERT_EQ(plain.originalItems.size(), 1u);
  EXPECT_EQ(plain.originalItems.at("PRN-1").width, 1);

  // Fetched values replace the record's, except a multi-valued one that came back empty.
  CCostCalculateManager::CPaperCostSettingData fetched = plain;
  // An empty multi-valued cell carries no number, so it may not overwrite one. The length is
  // flagged as well but holds a value, which shows that the flag alone does not block the update.
  fetched.width = "";
  fetched.widthIsMultiValue = true;
  fetched.length = "297000";
  fetched.lengthIsMultiValue = true;
  fetched.price = "800";
  // Record 0 is set back to a width of 5 first; after the fetch that 5 must still be there, while
  // the length becomes 297000 and the price 800, which ends the unset state.
  manager_->SetPaperCostSettingData(0, "Plain paper", "", "5", "0", "0", "-1", kAny, "plain", "", 0, 0);
  manager_->PrinterInfoFetchedForPapers({{"PRN-1", "Studio"}}, {fetched});
  ASSERT_TRUE(list.Lookup(plainKey, plain));
  EXPECT_EQ(plain.width.str(), "5");
  EXPECT_EQ(plain.length.str(), "297000");
  EXPECT_EQ(plain.price.str(), "800");
  EXPECT_FALSE(manager_->IsUnsettingPaperCost(plain));
}

TEST_F(PaperCosts, UpdatePaperCostsReplacesThePrintersPapersInTheWorkingCopy) {
  // Placed directly in the working copy to show that the update first empties the printer's
  // papers; neither record passed below mentions photo on A3.
  ASSERT_EQ(manager_->model.AddPaperCost("PRN-1", kA3, "photo", 1, 1, 1, 1), 0);
  fake_.AddUnpriced(1, "PRN-1", "Studio", "gloss");
  AddUnpriced("PRN-3", "gloss");
  CCostCalculateManager::CPaperCostSettingData modified;
  // This record's own values go to both printers. The record with type 0 is unedited, so each
  // printer gets back its original item instead of a shared value.
  modified.editType = 2;
  modified.mediaSizeId = kA4;
  modified.mediaTypeId = "plain";
  modified.width = "210000";
  modified.length = "297000";
  modified.countPerUnit = "1";
  modified.price = "5000";
  CCostCalculateManager::CPaperCostSettingData collected;
  collected.editType = 0;
  // The two originals part ways: a cost of -1 returns the paper to the unpriced list, while 700
  // goes into the working copy as a price.
  collected.originalItems["PRN-1"] = PaperRecord(kAny, "matte", 0, 0, 0, -1);
  collected.originalItems["PRN-2"] = PaperRecord(kAny, "matte", 0, 0, 3, 700);
  EXPECT_EQ(manager_->UpdatePaperCosts({"PRN-1", "PRN-2"}, {modified, collected}), 0);
  auto cost = [&](const char* printer, const char* size, const char* type) {
    tagPAPER_UNIT_COST_DATA_t data{};
    const int result = manager_->model.Cache().GetPaperCostUnit(printer, size, type, &data);
    // A failed lookup is returned as its negated result, so -6 in the checks means that the
    // working copy has no such paper.
    return result == 0 ? data.cost : -result;
  };
  EXPECT_EQ(cost("PRN-1", kA3, "photo"), -6) << "emptied";
  EXPECT_EQ(cost("PRN-1", kA4, "plain"), 5000);
  EXPECT_EQ(cost("PRN-2", kA4, "plain"), 5000);
  EXPECT_EQ(cost("PRN-2", kAny, "matte"), 700);
  EXPECT_EQ(cost("PRN-1", kAny, "matte"), -6) << "unpriced: back to the list instead";
  std::vector<std::string> unpriced;
  for (const auto& p : manager_->NoCostPapers()) unpriced.push_back(p.printerId.str() + "/" + p.mediaTypeId.str());
  // The first printer's gloss entry is gone because its unpriced papers are rebuilt from the
  // records given. The third printer was not part of the update and keeps its entry, and matte is
  // appended after it.
  EXPECT_EQ(unpriced, (std::vector<std::string>{"PRN-3/gloss", "PRN-1/matte"}));
}

}  // namespace
}  // namespace zarvet::test
