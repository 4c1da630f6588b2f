// The specified unit-cost window over the fake core: its rows in the facade's order with the
// facade's price texts, sorting, the copied text and its texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <string>

#include "CMSpecifiedUnitCostWindow.h"
#include "UnitCostRecords.h"
#include "UnitCostSheetTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// The fixture scripts the costs into the fake, and the tests read them back from the window's
// table. Tests that expect rows call PriceEverything() before they build the window. Prices are
// given in thousandths: 1234500 is shown as 1234.500 with the configured mark and grouping, and
// 500 as 0.500.
class SpecifiedUnitCostWindow : public UnitCostSheetTree {
 protected:
  // Two priced inks, one priced paper and two other costs (the second not added up) for every
  // printer; an unpriced ink is not listed.
  void PriceEverything() {
    fake_.ScriptUnitCosts(0);
    for (const auto& ink : {InkRecord("MBK", 700, 1234500), InkRecord("B", 350, 2000), InkRecord("Y", 100, 0, "", false)})
      fake_.AddCostInk(&ink);
    // The size is in thousandths of a millimetre, so 210 x 297 mm is 210000 by 297000; the price
    // 2500 shows as 2.500.
    const tagPRINTER_PAPER_t paper = PaperRecord("iso_a4_210x297mm", "plain", 210000, 297000, 100, 2500);
    fake_.AddCostPaper(&paper);
    // Gives the paper type "plain" the readable name that the item column is expected to show.
    fake_.AddCapsPaper(false, "plain", "Plain paper");
    // The last argument is the added-up flag: "1" shows as "yes" in the fourth column and "0" as
    // an empty text.
    for (const auto& etc : {EtcRecord(NamesRecord({{0, "Binding"}, {1, "Binding"}}), 500, "1"),
                            EtcRecord(NamesRecord({{0, "Archive"}, {1, "Archive"}}), 700, "0")})
      fake_.AddCostEtc(&etc);
  }
  // The column's texts top to bottom, "|" between them.
  static std::string Column(const QTableView& table, int column) {
    // Reads through the table's own model, so the result follows the current sort order. Empty
    // cells are kept: "yes|yes|yes|yes|" stands for five rows, the last one empty.
    QStringList texts;
    for (int row = 0; row < table.model()->rowCount(); ++row)
      texts << table.model()->index(row, column).data().toString();
    return texts.join('|').toStdString();
  }
  const QVariantMap printer_{{"PrinterId", "PRN-1"}, {"PrinterName", "Studio"}};
};

TEST_F(SpecifiedUnitCostWindow, RowsComeInkPaperOtherUntilAHeaderIsClickedWithThePriceAsTheFacadeShowsIt) {
  // Mark and grouping are scripted before the window is built, and are the reverse of the English
  // ones, so a text formatted without these settings would not match.
  fake_.Text("CC_GetDecimalpointMarkIF", ",");
  fake_.Text("CC_GetSeparatorIF", ".");
  PriceEverything();
  CMSpecifiedUnitCostWindow window(facade, config, printer_);
  auto* table = window.findChild<QTableView*>("unitCostTableView");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Column(*table, 0), "Matte Black|Blue|Plain paper|Binding|Archive");
  // Grouping "." and mark ",": the facade's text stays; replacing its points by the mark would
  // make it 1,234,500.
  EXPECT_EQ(Column(*table, 2), "1.234,500|2,000|2,500|0,500|0,700");
  // The bar at the end belongs to the fifth row, Archive, whose cost is not added up and whose
  // cell is therefore empty.
  EXPECT_EQ(Column(*table, 3), "yes|yes|yes|yes|");

  table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);  // as a header click does
  // Ascending order goes by the item text across all kinds, so Archive moves from last to first
  // and the ink, paper, other grouping is gone.
  EXPECT_EQ(Column(*table, 0), "Archive|Binding|Blue|Matte Black|Plain paper");
}

