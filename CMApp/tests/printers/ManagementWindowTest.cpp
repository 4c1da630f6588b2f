// The printer management window offscreen over the recording facade: its names, columns and
// rows, the sheets' results as the table shows them, the buttons, edits through a sorted table,
// Cancel and the close paths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include "CMAddPrinterWindow.h"
#include "CMAddPrinterWindowController.h"
#include "CMAdvancedSettingsPrinterWindow.h"
#include "CMAdvancedSettingsPrinterWindowController.h"
#include "CMLocalizedString.h"
#include "CMPrinterManagementWindow.h"
#include "CMPrinterManagementWindowController.h"
#include "CMPrinterTable.h"
#include "CMProgressWindow.h"
#include "CMSelectPrinterWindow.h"
#include "CMSelectPrinterWindowController.h"
#include "CMUnregisterPrinterWindow.h"
#include "CMUnregisterPrinterWindowController.h"
#include "CMValueTransformer.h"
#include "FakePrinterFacade.h"
#include "KitFakes.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Expected texts are looked up by key, so the tests do not depend on the wording or the language.
QString T(const char* key) { return CMLocalizedString(key); }

// The address ends in the id's last character: A1 gets 10.1.0.1. Ids should therefore end in a
// digit.
QVariant Imported3(const QString& id) {
  return QVariantMap{{"printerID", id}, {"printerName", "I " + id}, {"serialNumber", "S" + id},
                     {"connection", "10.1.0." + id.right(1)}, {"connectIF", "ipv4"}};
}

// One window with fakes of its own. The window is declared last and so destroyed first, while the
// facade, alerts and file dialogs it was given still exist.
struct Shown {
  FakePrinterFacade facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  std::unique_ptr<CMPrinterManagementWindow> window;
  // The rows go into the facade before the window is built, so that it opens with them. Waiting
  // for exposure matters to the tests that send keys or check visibility.
  explicit Shown(const QVariantList& rows) {
    CMRegisterValueTransformers();
    facade.manageInfos = rows;
    window = std::make_unique<CMPrinterManagementWindow>(facade, alerts, files);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  CMPrinterManagementWindowController* Logic() const { return window->controller(); }
  CMPrinterTable* Table() const { return window->printerListTableView(); }
  // Takes display rows, after sorting. The controller's rows() keeps the source order, so the two
  // indexes agree only while the table is unsorted.
  QString Cell(int row, int column) const { return Table()->model()->index(row, column).data().toString(); }
  QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
  void SelectDisplayRows(const QList<int>& rows) const { Table()->selectDisplayRows(rows); }
};

// Add printer, a search over the fake, `ticked` display rows ticked, then Add (or Cancel).
void AddThroughTheSheet(Shown& shown, const QList<QVariantMap>& found, const QList<int>& ticked, bool add = true) {
  // Has to be set before the search button is clicked, since the fake copies the results when a
  // search starts.
  shown.facade.searchResults = found;
  shown.Button("addPrinterButton")->click();
  auto* sheet = qobject_cast<CMAddPrinterWindow*>(shown.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QPushButton*>("searchButton")->click();
  // qWaitFor keeps the event loop running, so what the search thread reports can reach the sheet.
  // The limit is 5000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->controller()->isSearching(); }, 5000));
  QAbstractItemModel* rows = sheet->printerListTableView()->model();
  ASSERT_EQ(rows->rowCount(), found.size());
  // Ticks through the model's check state in column 0. The rows are display rows of the sheet's
  // list, in the order of `found` here.
  for (int row : ticked) rows->setData(rows->index(row, 0), Qt::Checked, Qt::CheckStateRole);
  sheet->findChild<QPushButton*>(add ? "addButton" : "cancelButton")->click();
  // The click alone does not mean the sheet is done; it has ended once the window has no current
  // sheet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.window->currentSheet() == nullptr; }, 5000));
}

// A printer as the search lists it.
QVariantMap Found(const QString& name, const QString& address) {
  // The device name differs from the printer name on purpose, so a test can see which of the two
  // an added row carries.
  return QVariantMap{{"printerName", name}, {"deviceName", "model as searched"}, {"serialNumber", "S-" + name},
                     {"connection", address}, {"portType", 1}, {"connectIF", "ipv4"}, {"selected", false}};
}

// Walks one search through the add sheet with a different lookup answer for each ticked printer,
// then compares the new table rows with those answers. A second window ends its sheet by Cancel.
TEST(ManagementWindow, ShowsItsColumnsAndRowsByNameAndTheAddedPrintersAsTheSheetGaveThem) {
  Shown shown({Row("AA", "10.0.0.1")});
  EXPECT_EQ(shown.window->objectName(), "CMPrinterManagementWindow");
  EXPECT_EQ(shown.window->windowTitle(), T("IDD_PRINT_MANAGER_CAPTION"));
  QStringList titles;
  for (int c = 0; c < shown.Table()->model()->columnCount(); ++c)
    titles << shown.Table()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{T("IDS_CM006"), T("IDS_CM100"), T("IDS_CM101"), T("IDS_CM102")}));
  EXPECT_EQ(shown.Cell(0, 0), "P AA");
  EXPECT_EQ(shown.Cell(0, 2), T("IDS_CM106"));

