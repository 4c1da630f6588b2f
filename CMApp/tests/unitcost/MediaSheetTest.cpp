// The media add and edit sheet over the fake core (widths and lengths in millimetres): sizes and
// their fields, the value checks and the cutting of surplus decimals, the media choice in add and
// edit mode, the printer refresh and its notification, and the dialog's Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "CMNotifier.h"
#include "CMUnitCostSettingMediaAddWindow.h"
#include "CMUnitCostSettingMediaAddWindowController.h"
#include "UnitCostWindowTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using Sheet = CMUnitCostSettingMediaAddWindowController;
using SheetModel = CMUnitCostSettingMediaAddWindowModel;

// Drives the add and edit sheet's controller over lists taken from an open unit-cost window,
// mostly without showing a dialog. SetUp() fills the fake core, Lists() opens the window on first
// use, and AddSheet() builds a controller in add mode on that window's lists. The tests then set
// model values, call ok() or printerInfo(), and read back the model, the recorded alerts and the
// code given to the closer. Paper types changed before AddSheet() shape the sheet's start; changed
// afterwards, they show what a refresh brings in.
class MediaSheet : public UnitCostWindowTree {
 protected:
  void SetUp() override {
    UnitCostWindowTree::SetUp();
    facade.paperTypes = QList<CMPaperType>{CMPaperType("plain", "Plain paper"), CMPaperType("photo", "Photo paper")};
    // The edit-mode test counts on exactly one offered roll size: with the row's own size added,
    // its list must hold 2.
    facade.sizeLists["roll"] = {CMPaperSize::paperSizeWithIdentifier("custom_quorix_8in", "RollPaper")};
    facade.sizeLists["rollOnFile"] = {};
    // The second size comes out with a width of 0, which the cut-size test needs to see the width
    // field stay open.
    facade.sizeLists["cut"] = {CMPaperSize::paperSizeWithIdentifier(kA4, "CutPaper"),
                               CMPaperSize::paperSizeWithIdentifier("no_such_size", "CutPaper")};
    facade.sizeLists["cutOnFile"] = {};
  }
  CMUnitCostSettingMediaModel& Lists() {
    // A window that is already open is kept, so the table test can build its six sheets over one
    // window.
    if (!window_) Open(Printers({"A"}));
    return window_->model().paperModel().getMediaModel();
  }
  std::unique_ptr<Sheet> AddSheet() {
    // Has to run before the return statement: it may open the window that the arguments below
    // reach through window_, and C++ does not fix the order in which arguments are evaluated.
    CMUnitCostSettingMediaModel& lists = Lists();
    return std::make_unique<Sheet>(lists, Sheet::kAddMode, window_->model().paperModel().createPaperUnitPrice(), facade,
                                   alerts, config);
  }
  // Sets the texts on the model rather than typing them, so that a value such as "Not set" reaches
  // the checks in ok() without passing through the dialog's fields.
  static void Fill(SheetModel& m, const char* width, const char* length, const char* count, const char* price) {
    m.setPaperSizeWidth(width);
    m.setPaperSizeHeight(length);
    m.setNumberOfPapers(count);
    m.setUnitCost(price);
  }
};

TEST_F(MediaSheet, AKnownCutSizeFillsAndLocksItsFieldsAndAWidthOfZeroLeavesTheWidthOpen) {
  std::unique_ptr<Sheet> sheet = AddSheet();
  SheetModel& m = sheet->model();
  EXPECT_TRUE(m.isGeneralSelected());
  EXPECT_TRUE(m.isEnablePaperSizeWidth());
  m.setIsCutPaperSelected(true);
  ASSERT_TRUE(m.selectedCutPaperSize());
  EXPECT_EQ(m.selectedCutPaperSize()->identifier(), kA4);
  // A named size fills both fields with three decimals: A4 gives 210.000 by 297.000. Since the
  // size dictates them, the fields are locked.
  EXPECT_EQ(m.paperSizeWidth(), "210.000");
  EXPECT_EQ(m.paperSizeHeight(), "297.000");
  EXPECT_FALSE(m.isEnablePaperSizeWidth());
  EXPECT_FALSE(m.isEnablePaperSizeHeight());
  EXPECT_TRUE(m.isEnablePaperSize());
  EXPECT_FALSE(m.isEnableRolePaperSize());
  m.setSelectedCutPaperSize(m.paperSizeList()[1]);
  EXPECT_TRUE(m.isEnablePaperSizeWidth()) << "a size of width 0";
}

