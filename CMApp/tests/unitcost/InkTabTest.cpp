// The ink tab over the fake core: its rows (the unset marker), typed values handed to the merged
// rows, the change state, the error question's limit rows, Apply-all and the first unpriced row;
// and the row object's own rules.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "UnitCostWindowTree.h"

namespace zarvet::test {
namespace {

// Feeds the ink tab's controller directly, with no widgets, and checks what its arranged rows then
// report. A test stores ink costs first, then opens the tab with OpenInk(), as the rows are
// collected on opening. Type() stands in for the end of a cell edit and lets queued work finish,
// so the rows can be read straight after it. Tests that need a second set of costs call Restart()
// and open the tab again.
class InkTab : public UnitCostWindowTree {
 protected:
  CMUnitCostSettingInkViewController& OpenInk() { return Open(Printers({"A"})).inkViewController(); }
  static int Col(CMUnitCostSettingInkViewController& ink, const char* id) { return ink.tableModel().columnOf(id); }
  void Type(CMUnitCostSettingInkViewController& ink, int row, const char* column, const QString& text) {
    ink.textShouldEndEditing(row, Col(ink, column), text);
    QCoreApplication::processEvents();
  }
};

TEST_F(InkTab, AnUnsetPriceShowsTheMarkerAndStaysUnsetWhenEmptied) {
  // The price -1 stands for none; other prices are in thousandths, so 5000 is shown as "5.000".
  Ink("ID-A", "K", 100, -1);
  CMUnitCostSettingInkViewController& ink = OpenInk();
  ASSERT_EQ(ink.arrangedCount(), 1);
  EXPECT_EQ(ink.arrangedRow(0).unitCost(), "Not set");
  EXPECT_FALSE(ink.arrangedRow(0).fix());
  Type(ink, 0, "unitCost", "");
  EXPECT_EQ(ink.arrangedRow(0).unitCost(), "Not set");
  EXPECT_FALSE(ink.arrangedRow(0).fix());
  QString message;
  // A price that was never set is no error, even after an empty edit. The row pointer may be null
  // when only the answer is wanted.
  EXPECT_FALSE(ink.isErrorInk(nullptr, &message)) << message.toStdString();
}

TEST_F(InkTab, RetypingTheShownValueLeavesTheTabUnchangedAndANewOneChangesIt) {
  struct Case {
    const char* column;
    const char* text;
    bool changed;
  };
  // The first two cases type exactly what the cell already shows, and that must not raise the
  // question about saving.
  const Case cases[] = {{"capacity", "100", false}, {"unitCost", "5.000", false},
                        {"capacity", "120", true},  {"unitCost", "6", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    // Starts each case afresh, so that neither the cost stored nor the change flag set by the case
    // before carries over.
    Restart();
    Ink("ID-A", "K", 100, 5000);
    CMUnitCostSettingInkViewController& ink = OpenInk();
    Type(ink, 0, c.column, c.text);
    EXPECT_EQ(ink.model().isChange(), c.changed);
  }
}

TEST_F(InkTab, TheErrorQuestionNamesTheLimitRowOfTheFirstFaultyCellOrAsksForTheMissingValue) {
  struct Case {
    const char* column;
    const char* text;
    int limitRow;  // -1: a missing value
  };
  // limitRow picks the limits quoted in the message: 0 for capacity, 1 for unit price. An emptied
  // price is a fault here because the row had one, unlike the row that never did.
  const Case cases[] = {{"capacity", "20000", 0}, {"unitCost", "99999999", 1}, {"capacity", "", -1},
                        {"unitCost", "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " '" + c.text + "'");
    Restart();
    Ink("ID-A", "C", 100, 4000);
    Ink("ID-A", "K", 100, 5000);
    CMUnitCostSettingInkViewController& ink = OpenInk();
    Type(ink, 1, c.column, c.text);
    // No row has this number, so the check for 1 shows that the call really wrote the position.
    // Only row 1 is edited, and row 0 stays valid.
    int row = -7;
    QString message;
    ASSERT_TRUE(ink.isErrorInk(&row, &message));
    EXPECT_EQ(row, 1);
    if (c.limitRow < 0) {
      EXPECT_EQ(message, "ID_CHECK_NECESSARY_ERR");
    } else {
      QString item, low, high;
      facade.GetLimitedDatas(c.limitRow, &item, &low, &high);
      EXPECT_EQ(message, "Enter " + item + " from " + low + " to " + high + ".");
    }
  }
}

TEST_F(InkTab, ApplyAllIsOffForOneRowAndCopiesTheSelectedRowsCapacityAndPriceToTheOthers) {
  Ink("ID-A", "K", 100, 5000);
  {
    CMUnitCostSettingInkViewController& ink = OpenInk();
    EXPECT_FALSE(ink.canApplyAll());
  }
  Restart();
  Ink("ID-A", "C", 100, 4000);
  Ink("ID-A", "K", 350, 5000);
  // This row starts without a price, so the loop below also shows that applying to all gives a
  // price to an unset row.
  Ink("ID-A", "Y", 100, -1);
  CMUnitCostSettingInkViewController& ink = OpenInk();
  ASSERT_TRUE(ink.canApplyAll());
  ASSERT_EQ(ink.arrangedCount(), 3);
  ASSERT_EQ(ink.arrangedRow(1).colorID(), "K");
  ink.selectRow(1);
  ink.applyAllInk();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ink.arrangedRow(row).capacity(), "350");
    EXPECT_EQ(ink.arrangedRow(row).unitCost(), "5.000");
  }
  EXPECT_TRUE(ink.model().isChange());
}

TEST_F(InkTab, TheFirstUnpricedRowIsFoundByItsArrangedPosition) {
  Ink("ID-A", "C", 100, 4000);
  Ink("ID-A", "K", 100, 5000);
  {
    CMUnitCostSettingInkViewController& ink = OpenInk();
    EXPECT_EQ(ink.findUnsettingInkCostSettingData(), -1);
  }
  // The first part, with both rows priced, gives -1 for none found; now C is the unpriced one and
  // stands first.
  Restart();
  Ink("ID-A", "C", 100, -1);
  Ink("ID-A", "K", 100, 5000);
  Ink("ID-A", "Y", 100, 3000);
  CMUnitCostSettingInkViewController& ink = OpenInk();
  EXPECT_EQ(ink.findUnsettingInkCostSettingData(), 0);
  // The column sorts by its shown text, where digits come before letters, so the unset row moves
  // from position 0 to 2 and the search must follow it.
  ink.sortDescriptorsDidChange(Col(ink, "unitCost"), Qt::AscendingOrder);  // "3.000", "5.000", "Not set"
  EXPECT_EQ(ink.findUnsettingInkCostSettingData(), 2);
}

TEST_F(InkTab, RowObjectRules) {
  CMUnitCostSettingInkModel row;
  EXPECT_TRUE(row.isModified()) << "the capacity's assignment at creation";
  EXPECT_TRUE(row.isEditableCapacity);
  EXPECT_TRUE(row.isEditableUnitCost);
  std::vector<std::string> heard;
  // The listener is attached after creation, so the notices heard start with the clearing on the
  // next line.
  row.setListener([&](const char* key) { heard.push_back(key); });
  row.clearModified();
  row.setCapacity(QString());
  EXPECT_TRUE(row.isModified()) << "marked even for the same text";
  row.setCapacity("100");
  row.setUnitCost("5.000");
  row.setUnitCost("5.000");
  // The first notice comes from clearing the mark, the second from the empty capacity setting it
  // again with no "capacity" notice, as the text was the same. "100" then reports only the
  // capacity, the mark being set already, while the unit cost is reported on both calls, even for
  // an equal text.
  EXPECT_EQ(heard, (std::vector<std::string>{"isModified", "isModified", "capacity", "unitCost", "unitCost"}));
  EXPECT_EQ(row.unitCost(), "Not set") << "no price yet";
  // This flag decides what unitCost() returns: while it is false the marker is shown, whatever
  // text was set.
  row.setFix(true);
  row.setUnitCost("5.000");
  EXPECT_EQ(row.unitCost(), "5.000");
}

}  // namespace
}  // namespace zarvet::test
