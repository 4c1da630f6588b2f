// The add-printer window's and the search options' rules: the address filter, the search
// method, the search's parameters and states, the device lookups of Add, and the stored SNMP
// community (logic over the recording facade, the dialogs offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "CMAddPrinterWindow.h"
#include "CMAddPrinterWindowController.h"
#include "CMLocalizedString.h"
#include "CMPrinterTable.h"
#include "CMUserDefaults.h"
#include "CSearchOptionCtrl.h"
#include "FakePrinterFacade.h"
#include "TestEnvironment.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Writes through the controller's own setter, while StoredCommunity reads the defaults key
// directly, so a check sees what was really stored and not what a window still shows. The value
// stays in the shared defaults after a test, which is why tests that store a name put "" back at
// their end.
void StoreCommunity(const QString& name) { CMAddPrinterWindowController::setCommunityName(name); }
QString StoredCommunity() { return CMUserDefaults::sharedUserDefaults()->stringForKey("SO_SnmpCommunity"); }

TEST(AddPrinterAddress, TextThatDoesNotFitTheMethodIsCutFromItsEndAndNeverPastFortyCharacters) {
  struct Case {
    QString typed;
    int method;
    QString kept;
  } cases[] = {
      {"192.168.0.1a", 1, "192.168.0.1"}, {"fe80::g", 2, "fe80::"},          {"fe80::AbC", 2, "fe80::AbC"},
      {QString(41, '1'), 1, QString(40, '1')}, {QString(41, 'a'), 2, QString(40, 'a')},
      {QString(41, 'x'), 4, QString(40, 'x')}, {QString(41, 'x'), 0, QString(40, 'x')},
      {"printer.local", 4, "printer.local"},
  };
  for (const Case& c : cases) EXPECT_EQ(CMAddPrinterWindowController::FilterAddress(c.typed, c.method), c.kept) << c.method;
}

TEST(AddPrinterMethod, OpensWithBonjourAndOnlyANewMethodEmptiesTheAddress) {
  FakePrinterFacade facade;
  CMAddPrinterWindowController window(facade);
  // The type is 0 until windowDidLoad() has run; loading is what selects method 4.
  EXPECT_EQ(window.printerSearchType(), 0);
  window.windowDidLoad();
  EXPECT_EQ(window.printerSearchType(), 4);
  EXPECT_TRUE(window.addressFieldEnabled());
  window.controlTextDidChange("printer.local");
  // Choosing the method that is already set must not count as a change, or a second click on it
  // would lose the typed address. The move from 4 to 1 below does clear it.
  window.changeSearchType(4);
  EXPECT_EQ(window.ipAddressText(), "printer.local");
  window.changeSearchType(1);
  EXPECT_EQ(window.ipAddressText(), "");
  // Methods 0 and 3 search without an address, so the field is switched off for them.
  for (int method : {0, 3}) {
    window.changeSearchType(method);
    EXPECT_FALSE(window.addressFieldEnabled()) << method;
  }
}

TEST(AddPrinterSearch, SearchHandsTheMethodAddressAndStoredCommunityAndAddWaitsForATickAndTheEnd) {
  StoreCommunity("private-ring");
  FakePrinterFacade facade;
  facade.searchResults = {QVariantMap{{"printerName", "ZX"}, {"connection", "127.0.0.2"}, {"selected", false},
                                      {"portType", 1}, {"connectIF", "ipv4"}},
                          QVariantMap{{"printerName", "ZY"}, {"connection", "127.0.0.3"}, {"selected", false},
                                      {"portType", 1}, {"connectIF", "ipv4"}}};
  CMAddPrinterWindowController window(facade);
  window.windowDidLoad();
  window.changeSearchType(1);
  window.controlTextDidChange("127.0.0.2");
  window.searchPrinter();
  // Method, address and community come from what the test set above; it sets neither the 1 nor the
  // 5 between them, so those are the controller's own values.
  EXPECT_EQ(facade.searchSetting, "(1, \"127.0.0.2\", 1, 5, \"private-ring\")");
  EXPECT_TRUE(window.isSearching());
  EXPECT_FALSE(window.addressFieldEnabled());
  EXPECT_TRUE(window.stopButtonEnabled());
  EXPECT_FALSE(window.cancel()) << "Cancel does nothing while searching";
  // qWaitFor keeps handling events while it polls, for up to 5000 ms, so the search can report its
  // end to the window. The row checks below mean nothing on a running search, hence the ASSERT.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isSearching(); }, 5000));
  ASSERT_EQ(window.rows().size(), 2);
  EXPECT_FALSE(window.isAddEnable());
  // Both rows arrive with "selected" false, so the end of the search alone leaves Add off. One
  // ticked row is enough to turn it on.
  window.selectPrinter(1, true);
  EXPECT_TRUE(window.isAddEnable());
  window.searchPrinter();  // a new search empties the list and turns Add off until its end
  EXPECT_TRUE(window.rows().isEmpty());
  EXPECT_FALSE(window.isAddEnable());
  facade.JoinSearch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isSearching(); }, 5000));
  // Comparing with a list of exactly one path fails in both directions: when another file also
  // holds the name, and when the defaults file does not hold it.
  EXPECT_EQ(FilesHolding("private-ring"), std::vector<std::string>{CMUserDefaults::StorePath().toStdString()})
      << "the community name is kept only in the user defaults";
  StoreCommunity("");
}

