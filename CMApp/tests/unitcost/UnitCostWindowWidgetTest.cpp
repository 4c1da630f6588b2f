// The unit-cost window's widgets offscreen over the fake core: names and texts, a value typed
// into a cell and confirmed by OK alone, Esc and the close box through the discard question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "CMUnitCostSettingMediaAddWindow.h"
#include "CMUnitCostSettingTabView.h"
#include "CMUnitCostSettingWindowController.h"
#include "CMUnitCostSettingWindow.h"
#include "UnitCostWindowTree.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Runs the real dialog offscreen, finds its buttons and fields by object name and drives them with
// clicks and keys, so the path from widget to controller to core is covered. Costs are scripted
// first, then Show builds and opens the dialog for the named printers. The results are read from
// the dialog's finished signal, the recorded alerts and the core's write calls. After an action
// the tests process events, so that queued work is done before they look.
class UnitCostWindowWidget : public UnitCostWindowTree {
 protected:
  std::unique_ptr<CMUnitCostSettingWindow> Show(std::initializer_list<const char*> names) {
    QVariantList printers;
    for (const char* name : names)
      printers << QVariantMap{{"PrinterId", QString("ID-") + name}, {"PrinterName", QString(name)}};
    auto window = std::make_unique<CMUnitCostSettingWindow>(facade, alerts, files, config, printers);
    // open returns at once, unlike exec, so the test can go on working with the visible dialog.
    window->open();
    QApplication::processEvents();
    return window;
  }
  static QTableView* Table(CMUnitCostSettingWindow& window, int tab) { return window.tabViewAt(tab)->tableView(); }
  // The cell's editor, opened; null for none.
  static QLineEdit* OpenEditor(QTableView* table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    QApplication::processEvents();
    // The search takes the first line edit below the table, so it relies on no other editor being
    // open there.
    return table->findChild<QLineEdit*>();
  }
  // Opens the cell's editor and types `text`, without Return.
  static void Type(QTableView* table, int row, int column, const QString& text) {
    auto* editor = OpenEditor(table, row, column);
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(editor, nullptr);
    // The text is only in the editor now. It reaches the model when the editing ends.
    editor->setText(text);
  }
};

TEST_F(UnitCostWindowWidget, NamesTabLabelsColumnTitlesAndExportForTwoPrinters) {
  // Both printers have the ink K and it fills a single row. That is why the button that applies a
  // value to all inks is expected to be disabled below.
  Ink("ID-A", "K", 100, 5000);
  Ink("ID-B", "K", 100, 5000);
  auto window = Show({"A", "B"});
  EXPECT_EQ(window->objectName(), "CMUnitCostSettingWindow");
  EXPECT_EQ(window->windowTitle(), "Unit costs: A B") << "no blank after the last name";
  QTabWidget* tabs = window->findChild<QTabWidget*>("unitCostTabView");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Ink");
  EXPECT_EQ(tabs->tabText(1), "Paper");
  EXPECT_EQ(tabs->tabText(2), "Other");
  const char* views[] = {"CMUnitCostSettingInkView", "CMUnitCostSettingMediaView", "CMUnitCostSettingOtherView"};
  for (int tab = 0; tab < 3; ++tab) EXPECT_EQ(tabs->widget(tab)->objectName(), views[tab]);
  QHeaderView* header = Table(*window, 0)->horizontalHeader();
  QStringList titles;
  for (int column = 0; column < header->count(); ++column)
    titles << header->model()->headerData(column, Qt::Horizontal).toString();
  // The unit and currency in the titles come from the display settings scripted in the set-up, ml
  // being part of the expected text.
  EXPECT_EQ(titles, (QStringList{"Colour", "Tank size (ml)", "Price (EUR)"}));
  EXPECT_FALSE(window->findChild<QPushButton*>("exportButton")->isEnabled());
  for (const char* name : {"printerInfoButton", "importButton", "unitCostCopyButton", "cancelButton", "okButton"})
    EXPECT_TRUE(window->findChild<QPushButton*>(name)->isEnabled()) << name;
  EXPECT_FALSE(window->findChild<QPushButton*>("applyAllInkButton")->isEnabled()) << "one ink row";
  GrabWidget(window.get(), "UnitCostSettingWindow");
}

