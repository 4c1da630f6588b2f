// The other-cost tab's widget offscreen over the fake core: its names and texts, the sheet it
// opens for Add and Edit, a cost typed in place, the add-up pop-up and Delete on the selection.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <string>

#include "CMUnitCostSettingOtherAddWindow.h"
#include "CMUnitCostSettingOtherView.h"
#include "ConfigManager.h"
#include "UnitCostRecords.h"
#include "UnitCostWindowTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Clicks and edits the real tab widget offscreen and compares what the table shows with what the
// model holds. The fixture puts three items into the fake core, lets the model collect them and
// then builds the view on that model. Edits travel from the view to the model's content, and the
// table is refilled through the event loop, so the shown rows are read after pending events have
// run. Table rows follow the sorting, while the content keeps its own order.
class OtherCostView : public UnitCostWindowTree {
 protected:
  void SetUp() override {
    UnitCostWindowTree::SetUp();
    CConfigManager* configuration = CConfigManager::getInstance();
    configuration->SetSupportedLanguages({{1033, configuration->GetInitialLanguage().str()}}, {});
    for (const auto& item : {EtcRecord(NamesRecord({{1, "Binding"}}), 1500, "1"),
                             EtcRecord(NamesRecord({{1, "Trim"}}), 2700, "1"),
                             EtcRecord(NamesRecord({{1, "Wash"}}), 3900, "0")})
      fake_.AddPrinterCostEtc("P1", &item);
    model_ = std::make_unique<CMUnitCostSettingOtherViewModel>(facade, config, QList<CMPrinter>{CMPrinter("P1", "First")});
    // Collected before the view exists, so the table has its rows from the start.
    model_->resetAndCollectData(true);
    view_ = std::make_unique<CMUnitCostSettingOtherView>(facade, alerts, config, *model_);
    table_ = view_->unitCostTableView();
    view_->resize(480, 300);
    view_->show();
  }
  // "item:cost:add-up" per shown row, after the queued refill.
  std::string Shown() {
    QCoreApplication::processEvents();
    std::string text;
    for (int r = 0; r < table_->model()->rowCount(); ++r) {
      text += text.empty() ? "" : " ";
      for (int c = 0; c < 3; ++c)
        text += (c ? ":" : "") + table_->model()->index(r, c).data().toString().toStdString();
    }
    return text;
  }
  void Select(std::initializer_list<int> rows) {
    table_->clearSelection();
    for (int row : rows)
      table_->selectionModel()->select(table_->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void Click(const char* button) { view_->findChild<QPushButton*>(button)->click(); }
  // Declared before the view, which is built on a reference to it: members are destroyed in
  // reverse order, so the view goes first.
  std::unique_ptr<CMUnitCostSettingOtherViewModel> model_;
  std::unique_ptr<CMUnitCostSettingOtherView> view_;
  QTableView* table_ = nullptr;
};

TEST_F(OtherCostView, ShowsTheRowsUnderItsColumnTitlesWithItsButtons) {
  EXPECT_EQ(view_->objectName(), "CMUnitCostSettingOtherView");
  EXPECT_EQ(model_->label, "Other");
  QStringList headers;
  // The currency in the price title comes from the configured EUR, not from a fixed text.
  for (int c = 0; c < 3; ++c) headers << table_->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers.join('|').toStdString(), "Item|Price (EUR)|Added up");
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no");
  EXPECT_EQ(view_->findChild<QPushButton*>("addButton")->text(), "Add...");
  EXPECT_EQ(view_->findChild<QPushButton*>("editButton")->text(), "Edit...");
  EXPECT_EQ(view_->findChild<QPushButton*>("removeButton")->text(), "Delete");
  GrabWidget(view_.get(), "CMUnitCostSettingOtherView");
}

TEST_F(OtherCostView, AddAndEditGoThroughTheSheetAndOnlyItsOkChangesTheRows) {
  Click("addButton");
  CMUnitCostSettingOtherAddWindow* sheet = view_->currentController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle(), "Add Other Cost");
  sheet->findChild<QLineEdit*>("itemName")->setText("Mount");
  sheet->findChild<QLineEdit*>("unitCost")->setText("2");
  sheet->findChild<QPushButton*>("okButton")->click();
  // The view lets go of the sheet once it has ended, so the old pointer must not be used again and
  // has to be fetched anew for the edit.
  EXPECT_EQ(view_->currentController(), nullptr);
  // The typed "2" shows as 2.000, and "yes" is the add-up choice a new row starts with.
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no Mount:2.000:yes");
  EXPECT_TRUE(model_->isChange());

  // The add above set the flag. Cleared here, it shows whether Cancel alone leaves the tab
  // unchanged.
  model_->setIsChange(false);
  Select({1});
  Click("editButton");
  sheet = view_->currentController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLineEdit*>("itemName")->text(), "Trim");
  sheet->findChild<QLineEdit*>("itemName")->setText("Renamed");
  sheet->findChild<QPushButton*>("cancelButton")->click();
  EXPECT_EQ(Shown(), "Binding:1.500:yes Trim:2.700:yes Wash:3.900:no Mount:2.000:yes");
  EXPECT_FALSE(model_->isChange());
}

TEST_F(OtherCostView, ACostTypedInPlaceAndThePopUpsChoiceReachTheRowsInTheTablesOrder) {
  table_->sortByColumn(0, Qt::DescendingOrder);  // Wash, Trim, Binding
  EXPECT_EQ(Shown(), "Wash:3.900:no Trim:2.700:yes Binding:1.500:yes");
  table_->edit(table_->model()->index(0, 1));  // Wash, the content's last row
  // An editor opened in place is a child of the table's viewport, not of the view's own controls.
  // It exists only while the cell is being edited.
  auto* editor = table_->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("12.5");
  // Ends the edit the way leaving the field would, which hands the text to the model.
  view_->endEditing();
  EXPECT_EQ(Shown(), "Wash:12.500:no Trim:2.700:yes Binding:1.500:yes");

  table_->edit(table_->model()->index(2, 2));  // Binding, the content's first row
  auto* popUp = table_->viewport()->findChild<QComboBox*>("recodeTypePopUp");
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->currentText(), "yes");
  popUp->setCurrentIndex(1);
  // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the test has
  // to send it itself.
  emit popUp->activated(1);
  view_->endEditing();
  EXPECT_EQ(Shown(), "Wash:12.500:no Trim:2.700:yes Binding:1.500:no");
  const auto& rows = model_->content();
  // Table row 0 was Wash, content row 2, and table row 2 was Binding, content row 0. Had the
  // table's rows been used as content indexes, the two marks would be swapped.
  EXPECT_TRUE(rows[2].editedPrice() && !rows[2].editedAddUp());
  EXPECT_TRUE(rows[0].editedAddUp() && !rows[0].editedPrice());
  EXPECT_TRUE(model_->isChange());
}

TEST_F(OtherCostView, DeleteRemovesEverySelectedRow) {
  // Two rows that are not adjacent: removing the first shifts the other, so the rows cannot simply
  // be deleted by their old numbers from the top.
  Select({0, 2});
  Click("removeButton");
  EXPECT_EQ(Shown(), "Trim:2.700:yes");
  EXPECT_TRUE(model_->isChange());
}

}  // namespace
}  // namespace zarvet::test