TEST(AddPrinterSearch, ASearchThatDoesNotStartLeavesTheWindowIdle) {
  FakePrinterFacade facade;
  // The fake refuses the start, so no end will ever be reported. The controller must not stay in
  // its searching state, where cancel() would keep returning false.
  facade.searchStarts = false;
  CMAddPrinterWindowController window(facade);
  window.windowDidLoad();
  window.searchPrinter();
  EXPECT_FALSE(window.isSearching());
  EXPECT_TRUE(window.addressFieldEnabled());
  EXPECT_TRUE(window.cancel());
}

TEST(AddPrinterAdd, TickedRowsGetTheirLookupResultsWhichStartAsFailedAndArriveInDisplayOrder) {
  FakePrinterFacade facade;
  // The fake leaves the lookup result fields alone, so the values read at the end are the ones the
  // controller put there before the lookups.
  facade.deviceWritesResults = false;
  facade.searchResults = {QVariantMap{{"printerName", "B"}, {"connection", "10.0.0.2"}, {"portType", 1}},
                          QVariantMap{{"printerName", "A"}, {"connection", "10.0.0.1"}, {"portType", 1}},
                          QVariantMap{{"printerName", "C"}, {"connection", "10.0.0.3"}, {"portType", 1}}};
  CMAddPrinterWindowController window(facade);
  window.windowDidLoad();
  window.searchPrinter();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isSearching(); }, 5000));
  // The list gives row numbers in the order they are displayed: row 1 ("A") first, then row 0
  // ("B"), then row 2 ("C"). With rows 0 and 1 ticked, the records must therefore come as A, B,
  // and C is left out.
  window.setDisplayOrder([] { return QList<int>{1, 0, 2}; });
  window.selectPrinter(0, true);
  window.selectPrinter(1, true);
  int closed = -1;
  QObject::connect(&window, &CMAddPrinterWindowController::closeRequested, [&](int code) { closed = code; });
  window.addPrinter();
  // Nothing waits between addPrinter() and this check, so the close request has to be sent before
  // addPrinter() returns.
  EXPECT_EQ(closed, 1);
  const QList<QVariantMap> records = window.selectedPrinterInfos();
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].value("printerName"), "A");
  EXPECT_EQ(records[1].value("printerName"), "B");
  // Both result fields still hold their starting 1, since no lookup wrote to them. A lookup that
  // never answers thus counts as failed and not as a success.
  for (const QVariantMap& record : records) {
    EXPECT_EQ(record.value("resultMacAddr").toInt(), 1);
    EXPECT_EQ(record.value("resultZeph").toInt(), 1);
    EXPECT_EQ(record.value("printerID"), "00:1B:A9:00:00:01");
  }
}

