// The media tab over the fake core: typed values handed to the merged paper rows and the change
// state, the missing-value question, the sheet's size lists, add, edit and delete through the
// sheet's hooks, the first unpriced row and a new row's defaults.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "CMUnitCostSettingMediaAddWindowController.h"
#include "UnitCostWindowTree.h"

namespace zarvet::test {
namespace {

// Edits the media tab through its view controller and checks the result in two places: the
// arranged rows that the table shows and the merged paper rows held by the manager. A test stores
// its papers in the fake core first and then opens the window, so that the tab finds them. Type()
// ends an edit at an arranged position, while RowOfId() looks up the same row in the manager by
// its id, because positions change with sorting and deleting. The model's isChange() tells whether
// the tab counts as edited.
class MediaTab : public UnitCostWindowTree {
 protected:
  CMUnitCostSettingMediaViewController& OpenMedia() { return Open(Printers({"A"})).mediaViewController(); }
  static int Col(CMUnitCostSettingMediaViewController& media, const char* id) {
    return media.tableModel().columnOf(id);
  }
  // Hands the text straight to the controller as a finished cell edit, without an editor widget.
  // Events are then processed so that work queued by the edit is done before the caller checks
  // anything.
  void Type(CMUnitCostSettingMediaViewController& media, int row, const char* column, const QString& text) {
    media.textShouldEndEditing(row, Col(media, column), text);
    QCoreApplication::processEvents();
  }
  // The text handed to the merged rows by the last in-place edit, as the row now holds it.
  const tagPAPER_COSTSETTING_FOR_DISP_t& RowOfId(int64_t id) {
    for (const auto& row : manager_->PaperDispRows())
      if (row.listID == id) return row;
    // The function returns a reference, so a failed lookup needs a row that outlives the call.
    // ADD_FAILURE is used because gtest's ASSERT macros work only in functions returning void.
    static const tagPAPER_COSTSETTING_FOR_DISP_t none{};
    ADD_FAILURE() << "no row " << id;
    return none;
  }
};

TEST_F(MediaTab, EmptyingAPriceKeepsAnUnsetOneUnsetAndClearsASetOne) {
  Paper("ID-A", kA4, "plain", 5000);
  UnpricedPaper("ID-A", "matte");
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  ASSERT_EQ(media.arrangedCount(), 2);
  // The ids are noted before the edits, so that the later lookups do not depend on the row order.
  const int64_t priced = media.arrangedRow(0).id(), unset = media.arrangedRow(1).id();
  ASSERT_EQ(media.arrangedRow(1).getPrice(), "Not set");
  Type(media, 1, "priceValue", "");
  EXPECT_FALSE(RowOfId(unset).editedPrice) << "the marker was handed on: nothing changed";
  EXPECT_EQ(media.arrangedRow(1).getPrice(), "Not set");
  // This row had a price, so the empty text is a real change: it is handed on as an edited, empty
  // price. The unpriced row above went back to its marker instead.
  Type(media, 0, "priceValue", "");
  EXPECT_TRUE(RowOfId(priced).editedPrice);
  EXPECT_EQ(RowOfId(priced).price.str(), "");
  EXPECT_TRUE(media.model().isChange());
}

TEST_F(MediaTab, TheSameWidthAgainIsHandedOnButLeavesTheTabUnchanged) {
  Paper("ID-A", kA4, "plain", 5000);
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  const QString width = media.arrangedRow(0).width();
  // Two separate states are involved: editedWidth says that a value was handed on, isChange() that
  // a value differs. The same width sets only the first; the length going from A4's 297 to 300
  // sets the second.
  Type(media, 0, "width", width);
  EXPECT_TRUE(RowOfId(media.arrangedRow(0).id()).editedWidth);
  EXPECT_FALSE(media.model().isChange());
  Type(media, 0, "length", "300");
  EXPECT_TRUE(media.model().isChange());
}

TEST_F(MediaTab, AnEmptiedEditedCellAsksForTheMissingValue) {
  Paper("ID-A", kA4, "plain", 5000);
  Paper("ID-A", kA3, "plain", 6000);
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  // The second row is emptied, so that the reported position 1 can be mistaken neither for the
  // first row nor for the starting value of -1.
  Type(media, 1, "countPerUnit", "");
  int row = -1;
  QString message;
  ASSERT_TRUE(media.isErrorMedia(&row, &message));
  EXPECT_EQ(message, "ID_CHECK_NECESSARY_ERR");
  EXPECT_EQ(row, 1);
}

TEST_F(MediaTab, TheRollListHoldsRollGeneralAndKindlessSizesOnceEachSortedAndNeverUserDefined) {
  const CMPaperSize roll8 = CMPaperSize::paperSizeWithIdentifier("custom_quorix_8in", "RollPaper");
  const CMPaperSize unknownRoll = CMPaperSize::paperSizeWithIdentifier("no_such_roll", "RollPaper");
  const CMPaperSize kindless = CMPaperSize::paperSizeWithIdentifier("no_such_size", "Sheet");
  const CMPaperSize a4 = CMPaperSize::paperSizeWithIdentifier(kA4, "CutPaper");
  const CMPaperSize user = CMPaperSize::paperSizeWithIdentifier("UserDefinitionSize", "");
  const CMPaperSize onFile = CMPaperSize::paperSizeWithIdentifier("custom_quorix_8in", "CutPaper");
  // Of these six, the user-defined size and the A4 cut size must go. The remaining four come out
  // sorted by identifier, from "custom_quorix_8in" to "no_such_size", although they are given in
  // another order.
  facade.sizeLists["roll"] = {unknownRoll, user, kindless, roll8, CMPaperSize::generalPaperSize(), a4};
  // Repeats the identifier of roll8 under the kind "CutPaper", yet the roll list must hold that
  // identifier once.
  facade.sizeLists["rollOnFile"] = {onFile};
  // The roll size and the user-defined size are left out here, while the kindless size belongs to
  // both lists.
  facade.sizeLists["cut"] = {a4, roll8, user, kindless};
  facade.sizeLists["cutOnFile"] = {};
  CMUnitCostSettingMediaModel& sizes = OpenMedia().model().getMediaModel();
  QStringList rolls, cuts;
  for (const CMPaperSize& size : sizes.rollPaperSizes()) rolls << size.identifier();
  for (const CMPaperSize& size : sizes.cutPaperSizes()) cuts << size.identifier();
  EXPECT_EQ(rolls, (QStringList{"custom_quorix_8in", "general-purpose", "no_such_roll", "no_such_size"}));
  EXPECT_EQ(cuts, (QStringList{kA4, "no_such_size"}));
  // Both lists were read above, so a collection per list would have given 2.
  EXPECT_EQ(facade.nameListCollections, 1) << "collected once";
  // The size on file is the one offered (the paper-size table gives it its kind, not the text).
  const QList<CMPaperSize> offered = sizes.rollPaperSizes();
  EXPECT_EQ(offered[0].name(), onFile.name());
  EXPECT_EQ(facade.nameListCollections, 1);
}

TEST_F(MediaTab, EditNeedsExactlyOneSelectedRowAndOnlyASheetEndingWithOneApplies) {
  Paper("ID-A", kA4, "plain", 5000);
  Paper("ID-A", kA3, "plain", 6000);
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  int opened = 0;
  // Only counts the openings, so no dialog appears and the test itself ends the sheet through
  // sheetDidEnd().
  media.setSheetOpener([&](CMUnitCostSettingMediaAddWindowController&) { ++opened; });
  // Tries no selected row first and then two; neither may open a sheet, so the counter is still 0
  // afterwards.
  media.selectionModel().clearSelection();
  media.editUnitCost();
  media.selectionModel().select(media.unitCostArrayController().index(0, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  media.selectionModel().select(media.unitCostArrayController().index(1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  media.editUnitCost();
  EXPECT_EQ(opened, 0);
  media.selectRow(1);
  media.editUnitCost();
  ASSERT_EQ(opened, 1);
  ASSERT_NE(media.currentController(), nullptr);
  EXPECT_EQ(media.currentController()->mode(), CMUnitCostSettingMediaAddWindowController::kEditMode);
  EXPECT_EQ(media.currentController()->paperUnitPrice().id(), media.arrangedRow(1).id());
  // A copy, since the sheet's end may change the manager's rows.
  const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t> before = manager_->PaperDispRows();
  media.sheetDidEnd(0);
  EXPECT_EQ(media.currentController(), nullptr);
  EXPECT_EQ(manager_->PaperDispRows().size(), before.size());
  EXPECT_FALSE(media.model().isChange());
  media.addUnitCost();
  ASSERT_EQ(opened, 2);
  // Code 1 applies the sheet even though nothing was typed into it. The new row comes last in the
  // manager's rows but may be arranged elsewhere, so its position is looked up by id before it is
  // compared with the selection.
  media.sheetDidEnd(1);
  ASSERT_EQ(manager_->PaperDispRows().size(), before.size() + 1) << "the new row was added";
  EXPECT_EQ(media.selectedRows(), QList<int>{media.arrangedRowOfId(manager_->PaperDispRows().back().listID)})
      << "and selected";
  EXPECT_TRUE(media.model().isChange());
}

TEST_F(MediaTab, DeletingThreeOfFiveRowsKeepsTheOthersIds) {
  // Five different sizes, so that the papers appear as five separate rows.
  const char* sizes[] = {kA4, kA3, "iso_a5_148x210mm", "na_letter_8.5x11in", "iso_a2_420x594mm"};
  for (const char* size : sizes) Paper("ID-A", size, "plain", 5000);
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  ASSERT_EQ(media.arrangedCount(), 5);
  const int64_t kept[] = {media.arrangedRow(1).id(), media.arrangedRow(3).id()};
  media.selectionModel().clearSelection();
  // Every other row is chosen because each removal shifts the rows after it. Removing by the old
  // positions in ascending order would go wrong at once: with row 0 gone, position 2 holds the
  // former row 3, which has to stay.
  for (int row : {0, 2, 4})
    media.selectionModel().select(media.unitCostArrayController().index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  media.deleteUnitCost();
  ASSERT_EQ(media.arrangedCount(), 2);
  EXPECT_EQ(media.arrangedRow(0).id(), kept[0]);
  EXPECT_EQ(media.arrangedRow(1).id(), kept[1]);
  EXPECT_TRUE(media.model().isChange());
}

TEST_F(MediaTab, TheFirstUnpricedRowIsGivenByItsArrangedPositionNotItsId) {
  Paper("ID-A", kA4, "plain", 5000);
  {
    // The block keeps this reference from being used after Restart(), when a second window is
    // opened.
    CMUnitCostSettingMediaViewController& media = OpenMedia();
    EXPECT_EQ(media.findUnsettingPaperCostSettingData(), -1);
  }
  Restart();
  Paper("ID-A", kA4, "plain", 5000);
  Paper("ID-A", kA3, "plain", 6000);
  UnpricedPaper("ID-A", "matte");
  CMUnitCostSettingMediaViewController& media = OpenMedia();
  // The unpriced paper is the third of three rows, hence 2. Sorted by media type, "matte" comes
  // before "plain" and the same row is found at 0.
  EXPECT_EQ(media.findUnsettingPaperCostSettingData(), 2);
  media.sortDescriptorsDidChange(Col(media, "paperType"), Qt::AscendingOrder);  // matte before plain
  EXPECT_EQ(media.findUnsettingPaperCostSettingData(), 0);
  // Shows that the 0 above is a position: the row's id is a different number.
  EXPECT_NE(media.arrangedRow(0).id(), 0);
}

TEST_F(MediaTab, ANewRowWithoutMediaTypesHasTheGeneralSizeAndAnUnpricedRecordPerPrinter) {
  facade.paperTypes = QList<CMPaperType>{};
  Open(Printers({"A", "B"}));
  CMPaperUnitPrice row = window_->model().paperModel().createPaperUnitPrice();
  EXPECT_TRUE(row.paperType().identifier().isEmpty());
  EXPECT_TRUE(row.paperSize().isGeneral());
  // The row carries one record for each of the two printers, keyed by printer id. A cost of -1
  // marks it as unpriced, and the general size's identifier is written into the record as well.
  ASSERT_EQ(row.originalItems.size(), 2u);
  for (const auto& [printer, record] : row.originalItems) {
    SCOPED_TRACE(printer);
    EXPECT_EQ(record.cost, -1);
    EXPECT_STREQ(record.mediaSizeId, "general-purpose");
    EXPECT_STREQ(record.mediaTypeId, "");
  }
  // The window stays open: the next new row takes the type from the facade as it is now, and
  // passes it on to the printer's record.
  facade.paperTypes = QList<CMPaperType>{CMPaperType("plain", "Plain paper")};
  row = window_->model().paperModel().createPaperUnitPrice();
  EXPECT_EQ(row.paperType().identifier(), "plain");
  EXPECT_STREQ(row.originalItems.at("ID-A").mediaTypeId, "plain");
}

}  // namespace
}  // namespace zarvet::test