TEST_F(SpecifiedUnitCostWindow, TitleAndColumnsUseTheirTextsThePrinterNameAndTheCurrency) {
  PriceEverything();
  // The printer name itself contains "%s". It must land in the title unchanged, which shows that
  // an inserted name is not searched for placeholders again.
  CMSpecifiedUnitCostWindow window(facade, config, {{"PrinterId", "PRN-1"}, {"PrinterName", "50%s Studio"}});
  EXPECT_EQ(window.objectName(), "CMSpecifiedUnitCostWindow");
  EXPECT_EQ(window.windowTitle(), "Unit costs of 50%s Studio");
  auto* table = window.findChild<QTableView*>("unitCostTableView");
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << table->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"Item", "Details", "Price (EUR)", "Added up"}));
  EXPECT_EQ(window.findChild<QLabel*>("descriptionLabel")->text(), "Set unit costs:");
  EXPECT_EQ(window.findChild<QPushButton*>("closeButton")->text(), "Close");
  // Building the window and reading its texts may query this printer's costs just once.
  EXPECT_EQ(fake_.CallsOf("GetPrinterCostIF(PRN-1").size(), 1u);
  window.show();
  GrabWidget(&window, "CMSpecifiedUnitCostWindow");
}

// Nothing is priced here, yet the window must still build its table and model, with zero rows.
TEST_F(SpecifiedUnitCostWindow, ANonePricedPrinterShowsNoRows) {
  CMSpecifiedUnitCostWindow window(facade, config, printer_);
  EXPECT_EQ(window.findChild<QTableView*>("unitCostTableView")->model()->rowCount(), 0);
}

TEST_F(SpecifiedUnitCostWindow, CopyTextIsOneTabSeparatedLinePerRowWithoutATrailingLineFeed) {
  // Tabs stand between the four texts, so each line has three, even around empty texts: "i", "",
  // "c", "" gives "i\t\tc\t". Line feeds stand only between rows, and equal rows are not merged.
  const CMSpecifiedUnitCostRow one{"i1", "d1", "c1", "a1"}, two{"i2", "d2", "c2", "a2"};
  const struct {
    const char* what;
    QList<CMSpecifiedUnitCostRow> rows;
    const char* text;
  } cases[] = {
      {"two rows", {one, two}, "i1\td1\tc1\ta1\ni2\td2\tc2\ta2"},
      {"two equal rows", {one, one}, "i1\td1\tc1\ta1\ni1\td1\tc1\ta1"},
      {"an empty text keeps its tabs", {{"i", "", "c", ""}}, "i\t\tc\t"},
      {"no row", {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMSpecifiedUnitCostWindowController::copyText(c.rows).toStdString(), c.text) << c.what;
}

TEST_F(SpecifiedUnitCostWindow, CopyTakesTheSelectedRowsInTheTablesOrder) {
  PriceEverything();
  CMSpecifiedUnitCostWindow window(facade, config, printer_);
  auto* table = window.findChild<QTableView*>("unitCostTableView");
  auto* copy = window.findChild<QAction*>("copyAction");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_TRUE(table->actions().contains(copy)) << "also in the table's context menu";

  // The old clipboard text tells two outcomes apart: a copy without a selection must replace it
  // with an empty text, while a copy that did nothing would leave "stale".
  QGuiApplication::clipboard()->setText("stale");
  copy->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "no selection";

  table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);  // Plain paper, Matte Black, ...
  auto* selection = table->selectionModel();
  // Selected bottom row first: the text still follows the table's order.
  selection->select(table->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Select without a clear flag adds to the selection, so both rows stay selected. The Rows flag
  // widens the single index to the whole row.
  selection->select(table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  copy->trigger();
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
  // Asserted, because the next lines index both entries. Two lines also confirm that no line feed
  // follows the last row.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Plain paper\t")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Matte Black\t")) << lines[1].toStdString();
  // Four parts mean that all columns were copied, though only an index of the first column was
  // used to select.
  EXPECT_EQ(lines[1].split('\t').size(), 4);
}

}  // namespace
}  // namespace zarvet::test
