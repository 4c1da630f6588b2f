// The other-cost tab's logic over the fake core: event sequences against the merged rows (add,
// rename, delete, typed costs, the add-up choice, refills after a copy or an import) and the
// checks before the window commits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "CMUnitCostSettingOtherViewController.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "UnitCostRecords.h"
#include "UnitCostSheetTree.h"

namespace zarvet::test {
namespace {

// Exercises the tab's controller and view model without a window. Printer records go into the fake
// core, the model merges them into rows, the controller takes user events, and the tests compare
// the rows, the change flag and the count of refills. The usual order is to give the items, open
// the tab, then send events, because the rows are collected on opening. Sheets are recorded
// instead of shown, and a test ends one by calling the controller back with a row and a mode.
constexpr int kEnglish = 1;  // the names' slot of the language the fixture sets

class OtherCostTab : public UnitCostSheetTree {
 protected:
  void SetUp() override {
    UnitCostSheetTree::SetUp();
    UseEnglishNames();
  }
  // A fresh fake core with the fixture's marks and currency.
  void ResetCore() {
    // Cases in a loop share one fake core, so items given for one case would otherwise still be
    // there in the next.
    fake_.Reset();
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
  }
  // The cost is in thousandths, so 1500 shows as 1.500. An add-up of "1" becomes record type 1 and
  // "0" becomes record type 2.
  static tagPRINTER_ETC_t Item(const std::string& name, int64_t cost, const std::string& addUp = "1") {
    return EtcRecord(NamesRecord({{kEnglish, name}}), cost, addUp);
  }
  void Give(const char* printerId, std::initializer_list<tagPRINTER_ETC_t> items) {
    for (const auto& item : items) fake_.AddPrinterCostEtc(printerId, &item);
  }
  // The tab as the window makes it: the printers' rows collected, the sheet opener recorded.
  void Open(const QList<CMPrinter>& printers = {CMPrinter("P1", "First")}) {
    model_ = std::make_unique<CMUnitCostSettingOtherViewModel>(facade, config);
    model_->setPrinterList(printers);
    tab_ = std::make_unique<CMUnitCostSettingOtherViewController>(*model_, facade);
    tab_->setSheetOpener([this](const CMUnitCostSettingOtherModel& row, int mode) { sheets_.push_back({row, mode}); });
    // Connected before the first fill, so opening the tab can count as well; tests that count
    // refills set the counter back to 0 after this.
    QObject::connect(tab_.get(), &CMUnitCostSettingViewController::rowsReloaded, [this] { ++refills_; });
    model_->resetAndCollectData(true);
    tab_->setContent();
  }
  // Selects these arranged rows only.
  void Select(std::initializer_list<int> rows) {
    tab_->selectionModel().clearSelection();
    for (int row : rows)
      tab_->selectionModel().select(tab_->unitCostArrayController().index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The refills shown so far (a refill asked inside an edit comes once the event loop turns).
  int Refills() {
    QCoreApplication::processEvents();
    return refills_;
  }
  // The sheet ends with OK after the user typed these values.
  void EndSheet(const QString& name, const QString& cost, int recordType) {
    ASSERT_FALSE(sheets_.empty());
    // Works on a copy, so the recorded sheet still holds the row it was opened with. That row
    // tells an edit which item was meant before the name was changed.
    CMUnitCostSettingOtherModel row = sheets_.back().first;
    row.setItem(name);
    row.setUnitCost(cost);
    row.setRecordType(recordType);
    // Code 1 is OK. The mode recorded at opening goes back too, as it separates an add from an
    // edit.
    tab_->sheetDidEnd(1, row, sheets_.back().second);
  }
  // Gives the index in the model's content, or -1 when no row has the name. It equals the table's
  // row only while the table is unsorted; otherwise it has to go through arrangedRowOfSource.
  int RowOf(const QString& item) const {
    for (int i = 0; i < model_->content().size(); ++i)
      if (model_->content()[i].item() == item) return i;
    return -1;
  }
  // "listId:item:cost:recordType:flags" per row, flags n (name), p (price), u (add-up), a (added).
  std::string Rows() const {
    std::string text;
    for (const CMUnitCostSettingOtherModel& r : model_->content()) {
      std::string flags = std::string(r.editedName() ? "n" : "") + (r.editedPrice() ? "p" : "") +
                          (r.editedAddUp() ? "u" : "") + (r.add() ? "a" : "");
      text += (text.empty() ? "" : " ") + std::to_string(r.listId()) + ":" + r.item().toStdString() + ":" +
              r.unitCost().toStdString() + ":" + std::to_string(r.recordType()) + ":" + flags;
    }
    return text;
  }
  std::unique_ptr<CMUnitCostSettingOtherViewModel> model_;
  std::unique_ptr<CMUnitCostSettingOtherViewController> tab_;
  std::vector<std::pair<CMUnitCostSettingOtherModel, int>> sheets_;
  int refills_ = 0;
};

// Each case starts from Binding 1.500, Trim 2.700 and Wash 3.900, where Wash is not added up. The
// flags in the expected text matter as much as the values, since they show which parts of a row
// count as edited.
TEST_F(OtherCostTab, EventSequencesChangeTheMergedRowsAndMarkTheTabChanged) {
  const struct {
    const char* what;
    std::function<void()> events;
    const char* rows;
  } cases[] = {
      {"adding an existing name adds no row: the new price and add-up, each marked",
       [this] {
         tab_->addUnitCost();
         // Both values differ from the row's 1.500 and type 1, so both p and u are set. No n
         // appears, because the name stays the same.
         EndSheet("Binding", "1.600", 2);
       },
       "0:Binding:1.600:2:pu 1:Trim:2.700:1: 2:Wash:3.900:2:"},
      {"adding an existing name with its price changes only the add-up",
       [this] {
         tab_->addUnitCost();
         // The price equals the one already there, so it gets no mark although the sheet handed it
         // back.
         EndSheet("Binding", "1.500", 2);
       },
       "0:Binding:1.500:2:u 1:Trim:2.700:1: 2:Wash:3.900:2:"},
      {"adding a new name appends a row with the next list id",
       [this] {
         tab_->addUnitCost();
         // List ids run from 0 to 2, so the new row gets 3. Its flag is a alone, without marks for
         // name, price or add-up.
         EndSheet("Mount", "1.000", 1);
       },
       "0:Binding:1.500:1: 1:Trim:2.700:1: 2:Wash:3.900:2: 3:Mount:1.000:1:a"},
      {"renaming to an existing name leaves one row with the edited price and add-up",
       [this] {
         Select({RowOf("Trim")});
         tab_->editUnitCost();
         // The renamed row, id 1, disappears and the row that already had the name, id 0, takes
         // over 1.800 and type 2. Wash keeps id 2, so the ids may have gaps.
         EndSheet("Binding", "1.800", 2);
       },
       "0:Binding:1.800:2:pu 2:Wash:3.900:2:"},
      {"deleting two selected rows keeps the others' list ids",
       [this] {
         Select({0, 2});
         tab_->deleteUnitCost();
       },
       "1:Trim:2.700:1:"},
      {"a typed cost is stored in thousandths and marks only the price",
       [this] { EXPECT_TRUE(tab_->textShouldEndEditing(1, 1, "12.5")); },
       "0:Binding:1.500:1: 1:Trim:12.500:1:p 2:Wash:3.900:2:"},
      {"the pop-up's no marks only the add-up",
       [this] { tab_->changeAddUp(0, "no"); },
       "0:Binding:1.500:2:u 1:Trim:2.700:1: 2:Wash:3.900:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order counts: the reset empties the core, the items go in, and only then does opening
    // collect them.
    ResetCore();
    Give("P1", {Item("Binding", 1500), Item("Trim", 2700), Item("Wash", 3900, "0")});
    Open();
    ASSERT_FALSE(model_->isChange());
    // Leaves out the refills made while opening, so the count below belongs to the event.
    refills_ = 0;
    c.events();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_TRUE(model_->isChange());
    EXPECT_GT(Refills(), 0);
  }
}

// As in the media tab: the row an add inserted is the one selected, where the table's order puts it.
TEST_F(OtherCostTab, TheRowAnAddInsertedIsTheSelectedOne) {
  const struct {
    const char *what, *name, *selected;
    bool sorted;
  } cases[] = {
      {"a new item", "Mount", "Mount", false},
      {"a new item in a table sorted by name, descending", "Mount", "Mount", true},
      {"an existing name inserts no row to select", "Binding", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCore();
    Give("P1", {Item("Binding", 1500), Item("Trim", 2700), Item("Wash", 3900, "0")});
    Open();
    // Descending order gives Wash, Trim, Mount, Binding. The new row is then arranged row 2
    // although it is the content's row 3, so a selection by content index would hit Binding.
    if (c.sorted) tab_->sortDescriptorsDidChange(0, Qt::DescendingOrder);
    // Another row is selected first, so the add has to move the selection. When the name already
    // exists, this old selection is gone afterwards as well.
    tab_->selectRow(tab_->arrangedRowOfSource(RowOf("Wash")));
    tab_->addUnitCost();
    EndSheet(c.name, "1.000", 1);
    const QModelIndexList selected = tab_->selectionModel().selectedRows();
    ASSERT_EQ(selected.size(), c.selected ? 1 : 0);
    if (c.selected) {
      EXPECT_EQ(selected[0].data().toString(), c.selected);
    }
  }
}

TEST_F(OtherCostTab, AnItemThePrintersAddUpDifferentlyShowsNoChoice) {
  Give("P1", {Item("Binding", 500, "1")});
  Give("P2", {Item("Binding", 500, "0")});
  Open({CMPrinter("P1", "First"), CMPrinter("P2", "Second")});
  // Record type 0 stands for printers that disagree on the add-up. Their price is the same, so
  // 0.500 is still shown.
  EXPECT_EQ(Rows(), "0:Binding:0.500:0:");
}

// Rows -1 and 5 lie outside the single row given. Such an edit is accepted without touching a row,
// yet it still marks the tab changed and asks for a refill.
TEST_F(OtherCostTab, ARetypedCostOrAnEditOfNoRowStillMarksTheTabChangedAndRefills) {
  Give("P1", {Item("Binding", 500)});
  const struct {
    const char* what;
    int row;
    const char* text;
  } cases[] = {{"the same cost again", 0, "0.500"}, {"no row", -1, "7"}, {"a row past the end", 5, "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    refills_ = 0;
    EXPECT_TRUE(tab_->textShouldEndEditing(c.row, 1, c.text));
    EXPECT_TRUE(model_->isChange());
    EXPECT_EQ(Refills(), 1);
    // Cleared so that the add-up change has to set the flag by itself.
    model_->setIsChange(false);
    tab_->changeAddUp(c.row, "yes");
    EXPECT_TRUE(model_->isChange());
    // The counter runs on from the typed cost, so 2 means exactly one refill for each of the two
    // events.
    EXPECT_EQ(Refills(), 2);
  }
}

TEST_F(OtherCostTab, EditOpensOneSheetOnlyOnAnItemFoundOnce) {
  Give("P1", {Item("Binding", 500), Item("Trim", 700)});
  Open();
  tab_->editUnitCost();
  EXPECT_TRUE(sheets_.empty()) << "nothing selected";
  Select({1});
  tab_->editUnitCost();
  ASSERT_EQ(sheets_.size(), 1u);
  EXPECT_EQ(sheets_[0].first.item(), "Trim") << "the selected row";
  EXPECT_EQ(sheets_[0].second, 1);
  tab_->addUnitCost();
  EXPECT_EQ(sheets_.size(), 1u) << "one sheet at a time";
  // Ends the open sheet with Cancel. Without this the last check would also pass merely because a
  // sheet was still up.
  tab_->sheetDidEnd(0, sheets_[0].first, 1);
  EXPECT_FALSE(model_->isChange()) << "Cancel changes nothing";

  // Two rows of one name (the merged rows as a hand-edited file could leave them).
  auto& merged = CCostCalculateManager::getInstance()->GetEtcDispData();
  std::strcpy(merged[1].names.names[kEnglish], "Binding");
  // The names were changed directly in the merged rows, so the model has to load them again and
  // the table has to be refilled before the selection means anything.
  model_->loadOther();
  tab_->setContent();
  Select({0});
  tab_->editUnitCost();
  EXPECT_EQ(sheets_.size(), 1u) << "a name found twice opens no sheet";
}

TEST_F(OtherCostTab, AnImportKeepsIsChangeAndACopyCollectsAgainUnchanged) {
  Give("P1", {Item("Binding", 500)});
  Open();
  // The true case comes last on purpose: the flag is still set when the copy is collected, so the
  // false at the end shows that updateOther cleared it.
  for (const bool changed : {false, true}) {
    model_->setIsChange(changed);
    tab_->importOther();
    EXPECT_EQ(model_->isChange(), changed);
  }
  const tagPRINTER_ETC_t copied = Item("Mount", 100);
  fake_.AddPrinterCostEtc("P1", &copied);  // as a copy from another printer leaves the book
  tab_->updateOther();
  EXPECT_EQ(Rows(), "0:Binding:0.500:1: 1:Mount:0.100:1:");
  EXPECT_FALSE(model_->isChange());
}

TEST_F(OtherCostTab, TheErrorCheckNamesTheFirstBadRowAndItsLimitAndNothingIsCommitted) {
  QString name, low, high;
  // Limit row 6 gives the name's text and 7 the cost's. The three strings are shared between
  // calls, but each message is finished before the next call overwrites them.
  auto limit = [&](int row) {
    facade.GetLimitedDatas(row, &name, &low, &high);
    return "Enter a value for " + name + " from " + low + " to " + high + ".";
  };
  const struct {
    const char* what;
    std::function<void()> events;
    QString message;
    int row;
  } cases[] = {
      {"a cleared cost", [this] { tab_->textShouldEndEditing(1, 1, ""); }, "Enter every value.", 1},
      {"a cost above its limit", [this] { tab_->textShouldEndEditing(2, 1, "10000000"); }, limit(7), 2},
      {"an imported name of 129 bytes",
       [this] {
         // The three given items take rows 0 to 2, so the imported one is expected at row 3.
         const tagPRINTER_ETC_t item = Item(std::string(129, 'n'), 100);
         fake_.AddPrinterCostEtc("P1", &item);
         tab_->updateOther();
       },
       limit(6), 3},
      {"an imported name of 43 three-byte letters (129 bytes, 43 characters)",
       [this] {
         std::string letters;
         // This letter takes three bytes in UTF-8, so 43 of them make 129 bytes. A check that
         // counted characters would let the name pass.
         for (int i = 0; i < 43; ++i) letters += "\u3042";
         const tagPRINTER_ETC_t item = Item(letters, 100);
         fake_.AddPrinterCostEtc("P1", &item);
         tab_->updateOther();
       },
       limit(6), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCore();
    Give("P1", {Item("Binding", 500), Item("Trim", 700), Item("Wash", 900)});
    Open();
    c.events();
    int row = -1;
    QString message;
    EXPECT_TRUE(tab_->isErrorOther(&row, &message));
    EXPECT_EQ(message.toStdString(), c.message.toStdString());
    EXPECT_EQ(row, c.row);
    // The check itself must not write to the core; adding and editing costs is left to the commit.
    EXPECT_TRUE(fake_.CallsOf("AddEtcCostUnitIF(").empty() && fake_.CallsOf("EditEtcCostUnitIF(").empty());
  }
  // Rows are named in the table's arranged order.
  ResetCore();
  Give("P1", {Item("Binding", 500), Item("Trim", 700), Item("Wash", 900)});
  Open();
  tab_->sortDescriptorsDidChange(0, Qt::DescendingOrder);
  tab_->textShouldEndEditing(0, 1, "");  // arranged row 0: Wash
  int row = -1;
  // The refill asked by the edit is queued, so it has to run before the arranged rows are
  // compared.
  QCoreApplication::processEvents();
  // The message is optional: a null pointer is accepted when only the row is wanted.
  EXPECT_TRUE(tab_->isErrorOther(&row, nullptr));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(model_->content()[2].unitCost(), "") << "the arranged row 0 is the content's last";
}

TEST_F(OtherCostTab, ValidRowsPassAndSurplusDecimalsWarnOnceThenCommitReachesThePrinter) {
  // The second name is exactly 128 bytes, the longest that passes.
  Give("P1", {Item("Binding", 500), Item(std::string(128, 'n'), 100)});
  Open();
  int row = -1;
  QString message = "untouched";
  EXPECT_FALSE(tab_->isErrorOther(&row, &message));
  // Without an error both outputs keep what the caller put in, so the return value decides whether
  // they mean anything.
  EXPECT_EQ(row, -1);
  EXPECT_EQ(message, "untouched");
  EXPECT_FALSE(tab_->isWarningOther(&message));

  // Typed costs are cut to thousandths on entry; an imported price can still hold more digits.
  auto& merged = CCostCalculateManager::getInstance()->GetEtcDispData();
  merged[0].price = "1.23456";
  // The mark makes the commit pick the row up: one edit goes to P1, for Binding, and none for the
  // unmarked second row.
  merged[0].editedPrice = true;
  EXPECT_FALSE(tab_->isErrorOther(&row, &message));
  // Asking for the warning also changes the data: it cuts the surplus digits, so a second call
  // finds nothing. The error check before it accepts such a price, so the two checks are separate.
  EXPECT_TRUE(tab_->isWarningOther(&message));
  EXPECT_EQ(message, "Digits from decimal place 4 on are dropped.");
  EXPECT_FALSE(tab_->isWarningOther(&message)) << "the check cut the digits";

  model_->commit();
  EXPECT_FALSE(model_->isChange());
  const auto edits = fake_.CallsOf("EditEtcCostUnitIF(P1,");
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_NE(edits[0].find("Binding"), std::string::npos) << edits[0];
}

}  // namespace
}  // namespace zarvet::test