TEST_F(MediaSheet, TheChecksStopAtTheFirstErrorAndCutSurplusDecimalsAfterOneAlert) {
  struct Case {
    const char* name;
    const char *width, *length, *count, *price;
    std::vector<std::string> shown;
    int code;  // -1: the sheet stays open
    const char *widthAfter, *lengthAfter;
  };
  // Surplus decimals are cut, not rounded: 12.34567 becomes 12.345, where rounding would give
  // 12.346, and the sheet still closes with 1. Two such fields raise one alert between them. In
  // the second case all four values are doubtful, yet only the width is reported and nothing is
  // altered. The text "Not set" counts as a missing value, just like an empty count, while "-1" is
  // read as a number and fails the range check.
  const Case cases[] = {
      {"a width with surplus decimals", "12.34567", "20", "1", "5", {"CMAlert: Cut from decimal 4."}, 1, "12.345", "20"},
      {"a width error hides the later ones", "1", "1", "0", "-5",
       {"CMAlert: Enter Paper width (mm) from 10.000 to 1,524.000."}, -1, "1", "1"},
      {"two fields with surplus decimals", "12.34567", "20.12345", "1", "5", {"CMAlert: Cut from decimal 4."}, 1,
       "12.345", "20.123"},
      {"the unset marker as price", "20", "20", "1", "Not set", {"CMAlert: ID_CHECK_NECESSARY_ERR"}, -1, "20", "20"},
      {"an untouched unset price", "20", "20", "1", "-1", {"CMAlert: Enter Price (EUR) from 0 to 9,999,999.999."}, -1,
       "20", "20"},
      {"a missing count", "20", "20", "", "5", {"CMAlert: ID_CHECK_NECESSARY_ERR"}, -1, "20", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder outlives the loop's sheets; without clearing, a case would also see the alerts
    // of the cases before it.
    alerts.shown.clear();
    std::unique_ptr<Sheet> sheet = AddSheet();
    std::vector<int> closed;
    // Recording the codes in a list shows both that a failed check never calls the closer and that
    // a successful ok() calls it just once.
    sheet->setCloser([&](int code) { closed.push_back(code); });
    Fill(sheet->model(), c.width, c.length, c.count, c.price);
    sheet->ok();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(closed, c.code < 0 ? std::vector<int>{} : std::vector<int>{c.code});
    EXPECT_EQ(sheet->model().paperSizeWidth(), c.widthAfter);
    EXPECT_EQ(sheet->model().paperSizeHeight(), c.lengthAfter);
    if (c.code == 1) {
      EXPECT_EQ(sheet->paperUnitPrice().width(), c.widthAfter) << "committed to the row";
    }
  }
}

TEST_F(MediaSheet, AnEmptyMediaListLeavesNoMediaChoiceInAddMode) {
  // Must precede AddSheet(), which creates the new row as well as the sheet: with no types on
  // offer the row gets no media type, so the sheet falls back to the free media name.
  facade.paperTypes = QList<CMPaperType>{};
  std::unique_ptr<Sheet> sheet = AddSheet();
  EXPECT_FALSE(sheet->model().isEnableMedia());
  EXPECT_FALSE(sheet->model().isEnableOtherMedia());
  EXPECT_TRUE(sheet->model().isOtherMedia()) << "a row without a media type";
  EXPECT_TRUE(sheet->model().isEnableOtherMediaID());
}

TEST_F(MediaSheet, EditModeLocksTheMediaChoiceAndKeepsARollSizeNoPrinterOffers) {
  CMUnitCostSettingMediaModel& lists = Lists();
  // Neither the media type nor the roll size of this row is among the lists set up above, so the
  // sheet has to carry both over from the row.
  CMPaperUnitPrice row;
  row.setId(4);
  row.setPaperType(CMPaperType::initWithOtherPaperSizeName("Canvas"));
  row.setPaperSize(CMPaperSize::paperSizeWithIdentifier("no_longer_offered", "RollPaper"));
  row.setWidth("300.000");
  row.setLength("1000.000");
  row.setCountPerUnit("1");
  row.setPriceValue("20");
  Sheet sheet(lists, Sheet::kEditMode, row, facade, alerts, config);
  SheetModel& m = sheet.model();
  EXPECT_FALSE(m.isEnableMedia());
  EXPECT_FALSE(m.isEnableOtherMedia());
  EXPECT_FALSE(m.isEnableOtherMediaID());
  EXPECT_TRUE(m.isOtherMedia());
  EXPECT_EQ(m.otherMediaID(), "Canvas");
  // One size is offered and the row's own is appended, which makes 2 with the row's size last.
  // Without the addition the sheet could not show the size being edited.
  ASSERT_EQ(m.rolePaperSizeList().size(), 2);
  EXPECT_EQ(m.rolePaperSizeList().last().identifier(), "no_longer_offered");
  ASSERT_TRUE(m.selectedRolePaperSize());
  EXPECT_EQ(m.selectedRolePaperSize()->identifier(), "no_longer_offered");
  EXPECT_TRUE(m.isRollPaperSelected());
  EXPECT_EQ(m.paperSizeWidth(), "300.000") << "the row's own values win";
  EXPECT_EQ(m.okButtonTitle(), "IDS_CM093");
}

TEST_F(MediaSheet, AFailedPrinterRefreshKeepsTheListsAndPostsNothing) {
  std::unique_ptr<Sheet> sheet = AddSheet();
  sheet->setPrinterInfoUpdater([](const QList<CMPrinter>&) { return -1; });
  QSignalSpy posted(CMNotifier::shared(), &CMNotifier::notified);
  // Gives the fake core a list of one type, so a reload after the failure would show as 1 entry
  // instead of the 2 kept.
  facade.paperTypes = QList<CMPaperType>{CMPaperType("matte", "Matte")};
  sheet->printerInfo();
  EXPECT_EQ(Shown(), std::vector<std::string>{"CMAlert: IDS_MSG_CM001"});
  EXPECT_EQ(sheet->model().mediaList().size(), 2);
  EXPECT_EQ(posted.size(), 0);
}

TEST_F(MediaSheet, ARefreshKeepsAStillOfferedMediaTypeAndTheNotificationRebuildsTheInkTab) {
  Ink("ID-A", "K", 100, 5000);
  std::unique_ptr<Sheet> sheet = AddSheet();
  // Picks a type that will not be first after the refresh; a lost choice would then show up as
  // "matte", the fallback.
  sheet->model().setSelectedPaperType(CMPaperType("photo", "Photo paper"));
  sheet->setPrinterInfoUpdater([](const QList<CMPrinter>&) { return 0; });
  QSignalSpy inkRebuilt(&window_->inkViewController(), &CMUnitCostSettingViewController::rowsReloaded);
  facade.paperTypes = QList<CMPaperType>{CMPaperType("matte", "Matte"), CMPaperType("photo", "Photo paper")};
  // Taken after the window and sheet have done their own collecting, so the difference of 1
  // belongs to the refresh alone.
  const int collected = facade.nameListCollections;
  sheet->printerInfo();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(facade.nameListCollections, collected + 1);
  ASSERT_TRUE(sheet->model().selectedPaperType());
  EXPECT_EQ(sheet->model().selectedPaperType()->identifier(), "photo");
  EXPECT_EQ(inkRebuilt.size(), 1);
  facade.paperTypes = QList<CMPaperType>{CMPaperType("matte", "Matte")};
  sheet->printerInfo();
  EXPECT_EQ(sheet->model().selectedPaperType()->identifier(), "matte") << "the first entry once it is gone";
}

TEST_F(MediaSheet, ItsFieldsRefuseWhatTheirValuesCannotHoldAsTheyAreTyped) {
  // Refused characters are dropped one by one and typing goes on: "2x97.5.1" loses the x and the
  // second point and leaves 297.51. The count takes no point at all, so 2.5 becomes 25, and a
  // comma is not accepted as a decimal sign, so "0,5a.25" ends as 05.25.
  const struct {
    const char* field;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"widthField", "2x97.5.1", "297.51"},
      {"lengthField", "1e3", "13"},
      {"numberOfPapersField", "2.5", "25"},
      {"unitCostField", "0,5a.25", "05.25"},
  };
  auto sheet = AddSheet();
  // The general size keeps the width and length fields open; a locked field would take no keys.
  sheet->model().setIsGeneralSelected(true);
  CMUnitCostSettingMediaAddWindow shown(*sheet, nullptr);
  shown.open();
  QApplication::processEvents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto* field = shown.findChild<QLineEdit*>(c.field);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEnabled());
    // Starts from an empty field, as text already there would mix with the typed characters.
    field->clear();
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text().toStdString(), c.kept);
  }
}