TEST(AddPrinterWindow, EscWhileSearchingKeepsTheWindowAndTheControlsFollowTheSearch) {
  FakePrinterFacade facade;
  // The fake never reports an end, so the window stays in its searching state until the test calls
  // searchFinished() itself.
  facade.searchFinishes = false;
  CMAddPrinterWindow window(facade);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* search = window.findChild<QPushButton*>("searchButton");
  auto* add = window.findChild<QPushButton*>("addButton");
  auto* address = window.findChild<QLineEdit*>("ipAddressTextField");
  ASSERT_TRUE(search && add && address);
  EXPECT_FALSE(add->isEnabled());
  search->click();
  EXPECT_FALSE(address->isEnabled());
  EXPECT_TRUE(window.findChild<QPushButton*>("stopButton")->isEnabled());
  // Esc and close() reach a dialog by different routes, so both are tried against the running
  // search before the window is checked.
  QTest::keyClick(&window, Qt::Key_Escape);
  window.close();
  EXPECT_TRUE(window.isVisible());
  GrabWidget(&window, "AddPrinterWindowSearching");
  window.controller()->searchFinished();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  // Leaving without adding gives 0, where a finished Add asks to close with 1.
  EXPECT_EQ(window.result(), 0);
}

TEST(AddPrinterWindow, StopSaysStoppingAndTheWindowStaysSearchingUntilTheSearchReportsItsEnd) {
  FakePrinterFacade facade;
  facade.searchFinishes = false;
  facade.searchResults = {QVariantMap{{"printerName", "ZX"}, {"connection", "10.0.0.2"}, {"portType", 1}}};
  CMAddPrinterWindow window(facade);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto button = [&](const char* name) { return window.findChild<QPushButton*>(name); };
  auto* message = window.findChild<QLabel*>("searchingMessage");
  ASSERT_NE(message, nullptr);
  button("searchButton")->click();
  EXPECT_EQ(message->text(), CMLocalizedString("IDS_CM116"));
  QAbstractItemModel* found = window.printerListTableView()->model();
  // Rows appear while the search is still running. The row has to be there before it can be ticked
  // through its check state, and it is ticked before the stop so that only the running search
  // keeps Add off.
  ASSERT_TRUE(QTest::qWaitFor([&] { return found->rowCount() == 1; }, 5000));
  found->setData(found->index(0, 0), Qt::Checked, Qt::CheckStateRole);

  button("stopButton")->click();
  EXPECT_EQ(facade.Count("cancelSearchPrinter"), 1);
  EXPECT_EQ(message->text(), CMLocalizedString("IDS_CM117"));
  EXPECT_FALSE(button("stopButton")->isEnabled()) << "a stop is asked once";
  EXPECT_FALSE(button("searchButton")->isEnabled());
  EXPECT_FALSE(button("addButton")->isEnabled()) << "Add waits for the stopped search's end";
  button("cancelButton")->click();
  EXPECT_TRUE(window.isVisible()) << "Cancel does nothing until the search has ended";
  GrabWidget(&window, "AddPrinterWindowStopping");

  // The core reports the end of a stopped search from its thread.
  facade.JoinSearch();
  // The facade holds the delegate weakly. The locked pointer, copied into the lambda, keeps it
  // alive until the thread is done. The wait that follows lets the main thread handle what was
  // sent from there.
  std::shared_ptr<PrinterSearchDelegate> search = facade.searchDelegate.lock();
  ASSERT_NE(search, nullptr);
  std::thread([search] { search->searchPrinterDidFinish(); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.controller()->isSearching(); }, 5000));
  EXPECT_EQ(message->text(), "");
  EXPECT_TRUE(button("searchButton")->isEnabled());
  EXPECT_FALSE(button("stopButton")->isEnabled());
  EXPECT_TRUE(button("addButton")->isEnabled()) << "the printer ticked while stopping";
  // The count is still 1, so the end of the search did not send a second cancel.
  EXPECT_EQ(facade.Count("cancelSearchPrinter"), 1);
}

// ---- search options ----------------------------------------------------------------------------

struct SearchOptionRun {
  // Declared before the window, which is built on it, so that it is destroyed after the window.
  FakePrinterFacade facade;
  std::unique_ptr<CMAddPrinterWindow> window;
  CSearchOptionCtrl* dialog = nullptr;
  SearchOptionRun() {
    window = std::make_unique<CMAddPrinterWindow>(facade);
    window->show();
    // The click has to return while the dialog is still open; the constructor then fetches the
    // dialog, and each test drives it from there.
    window->findChild<QPushButton*>("searchOptionButton")->click();
    dialog = window->searchOption();
  }
  QLineEdit* Name() const { return dialog->findChild<QLineEdit*>("m_CustomCommunityName"); }
  QRadioButton* Radio(const char* name) const { return dialog->findChild<QRadioButton*>(name); }
  QPushButton* Ok() const { return dialog->findChild<QPushButton*>("m_okButton"); }
};