TEST_F(UnitCostWindowWidget, APriceTypedIntoItsCellIsCommittedByOkWithoutReturn) {
  Ink("ID-A", "K", 100, 5000);
  auto window = Show({"A"});
  int pauses = 0;
  // The first function holds the timer and the second releases it, so the counter shows whether
  // the two calls balance: 1 while the window is open and 0 after OK.
  window->controller().setTimerPause([&] { ++pauses; }, [&] { --pauses; });
  EXPECT_EQ(pauses, 1) << "held from the moment the opener hands the pause over";
  QSignalSpy finished(window.get(), &QDialog::finished);
  Type(Table(*window, 0), 0, 2, "12.5");
  // click does not move the focus, so the cell's editor is still open when OK runs. OK has to end
  // the editing itself, or 12.5 would never be written.
  window->findChild<QPushButton*>("okButton")->click();
  QApplication::processEvents();
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 1);
  const std::vector<std::string> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  // The price is written in thousandths, so 12.5 arrives as 12500.
  EXPECT_NE(writes[0].find(",12500,"), std::string::npos) << writes[0];
  EXPECT_EQ(facade.Count("clean up"), 1);
  // The dialog object still exists here, so the release came with closing it and not with its
  // destruction.
  EXPECT_EQ(pauses, 0);
}

TEST_F(UnitCostWindowWidget, ACellRefusesWhatItsValueCannotHoldAsItIsTyped) {
  const struct {
    const char* what;
    int column;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"a price keeps digits and one mark", 2, "1a2.5x.7", "12.57"},
      {"a tank size keeps digits only", 1, "3.5l0", "350"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    auto window = Show({"A"});
    auto* editor = OpenEditor(Table(*window, 0), 0, c.column);
    ASSERT_NE(editor, nullptr);
    // The editor opens with the stored value, which must go so that only the typed keys are
    // compared.
    editor->clear();
    // Keys are sent one by one so that each passes the editor's input check, which setText would
    // bypass. From 1a2.5x.7 the letters and the second point are dropped, leaving 12.57; from
    // 3.5l0 the point and the letter go, leaving 350.
    QTest::keyClicks(editor, c.typed);
    EXPECT_EQ(editor->text().toStdString(), c.kept);
  }
}

TEST_F(UnitCostWindowWidget, EscAndTheCloseBoxAskBeforeDiscardingATypedValue) {
  for (bool viaEsc : {true, false}) {
    SCOPED_TRACE(viaEsc ? "Esc" : "close box");
    Restart();
    Ink("ID-A", "K", 100, 5000);
    auto window = Show({"A"});
    QSignalSpy finished(window.get(), &QDialog::finished);
    Type(Table(*window, 0), 0, 1, "300");
    // Ends the editing so that 300 is in the working copy and counts as a change before the window
    // is asked to close.
    window->endEditing();
    QApplication::processEvents();
    // The answers are used in order: the first close is refused with 1001, the second agrees to
    // discard with 1000.
    alerts.answers = {1001, 1000};
    auto close = [&] {
      if (viaEsc) {
        // The key goes straight to the dialog, so the result does not depend on which child has
        // the focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &esc);
      } else {
        window->close();
      }
      QApplication::processEvents();
    };
    close();
    EXPECT_EQ(finished.size(), 0) << "the question's Cancel keeps the window";
    EXPECT_TRUE(window->isVisible());
    // Refusing the question must leave the typed tank size in the table, not fall back to the
    // stored 100.
    EXPECT_EQ(Table(*window, 0)->model()->index(0, 1).data().toString(), "300");
    close();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 0);
    // The second close asks again; the first answer is not remembered.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"CMInformationalAlertOkCancel: IDS_MSG_CM021",
                                                 "CMInformationalAlertOkCancel: IDS_MSG_CM021"}));
    EXPECT_TRUE(Writes().empty());
  }
}


TEST_F(UnitCostWindowWidget, TheMediaTabsAddOpensTheSheetOverTheWindowAndItsOkAddsTheTypedRow) {
  Paper("ID-A", kA4, "plain", 5000);
  auto window = Show({"A"});
  QTableView* papers = Table(*window, 1);
  ASSERT_EQ(papers->model()->rowCount(), 1);
  window->tabViewAt(1)->findChild<QPushButton*>("addButton")->click();
  QApplication::processEvents();
  // Searching from the window also shows that the sheet is its child, which window modality needs
  // in order to block the right window.
  auto* sheet = window->findChild<CMUnitCostSettingMediaAddWindow*>("CMUnitCostSettingMediaAddWindow");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  for (const auto& [field, text] : {std::pair{"widthField", "300"}, std::pair{"lengthField", "400"},
                                    std::pair{"numberOfPapersField", "1"}, std::pair{"unitCostField", "2.5"}}) {
    auto* edit = sheet->findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    // A field may open with a preset value, and keys typed without clearing would be added to it.
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  sheet->findChild<QPushButton*>("okButton")->click();
  QApplication::processEvents();
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(papers->model()->rowCount(), 2);
  EXPECT_TRUE(window->controller().mediaViewController().model().isChange());
  // The tab must let go of the sheet's controller once the sheet is done, so that none is current
  // after OK.
  EXPECT_EQ(window->controller().mediaViewController().currentController(), nullptr);
}

}  // namespace
}  // namespace zarvet::test
