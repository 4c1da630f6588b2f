// The unit-cost window's other-cost tab and its Copy, offscreen over the fake core: the tab's
// texts and buttons, the sheet it opens for Add and Edit, a cost typed in place, the add-up
// pop-up, Delete on the selection, and the copy sheet the window's Copy opens.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

#include <string>

#include "CMUnitCostSettingCopyWindow.h"
#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindow.h"
#include "CMUnitCostSettingWindowController.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "UnitCostRecords.h"
#include "UnitCostSheetTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Drives the other-cost tab as a user would and compares the result as one line of text per table.
// SetUp() stores three costs on P1, opens the window on that printer alone and keeps pointers to
// the tab and its table. Tests then select, click or type through the helpers, and read the
// outcome from the table with Shown(), from the view model with Other(), or from the calls the
// fake core recorded. P2 exists only as a target for Copy.
class UnitCostWindowOtherTab : public UnitCostSheetTree {
 protected:
  void SetUp() override {
    UnitCostSheetTree::SetUp();
    // The language slot is set before the records are stored and read, since their names are filed
    // under slot 1.
    UseEnglishNames();
    fake_.AddPrinter("P1", "First");
    fake_.AddPrinter("P2", "Second");
    CCostCalculateManager::getInstance()->UpdatePrinterFilter(nullptr);
    // Prices are in thousandths, so 1500 is shown as 1.500. The last argument is the add-up flag:
    // "1" is shown as yes and "0" as no.
    for (const auto& item : {EtcRecord(NamesRecord({{1, "Binding"}}), 1500, "1"),
                             EtcRecord(NamesRecord({{1, "Trim"}}), 2700, "1"),
                             EtcRecord(NamesRecord({{1, "Wash"}}), 3900, "0")})
      fake_.AddPrinterCostEtc("P1", &item);
    window_ = std::make_unique<CMUnitCostSettingWindow>(facade, alerts, files_, config,
                                                        QVariantList{QVariantMap{{"PrinterId", "P1"}, {"PrinterName", "First"}}});
    window_->open();
    // The tab pointers below are taken at index 2, the other-cost tab, which is also made the
    // current one so that its editors and buttons work on a visible page.
    window_->tabView()->setCurrentIndex(2);
    tab_ = window_->tabViewAt(2);
    table_ = tab_->tableView();
  }
  // "item:cost:add-up" per shown row, once queued refills have run.
  std::string Shown() {
    QCoreApplication::processEvents();
    std::string text;
    for (int r = 0; r < table_->model()->rowCount(); ++r) {
      // The separating space is added only once there is text, so the result has no leading space
      // and an empty table gives an empty string.
      text += text.empty() ? "" : " ";
      for (int c = 0; c < 3; ++c)
        text += (c ? ":" : "") + table_->model()->index(r, c).data().toString().toStdString();
    }
    return text;
  }
  void Select(std::initializer_list<int> rows) {
    // Clearing first makes the selection exactly the given rows. The Rows flag widens each single
    // index to its whole row.
    table_->selectionModel()->clearSelection();
    for (int row : rows)
      table_->selectionModel()->select(table_->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The open add or edit sheet (a closed one waits for its deletion), or null.
  CMUnitCostSettingOtherAddWindow* Sheet() {
    for (auto* sheet : window_->findChildren<CMUnitCostSettingOtherAddWindow*>())
      if (sheet->isVisible()) return sheet;
    return nullptr;
  }
  // The lookup is limited to the tab, so a button of the same name elsewhere in the window is not
  // hit. The name has to exist, as the result is used unchecked.
  void Click(const char* button) { tab_->findChild<QPushButton*>(button)->click(); }
  CMUnitCostSettingOtherViewModel& Other() { return window_->controller().model().otherModel(); }
  FakeFileDialogs files_;
  // Members are destroyed in reverse order, so the window goes before files_, which it was given
  // on construction. tab_ and table_ point into the window and are valid only while it lives.
  std::unique_ptr<CMUnitCostSettingWindow> window_;
  CMUnitCostSettingTabView* tab_ = nullptr;
  QTableView* table_ = nullptr;
};

TEST_F(UnitCostWindowOtherTab, ShowsTheRowsUnderItsColumnTitlesWithItsButtons) {
  EXPECT_EQ(tab_->objectName(), "CMUnitCostSettingOtherView");
  EXPECT_EQ(window_->tabView()->tabText(2), "Other");
  QStringList headers;
  for (int c = 0; c < 3; ++c) headers << table_->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers.join('|').toStdString(), "Item|Price (EUR)|Added up");
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no");
  EXPECT_EQ(tab_->findChild<QPushButton*>("addButton")->text(), "Add...");
  EXPECT_EQ(tab_->findChild<QPushButton*>("editButton")->text(), "Edit...");
  EXPECT_EQ(tab_->findChild<QPushButton*>("removeButton")->text(), "Delete");
  GrabWidget(window_.get(), "CMUnitCostSettingWindow-other");
}

TEST_F(UnitCostWindowOtherTab, AddAndEditGoThroughTheSheetAndOnlyItsOkChangesTheRows) {
  Click("addButton");
  auto* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle(), "Add Other Cost");
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  sheet->findChild<QLineEdit*>("itemName")->setText("Mount");
  sheet->findChild<QLineEdit*>("unitCost")->setText("2");
  sheet->findChild<QPushButton*>("okButton")->click();
  // The typed "2" comes back with three decimals. The new row goes to the end and counts as added
  // up, although the sheet's choice was left alone.
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no Mount:2.000:yes");
  EXPECT_TRUE(Other().isChange());
  EXPECT_EQ(Sheet(), nullptr) << "the sheet is closed";