  // What the add sheet's lookups answer for each ticked printer, and the memo that gives.
  const QString threePart = T("IDS_MSG_CM056") + T("IDS_MSG_CM060") + T("IDS_MSG_CM061");
  // The memo stays empty only when both results are 0 and an address came back. A single failure
  // of any kind, such as result 2 with a usable address, gives the same three-part memo.
  const struct {
    const char *name, *address;
    FakePrinterFacade::Device lookup;
    QString memo;
  } cases[] = {
      {"Found", "10.0.0.2", {"00:1B:A9:00:00:02", 0, 0}, ""},
      {"No address", "10.0.0.3", {"00:1B:A9:00:00:03", 2, 0}, threePart},
      {"No services", "10.0.0.4", {"00:1B:A9:00:00:04", 0, 1}, threePart},
      {"No id", "10.0.0.5", {"", 0, 0}, threePart},
  };
  // The unticked printer takes display row 0, so the cases sit in rows 1 to 4 and a mix-up of list
  // positions would show.
  QList<QVariantMap> found{Found("Left out", "10.0.0.9")};
  QList<int> ticked;
  for (const auto& c : cases) {
    shown.facade.devices[c.address] = c.lookup;
    // Read before the append, the size is the index the printer is about to get: 1 for the first
    // case, 4 for the last.
    ticked << found.size();
    found << Found(c.name, c.address);
  }
  AddThroughTheSheet(shown, found, ticked);
  // One row from the start plus the four ticked printers makes 5.
  ASSERT_EQ(shown.Table()->model()->rowCount(), 1 + int(std::size(cases)));
  EXPECT_EQ(shown.facade.Count("getDeviceInfo 1 10.0.0.9"), 0) << "an unticked printer is not looked up";
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Row 0 is the printer that was there before, so case i is found at 1 + i.
    const QVariantMap added = shown.Logic()->rows()[1 + i];
    EXPECT_EQ(shown.Cell(1 + i, 0), cases[i].name);
    EXPECT_EQ(shown.Cell(1 + i, 1), cases[i].address);
    EXPECT_EQ(shown.Cell(1 + i, 3), cases[i].memo);
    // For the last case this is an empty id: a printer whose lookup gives no address is added all
    // the same.
    EXPECT_EQ(added.value("printerID").toString(), cases[i].lookup.mac);
    // The sheet replaces the searched device name with the printer name.
    EXPECT_EQ(added.value("deviceName").toString(), cases[i].name);
    EXPECT_TRUE(added.value("passwordOK").toBool());
    EXPECT_EQ(added.value("password").toString(), "");
    EXPECT_EQ(added.value("state").toInt(), 1);
  }
  EXPECT_TRUE(shown.Logic()->dataChanged());
  GrabWidget(shown.window.get(), "PrinterManagementWindow");

  // A sheet ended without Add (a printer ticked all the same) adds nothing and changes nothing.
  Shown untouched({Row("AA", "10.0.0.1")});
  // Display row 0 is the only printer found. It is ticked, and then the sheet's Cancel is clicked
  // instead of Add.
  AddThroughTheSheet(untouched, {Found("Ticked", "10.0.0.2")}, {0}, false);
  EXPECT_EQ(untouched.Table()->model()->rowCount(), 1);
  EXPECT_EQ(untouched.facade.Count("addPrinterManageData"), 0);
  EXPECT_FALSE(untouched.Logic()->dataChanged());
}