TEST(SearchOptions, OpeningShowsTheStoredChoiceAndOkIsOnlyRefusedForAnEmptySpecifiedName) {
  StoreCommunity("");
  {
    // The block ends this run and its windows before another name is stored, because the dialog
    // takes over the stored name when it opens.
    SearchOptionRun run;
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_TRUE(run.Radio("communityNameTypeDefault")->isChecked());
    EXPECT_EQ(run.Name()->text(), "");
    EXPECT_FALSE(run.Name()->isEnabled());
    EXPECT_TRUE(run.Ok()->isEnabled());
    // The specified choice with an empty name is the one state that turns OK off. A single typed
    // character turns it on again.
    run.Radio("communityNameTypeSpecified")->click();
    EXPECT_TRUE(run.Name()->isEnabled());
    EXPECT_FALSE(run.Ok()->isEnabled());
    QTest::keyClicks(run.Name(), "x");
    EXPECT_TRUE(run.Ok()->isEnabled());
    GrabWidget(run.dialog, "SearchOption");
  }
  StoreCommunity("stored-ring");
  SearchOptionRun run;
  // Only the name is stored, not the choice: "" opens as Default and any other text as Specified.
  EXPECT_TRUE(run.Radio("communityNameTypeSpecified")->isChecked());
  EXPECT_EQ(run.Name()->text(), "stored-ring");
  EXPECT_TRUE(run.Name()->isEnabled());
  StoreCommunity("");
}

TEST(SearchOptions, TheNameKeepsTwoHundredFiftyFiveCharacters) {
  StoreCommunity("");
  SearchOptionRun run;
  run.Radio("communityNameTypeSpecified")->click();
  // Fills the field to its limit and then types one more at the end. The 256th character must be
  // dropped without replacing an earlier one.
  run.Name()->setText(QString(255, 'c'));
  QTest::keyClick(run.Name(), Qt::Key_End);
  QTest::keyClicks(run.Name(), "d");
  EXPECT_EQ(run.Name()->text(), QString(255, 'c'));
}

TEST(SearchOptions, OkStoresTheChoiceWithOneCounterAndCancelOrCloseStoreNothing) {
  StoreCommunity("old-ring");
  {
    SearchOptionRun run;  // switching to Default keeps the name visible; OK stores ""
    run.Radio("communityNameTypeDefault")->click();
    EXPECT_EQ(run.Name()->text(), "old-ring");
    EXPECT_FALSE(run.Name()->isEnabled());
    run.Ok()->click();
    EXPECT_EQ(StoredCommunity(), "");
    // The joined list is compared as a whole, so a second counter or one for the other choice
    // fails the test.
    EXPECT_EQ(run.facade.Calls().filter("ALM_CountUp").join(","), "ALM_CountUp SearchOptionsSnmpDefault");
  }
  {
    SearchOptionRun run;
    // The previous block stored "", so the dialog opens on Default with the name field disabled.
    // Typed keys reach the field only after this click.
    run.Radio("communityNameTypeSpecified")->click();
    QTest::keyClicks(run.Name(), "new-ring");
    run.Ok()->click();
    EXPECT_EQ(StoredCommunity(), "new-ring");
    EXPECT_EQ(run.facade.Calls().filter("ALM_CountUp").join(","), "ALM_CountUp SearchOptionsSnmpSpecified");
  }
  // The three ways out are the Cancel button, Esc and closing the dialog. Each run opens with
  // "new-ring" and an enabled field, so the typing really changes the text and there is something
  // that could be stored by mistake.
  for (int way = 0; way < 3; ++way) {
    SearchOptionRun run;
    QTest::keyClicks(run.Name(), "-changed");
    if (way == 0) run.dialog->findChild<QPushButton*>("m_cancelButton")->click();
    if (way == 1) QTest::keyClick(run.dialog, Qt::Key_Escape);
    if (way == 2) run.dialog->close();
    EXPECT_EQ(StoredCommunity(), "new-ring") << way;
    EXPECT_EQ(run.facade.Count("ALM_CountUp"), 0);
  }
  StoreCommunity("");
}

}  // namespace
}  // namespace zarvet::test