  // The add above set the flag. Clearing it makes the last check speak for the cancelled edit
  // alone.
  Other().setIsChange(false);
  Select({1});
  Click("editButton");
  sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLineEdit*>("itemName")->text(), "Trim");
  sheet->findChild<QLineEdit*>("itemName")->setText("Renamed");
  sheet->findChild<QPushButton*>("cancelButton")->click();
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no Mount:2.000:yes");
  EXPECT_FALSE(Other().isChange());
}

TEST_F(UnitCostWindowOtherTab, ACostTypedInPlaceAndThePopUpsChoiceReachTheRowsInTheTablesOrder) {
  // Descending by name turns the order round: shown row 0 is content row 2 (Wash) and shown row 2
  // is content row 0 (Binding). An edit that used the shown row as a content index would hit the
  // wrong cost.
  window_->controller().otherViewController().sortDescriptorsDidChange(0, Qt::DescendingOrder);  // as a header click
  EXPECT_EQ(Shown(), "Wash:3.900:no Trim:2.700:yes Binding:1.500:yes");
  table_->edit(table_->model()->index(0, 1));  // Wash, the content's last row
  auto* editor = table_->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("12.5");
  // Closes the open cell editor and takes over its text; until then "12.5" exists only in the line
  // edit.
  window_->endEditing();
  EXPECT_EQ(Shown(), "Wash:12.500:no Trim:2.700:yes Binding:1.500:yes");

  table_->edit(table_->model()->index(2, 2));  // Binding, the content's first row
  auto* popUp = table_->viewport()->findChild<QComboBox*>("recodeTypePopUp");
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->currentText(), "yes");
  popUp->setCurrentIndex(1);
  // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the signal is
  // sent by hand.
  emit popUp->activated(1);
  EXPECT_EQ(Shown(), "Wash:12.500:no Trim:2.700:yes Binding:1.500:no");
  // content() keeps its own order whatever the table shows. Each edit marks only its own field:
  // the price on row 2, the add-up on row 0.
  const auto& rows = Other().content();
  EXPECT_TRUE(rows[2].editedPrice() && !rows[2].editedAddUp());
  EXPECT_TRUE(rows[0].editedAddUp() && !rows[0].editedPrice());
  EXPECT_TRUE(Other().isChange());
}

TEST_F(UnitCostWindowOtherTab, DeleteRemovesEverySelectedRow) {
  // The rows are deliberately not adjacent. Once row 0 is gone, Wash moves from 2 to 1, so a
  // removal that went on using the old index would miss it.
  Select({0, 2});
  Click("removeButton");
  EXPECT_EQ(Shown(), "Trim:2.700:yes");
  EXPECT_TRUE(Other().isChange());
}

TEST_F(UnitCostWindowOtherTab, CopyOpensTheCopySheetWhoseExecuteCommitsCopiesAndCollectsTheTabsAgain) {
  table_->edit(table_->model()->index(0, 1));
  // The editor is left open, with no endEditing(), so Copy itself has to take over the typed text
  // before it can save it.
  table_->viewport()->findChild<QLineEdit*>()->setText("5");
  // One answer for each of the two questions expected below: saving the changes, then copying.
  alerts.answers = {1000, 1000};
  window_->findChild<QPushButton*>("unitCostCopyButton")->click();
  auto* sheet = window_->findChild<CMUnitCostSettingCopyWindow*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  auto* targets = sheet->findChild<QTableView*>("printerTableView");
  ASSERT_EQ(targets->model()->rowCount(), 2) << "every registered printer, not only the edited one";
  targets->model()->setData(targets->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  sheet->findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(alerts.shown.join('|').toStdString(),
            "CMInformationalAlertOkCancel: Save your changes first?|CMInformationalAlertOkCancel: Copy now?");
  const auto edits = fake_.CallsOf("EditEtcCostUnitIF(P1,");
  ASSERT_EQ(edits.size(), 1u) << "the typed cost was committed before the copy";
  // No kind was changed in the sheet, so the three trailing 1s are what it sends by default.
  EXPECT_EQ(fake_.CallsOf("CopyUnitCostIF("), std::vector<std::string>{"CopyUnitCostIF(P1,[P2],1,1,1)"});
  EXPECT_FALSE(Other().isChange());
  // The change flag is clear and the price is the saved one, so 5.000 here is the printer's value
  // and no longer a pending edit.
  EXPECT_EQ(Shown(), "Binding:5.000:yes Trim:2.700:yes Wash:3.900:no") << "collected again from the printer";
  EXPECT_EQ(window_->controller().closeCode(), 1);
}

}  // namespace
}  // namespace zarvet::test