TEST_F(MediaSheet, EscAndCancelEndTheDialogWithZeroAndLeaveTheRow) {
  Paper("ID-A", kA4, "plain", 5000);
  Open(Printers({"A"}));
  CMUnitCostSettingMediaViewController& media = window_->mediaViewController();
  CMUnitCostSettingMediaAddWindow* shown = nullptr;
  // Stands in for the window's own way of showing the sheet, and so must also pass the dialog's
  // end code to sheetDidEnd(), which releases the controller. open() returns at once, unlike
  // exec(), so the test can go on while the dialog is up.
  media.setSheetOpener([&](Sheet& sheet) {
    shown = new CMUnitCostSettingMediaAddWindow(sheet, nullptr);
    QObject::connect(shown, &QDialog::finished, [&media](int code) { media.sheetDidEnd(code); });
    shown->open();
  });
  media.selectRow(0);
  media.editUnitCost();
  ASSERT_NE(shown, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(shown->objectName(), "CMUnitCostSettingMediaAddWindow");
  EXPECT_FALSE(shown->findChild<QComboBox*>("mediaList")->isEnabled()) << "edit mode";
  // A pending change that must be lost: after Esc the row still has A4's length of 297.000.
  media.currentController()->model().setPaperSizeHeight("999");
  GrabWidget(shown, "UnitCostSettingMediaAddWindow");
  QSignalSpy finished(shown, &QDialog::finished);
  // QDialog answers Escape with reject(), which ends the dialog with code 0.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(shown, &esc);
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 0);
  EXPECT_EQ(media.currentController(), nullptr);
  EXPECT_EQ(media.arrangedRow(0).length(), "297.000");
  EXPECT_FALSE(media.model().isChange());
  // The dialog was created without a parent, so the test owns it.
  delete shown;
}

}  // namespace
}  // namespace zarvet::test