// Two cases of the remove button: a row added in this session goes without a question, while an
// unregistered row opens the sheet, where keeping it leaves the row itself alone.
TEST(ManagementWindow, UnregisterRemovesAnAddedRowAtOnceAndKeepingAnUnregisteredRowOnlyMarksAChange) {
  Shown shown({Row("AA", "10.0.0.1"), With(With(Row("BB", "10.0.0.2"), "entryCancel", true), "state", 3)});
  // Hands the row straight to the logic in place of a search. The table then holds AA, BB and NEW,
  // so NEW is display row 2.
  shown.Logic()->addSheetEnded({Row("NEW", "10.0.0.9")});
  shown.SelectDisplayRows({2});
  shown.Button("removeButton")->click();
  EXPECT_EQ(shown.window->currentSheet(), nullptr) << "no sheet for a row added since opening";
  EXPECT_EQ(shown.Table()->model()->rowCount(), 2);
  // The removed row is noted for deletion even though it was not in the list when the window
  // opened.
  EXPECT_EQ(shown.Logic()->deletePrinters(), QStringList{"NEW"});

  Shown kept({Row("AA", "10.0.0.1"), With(With(Row("BB", "10.0.0.2"), "entryCancel", true), "state", 3)});
  // An unregistered printer's name is shown behind a localized prefix, while the row's own name
  // stays "P BB".
  EXPECT_EQ(kept.Cell(1, 0), T("IDS_CM111") + "P BB");
  kept.SelectDisplayRows({1});
  kept.Button("removeButton")->click();
  auto* sheet = qobject_cast<CMUnregisterPrinterWindow*>(kept.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  // With this box ticked, Execute keeps the printer in the list.
  sheet->findChild<QCheckBox*>("keepPrinterListButton")->setChecked(true);
  sheet->findChild<QPushButton*>("executeButton")->click();
  EXPECT_EQ(kept.Cell(1, 0), T("IDS_CM111") + "P BB");
  EXPECT_EQ(kept.Logic()->rows()[1].value("state").toInt(), 3);
  EXPECT_TRUE(kept.Logic()->deletePrinters().isEmpty());
  // No modify call reaches the facade and state stays 3, yet the window counts as changed.
  EXPECT_EQ(kept.facade.Count("modify BB"), 0);
  EXPECT_TRUE(kept.Logic()->dataChanged());
}

TEST(ManagementWindow, TheUnregisterSheetEndedAnyWayButExecuteChangesNothing) {
  // Escape, the Cancel button and closing the sheet. Each way gets a new window, so nothing
  // carries over from the one before.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Shown shown({Row("AA", "10.0.0.1")});
    shown.SelectDisplayRows({0});
    shown.Button("removeButton")->click();
    auto* sheet = qobject_cast<CMUnregisterPrinterWindow*>(shown.window->currentSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), "CMUnregisterPrinterWindow");
    if (way == 0) QTest::keyClick(sheet, Qt::Key_Escape);
    if (way == 1) sheet->findChild<QPushButton*>("cancelButton")->click();
    if (way == 2) sheet->close();
    EXPECT_EQ(shown.Table()->model()->rowCount(), 1);
    EXPECT_FALSE(shown.Logic()->dataChanged());
    EXPECT_TRUE(shown.Logic()->deletePrinters().isEmpty());
  }
}

// Removing needs exactly one selected row, registered or not. Advanced settings needs one row that
// is still registered.
TEST(ManagementWindow, AnUnregisteredRowDisablesAdvancedSettingsOnlyAndTwoRowsDisableBoth) {
  Shown shown({Row("AA", "10.0.0.1"), With(Row("BB", "10.0.0.2"), "entryCancel", true)});
  shown.SelectDisplayRows({1});
  EXPECT_TRUE(shown.Button("removeButton")->isEnabled());
  EXPECT_FALSE(shown.Button("settingButton")->isEnabled());
  shown.SelectDisplayRows({0});
  EXPECT_TRUE(shown.Button("settingButton")->isEnabled());
  shown.SelectDisplayRows({0, 1});
  EXPECT_FALSE(shown.Button("removeButton")->isEnabled());
  EXPECT_FALSE(shown.Button("settingButton")->isEnabled());
}

TEST(ManagementWindow, AdvancedSettingsOfASortedTableChangeTheRowShownNotTheOneAtThatSourceIndex) {
  Shown shown({Row("AA", "10.0.0.1"), Row("BB", "10.0.0.2"), Row("CC", "10.0.0.3")});
  // Descending order shows CC, BB, AA: display row 0 is source row 2. Using the display row as a
  // source index would open and change AA instead.
  shown.Table()->sortByColumn(0, Qt::DescendingOrder);
  ASSERT_EQ(shown.Cell(0, 0), "P CC");
  shown.SelectDisplayRows({0});
  shown.Button("settingButton")->click();
  auto* sheet = qobject_cast<CMAdvancedSettingsPrinterWindow*>(shown.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* name = sheet->findChild<QLineEdit*>("printerNameTextField");
  EXPECT_EQ(name->text(), "P CC");
  name->setText("Renamed CC");
  sheet->findChild<QPushButton*>("registerButton")->click();
  EXPECT_EQ(shown.Logic()->rows()[2].value("printerName"), "Renamed CC");
  // An edited row gets state 2, where a row added by the sheet has state 1.
  EXPECT_EQ(shown.Logic()->rows()[2].value("state").toInt(), 2);
  EXPECT_EQ(shown.Logic()->rows()[0].value("printerName"), "P AA");
  EXPECT_EQ(shown.facade.Count("modify CC"), 1);
}

// The field takes 255 characters: from 253, the x and y fit and the z is dropped.
TEST(ManagementWindow, TheAdvancedSettingsNameFieldStopsAtTheLongestNameAPrinterRecordKeeps) {
  Shown shown({Row("AA", "10.0.0.1")});
  shown.SelectDisplayRows({0});
  shown.Button("settingButton")->click();
  auto* sheet = qobject_cast<CMAdvancedSettingsPrinterWindow*>(shown.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* name = sheet->findChild<QLineEdit*>("printerNameTextField");
  name->setText(QString(253, 'n'));
  // Puts the cursor behind the last character without selecting, so the typed keys are appended.
  name->end(false);
  QTest::keyClicks(name, "xyz");
  EXPECT_EQ(name->text(), QString(253, 'n') + "xy");
}

// The fake's check blocks until a cancel arrives, and the cancel comes from a timer on the GUI
// thread. The test therefore passes only if the check runs on another thread while the GUI keeps
// handling events.
TEST(ManagementWindow, ThePasswordTestsCancelReachesTheCoreSaysCancellingAndTheCutShortTestShowsNothing) {
  Shown shown({Row("AA", "10.0.0.1")});
  shown.facade.passwordWaitsForCancel = true;
  shown.facade.passwordAnswer = 3;  // a check cut short
  shown.SelectDisplayRows({0});
  shown.Button("settingButton")->click();
  auto* sheet = qobject_cast<CMAdvancedSettingsPrinterWindow*>(shown.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  sheet->findChild<QLineEdit*>("passwordTextField")->setText("typed secret");
  // The user's Cancel in the progress window, once it shows.
  struct {
    // The flags and the count start with values the checks below reject, so the test fails if the
    // timer never finds the progress window.
    QString text, textAfter;
    bool enabled = false, enabledAfter = true;
    int cancelsBefore = -1;
  } seen;
  QTimer user;
  user.setInterval(10);
  // Polls every 10 ms from inside the test button's click, since the progress window exists only
  // while that click is being handled.
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* progress = sheet->findChild<CMProgressWindow*>();
    if (!progress || !progress->isVisible()) return;
    // Stopped before the grab and the click, so that events handled there cannot run this a second
    // time.
    user.stop();
    auto* cancel = progress->findChild<QPushButton*>("cancelButton");
    auto* text = progress->findChild<QLabel*>("progressDescription");
    seen.text = text->text();
    seen.enabled = cancel->isEnabled() && cancel->isVisible();
    // Taken just before the click: 0 here and 1 at the end show that the cancel came from this
    // button.
    seen.cancelsBefore = shown.facade.Count("progressDidCancel");
    GrabWidget(progress, "PasswordTestProgress");
    cancel->click();
    seen.textAfter = text->text();
    seen.enabledAfter = cancel->isEnabled();
  });
  user.start();
  // Returns when the check is over, so what the timer saw can be compared right below. The timer
  // has to be running by now.
  sheet->findChild<QPushButton*>("authenticationTestButton")->click();
  EXPECT_EQ(seen.text, T("IDS_CM177"));
  EXPECT_TRUE(seen.enabled);
  EXPECT_EQ(seen.cancelsBefore, 0);
  EXPECT_EQ(shown.facade.Count("progressDidCancel"), 1);
  EXPECT_EQ(seen.textAfter, T("ID_PROGRESS_CANCEL"));
  EXPECT_FALSE(seen.enabledAfter) << "one cancel a check";
  EXPECT_EQ(shown.alerts.shown, QStringList()) << "a cut-short check says nothing";
  // The row came in with passwordOK true, and the cancelled check must not clear it.
  EXPECT_TRUE(sheet->controller()->passwordOK()) << "and leaves the row's confirmation";
  EXPECT_EQ(shown.window->currentSheet(), sheet);
  EXPECT_TRUE(sheet->isVisible());
}

TEST(ManagementWindow, CancelRereadsAListAnotherUserChangedAndEscAfterAnExportEndsWithZero) {
  Shown shown({Row("AA", "10.0.0.1")});
  // The comparison's answer of 1 stands for a list changed elsewhere. Cancel then clears the
  // core's printers and imports them again, with the facade's language and a null folder.
  shown.facade.compAnswer = 1;
  shown.Button("cancelButton")->click();
  EXPECT_EQ(shown.facade.Count("ClearPrinterIF"), 1);
  EXPECT_EQ(shown.facade.Count("PrinterImportIF en null"), 1);
  EXPECT_FALSE(shown.window->isVisible());
  // Here the window ends with 1, against 0 in the two cases below.
  EXPECT_EQ(shown.window->result(), 1);

  // Escape and the window's own close, each in a new window after a successful export.
  for (int way = 0; way < 2; ++way) {
    Shown exported({Row("AA", "10.0.0.1")});
    // The path the fake file dialog hands back; the export then gets the facade's default answer
    // of 1.
    exported.files.path = "/tmp/out.xml";
    exported.Button("exportButton")->click();
    ASSERT_TRUE(exported.Logic()->fixed());
    if (way == 0) QTest::keyClick(exported.window.get(), Qt::Key_Escape);
    if (way == 1) exported.window->close();
    EXPECT_FALSE(exported.window->isVisible()) << way;
    EXPECT_EQ(exported.window->result(), 0) << way;
  }
}

// Three endings of the import selection: Add with nothing ticked, Add with one row ticked, and
// Escape. The tables start empty, so a row found afterwards came from the import.
TEST(ManagementWindow, TheImportSelectionHandsBackTheTickedRowsAndDropsTheOthersFromTheImportList) {
  Shown shown({});
  shown.files.path = "/tmp/list.xml";
  shown.facade.imported = {Imported3("A1"), Imported3("A2"), Imported3("A3")};
  shown.Button("importButton")->click();
  auto* sheet = qobject_cast<CMSelectPrinterWindow*>(shown.window->currentSheet());
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->findChild<QPushButton*>("addButton")->isEnabled());
  GrabWidget(sheet, "SelectPrinterWindow");
  // The button is disabled with nothing ticked, so a click would do nothing and the logic is
  // called directly. It drops the three printers one by one, in list order.
  sheet->controller()->addPrinter();  // the logic's Add with no row ticked
  EXPECT_EQ(shown.facade.Calls().filter("DeleteImportPrinterIF"),
            (QStringList{"DeleteImportPrinterIF A1", "DeleteImportPrinterIF A2", "DeleteImportPrinterIF A3"}));
  EXPECT_EQ(shown.Table()->model()->rowCount(), 0);

  Shown ticked({});
  ticked.files.path = "/tmp/list.xml";
  ticked.facade.imported = {Imported3("A1"), Imported3("A2")};
  ticked.Button("importButton")->click();
  auto* second = qobject_cast<CMSelectPrinterWindow*>(ticked.window->currentSheet());
  ASSERT_NE(second, nullptr);
  QAbstractItemModel* model = second->printerListTable()->model();
  // Ticks the second row, A2. A1 is then the one dropped from the import list, and A2 the one row
  // in the table.
  model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(second->findChild<QPushButton*>("addButton")->isEnabled());
  second->findChild<QPushButton*>("addButton")->click();
  EXPECT_EQ(ticked.facade.Calls().filter("DeleteImportPrinterIF"), QStringList{"DeleteImportPrinterIF A1"});
  ASSERT_EQ(ticked.Table()->model()->rowCount(), 1);
  EXPECT_EQ(ticked.Logic()->rows()[0].value("printerID"), "A2");

  Shown cancelled({});
  cancelled.files.path = "/tmp/list.xml";
  cancelled.facade.imported = {Imported3("A1"), Imported3("A2")};
  cancelled.Button("importButton")->click();
  auto* third = qobject_cast<CMSelectPrinterWindow*>(cancelled.window->currentSheet());
  ASSERT_NE(third, nullptr);
  QTest::keyClick(third, Qt::Key_Escape);
  // Cancelling makes a single call with a null id in place of one call for each printer.
  EXPECT_EQ(cancelled.facade.Calls().filter("DeleteImportPrinterIF"), QStringList{"DeleteImportPrinterIF null"});
  EXPECT_EQ(cancelled.Table()->model()->rowCount(), 0);
}

}  // namespace
}  // namespace zarvet::test
