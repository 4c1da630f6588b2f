// The printer windows over the real facade, core and transport in a copy of the staged suite,
// against two simulated printers with passwords, driven as a new user would: add each printer
// by an IPv4 search, test its password, apply, export, and import the exported list in a fresh
// profile; and the window as the main window's menu opens it, whose OK shows the added printer in
// the main window's printer list, and which the printer list's context menu opens again.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "ApplicationFixture.h"
#include "CommonXmlPxd.h"
#include "CMAddPrinterWindow.h"
#include "CMAddPrinterWindowController.h"
#include "CMAppDelegate.h"
#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMApplicationWindows.h"
#include "CMAdvancedSettingsPrinterWindow.h"
#include "CMCostCalculateManager.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMPrinterManagementWindow.h"
#include "CMPrinterManagementWindowController.h"
#include "CMPrinterTable.h"
#include "CMSelectPrinterWindow.h"
#include "CMTableView.h"
#include "CMValueTransformer.h"
#include "KitFakes.h"
#include "MainFacadeAdapter.h"
#include "PrinterFacadeAdapter.h"
#include "ProgramWindowStack.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using PrinterWindowsReal = ApplicationFixture;

// Each simulated printer is given one of these, and after OK the same text is searched for in the
// files. The two differ, so testing one printer with the other's password would not pass.
constexpr char kPassword2[] = "Pw-2q!alpha";
constexpr char kPassword3[] = "Pw-3q!omega";
// Its presence in the environment selects the import half of the first test, and its value is the
// path of the exported list. The test sets it for the child process it starts.
constexpr char kExportedVariable[] = "ZARVET_TEST_EXPORTED_LIST";

QString T(const char* key) { return CMLocalizedString(key); }

// Asks the core's own settings for the list's location instead of assuming a path. Failure of
// either step gives an empty string, which the caller rejects before it reads the file.
std::string PrinterListPath() {
  CCommonXmlPxd xml;
  std::string path;
  if (!xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt/zarvet", XMLPXD_PLUGIN, false) ||
      !xml.GetPrinterListFilePath(&path))
    return {};
  return path;
}

// The real facade with recorded alerts and a chosen file, and the management window over them.
struct Suite {
  // Members are destroyed in reverse order, so the window goes before the facade, alerts and
  // dialogs it was built over. Keep the window last.
  PrinterFacadeAdapter facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  std::unique_ptr<CMPrinterManagementWindow> window;
  Suite() {
    CMRegisterValueTransformers();
    CMCostCalculateManager::sharedCostCalculateManager()->checkNecessaryFile();
  }
  // The suite keeps ownership and the caller gets a plain pointer. Another call would destroy the
  // window handed out before. The exposure check is an EXPECT because gtest's ASSERT macros need a
  // function that returns void.
  CMPrinterManagementWindow* Open() {
    window = std::make_unique<CMPrinterManagementWindow>(facade, alerts, files);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window.get();
  }
};

// Searches the window's children recursively by object name and gives null when none matches, so
// the name passed must be the button's object name, not its caption.
QPushButton* Button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }

// Add printer, IPv4, the address, Search, tick, Add.
void AddByIpv4Search(CMPrinterManagementWindow& window, const char* address) {
  Button(&window, "addPrinterButton")->click();
  auto* sheet = qobject_cast<CMAddPrinterWindow*>(window.currentSheet());
  ASSERT_NE(sheet, nullptr);
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is raised by
  // hand with the index of the IPv4 entry.
  sheet->findChild<QComboBox*>("portTypePopUpButton")->activated(1);
  auto* field = sheet->findChild<QLineEdit*>("ipAddressTextField");
  // Key presses pass through the field's validator, if it has one, while setText would bypass it.
  // The comparison after it shows that no character of the address was refused.
  QTest::keyClicks(field, address);
  ASSERT_EQ(field->text(), address);
  Button(sheet, "searchButton")->click();
  // The search goes on after the click returns. qWaitFor keeps the event loop running until the
  // controller reports the end, for at most 15 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->controller()->isSearching(); }, 15000));
  QAbstractItemModel* found = sheet->printerListTableView()->model();
  // With two printers configured, one row shows that the search was limited to the typed address.
  ASSERT_EQ(found->rowCount(), 1) << address;
  GrabWidget(sheet, QString("RealAddPrinterWindow-") + address);
  found->setData(found->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_TRUE(Button(sheet, "addButton")->isEnabled());
  Button(sheet, "addButton")->click();
  // The sheet must be gone before the helper returns, because the next call opens its own and
  // finds it through currentSheet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentSheet() == nullptr; }, 5000));
}

// Advanced settings of the shown row: a wrong password, then the right one, then Register.
void SetPassword(CMPrinterManagementWindow& window, RecordingAlerts& alerts, int displayRow, const char* password) {
  window.printerListTableView()->selectDisplayRows({displayRow});
  Button(&window, "settingButton")->click();
  auto* sheet = qobject_cast<CMAdvancedSettingsPrinterWindow*>(window.currentSheet());
  ASSERT_NE(sheet, nullptr);
  auto* field = sheet->findChild<QLineEdit*>("passwordTextField");
  alerts.shown.clear();
  field->setText("wrong-one");
  Button(sheet, "authenticationTestButton")->click();
  field->setText(password);
  Button(sheet, "authenticationTestButton")->click();
  // Both messages are compared straight after the clicks with no wait between, so each test has to
  // answer before its click returns. The refusal (IDS_MSG_CM017) comes first, then the acceptance
  // (IDS_MSG_CM016).
  EXPECT_EQ(alerts.shown, (QStringList{"CMInformationalAlert: " + T("IDS_MSG_CM017"),
                                       "CMInformationalAlert: " + T("IDS_MSG_CM016")}));
  Button(sheet, "registerButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentSheet() == nullptr; }, 5000));
}

// The import half of the test below, run by it in a process of its own (a fresh profile).
void ImportIntoAFreshProfile(const char* exported) {
  Suite suite;
  ASSERT_FALSE(suite.facade.isCriticalError());
  suite.files.path = exported;
  CMPrinterManagementWindow& window = *suite.Open();
  const RecordingAlerts& alerts = suite.alerts;
  ASSERT_EQ(window.printerListTableView()->model()->rowCount(), 0) << "a fresh profile has no printer";
  Button(&window, "importButton")->click();
  auto* sheet = qobject_cast<CMSelectPrinterWindow*>(window.currentSheet());
  // An import that fails shows an alert in place of the selection sheet, so the recorded alerts
  // are printed to explain a missing sheet.
  ASSERT_NE(sheet, nullptr) << alerts.shown.join("; ").toStdString();
  QAbstractItemModel* listed = sheet->printerListTable()->model();
  ASSERT_EQ(listed->rowCount(), 2);
  for (int row = 0; row < 2; ++row) listed->setData(listed->index(row, 0), Qt::Checked, Qt::CheckStateRole);
  Button(sheet, "addButton")->click();
  const QList<QVariantMap>& rows = window.controller()->rows();
  ASSERT_EQ(rows.size(), 2);
  QStringList ids;
  for (const QVariantMap& row : rows) {
    ids << row.value("printerID").toString();
    EXPECT_EQ(row.value("state").toInt(), 1);
    // The printers had confirmed passwords when exported, yet they arrive with an empty,
    // unconfirmed one: the exported list does not hand passwords on to another profile.
    EXPECT_EQ(row.value("password"), "");
    EXPECT_FALSE(row.value("passwordOK").toBool());
  }
  // Sorted because the order of the imported rows is not part of what is checked.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"00:1B:A9:00:00:02", "00:1B:A9:00:00:03"}));
}

TEST_F(PrinterWindowsReal, TwoPrintersAddedBySearchWithTestedPasswordsAreSavedExportedAndImportedAgain) {
  // On the first pass this branch only sets up the printers and hands over to RunInApplication.
  // The checks below it run on the pass where InApplication is true.
  if (!InApplication()) {
    SimConfig config;
    config.snmpPort = 0;  // the network search asks the printers over SNMP
    for (const auto& [address, mac, serial, password] :
         {std::tuple{"127.0.0.2", "00:1B:A9:00:00:02", "SIM0000002", kPassword2},
          std::tuple{"127.0.0.3", "00:1B:A9:00:00:03", "SIM0000003", kPassword3}}) {
      SimPrinterConfig printer;
      printer.address = address;
      printer.mac = mac;
      printer.serial = serial;
      printer.model = std::string("ZX-") + address[8];
      printer.password = password;
      printer.jobs = 3;
      config.printers.push_back(printer);
    }
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  // This return keeps the child from going on to the export below, where it would start a child of
  // its own.
  if (const char* exported = std::getenv(kExportedVariable)) return ImportIntoAFreshProfile(exported);
  Suite suite;
  ASSERT_FALSE(suite.facade.isCriticalError());
  RecordingAlerts& alerts = suite.alerts;
  FakeFileDialogs& files = suite.files;
  PrinterFacadeAdapter& facade = suite.facade;
  CMPrinterManagementWindow& window = *suite.Open();
  ASSERT_EQ(window.printerListTableView()->model()->rowCount(), 0);

  AddByIpv4Search(window, "127.0.0.2");
  AddByIpv4Search(window, "127.0.0.3");
  const QList<QVariantMap>& rows = window.controller()->rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value("printerName"), "ZX-2");
  EXPECT_EQ(rows[0].value("serialNumber"), "SIM0000002");
  EXPECT_EQ(rows[0].value("printerID"), "00:1B:A9:00:00:02");
  EXPECT_EQ(rows[1].value("printerName"), "ZX-3");
  EXPECT_EQ(rows[1].value("serialNumber"), "SIM0000003");
  EXPECT_EQ(window.printerListTableView()->model()->index(1, 1).data().toString(), "127.0.0.3");
  EXPECT_EQ(window.printerListTableView()->model()->index(0, 3).data().toString(), "");
  SetPassword(window, alerts, 0, kPassword2);
  SetPassword(window, alerts, 1, kPassword3);
  GrabWidget(&window, "RealPrinterManagementWindow");

  alerts.shown.clear();
  Button(&window, "okButton")->click();
  // Only the closing message appears, since both passwords were confirmed. The other test skips
  // the passwords and gets IDS_MSG_CM046 before it.
  EXPECT_EQ(alerts.shown, QStringList{"CMInformationalAlert: " + T("IDS_MSG_CM009")});
  EXPECT_EQ(window.result(), 0);
  EXPECT_FALSE(window.isVisible());

  const std::string listPath = PrinterListPath();
  ASSERT_FALSE(listPath.empty());
  const std::string list = ReadFile(listPath);
  for (const char* text : {"00:1B:A9:00:00:02", "00:1B:A9:00:00:03", "SIM0000002", "SIM0000003"})
    EXPECT_NE(list.find(text), std::string::npos) << text;
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the files
  // that hold the password.
  for (const char* password : {kPassword2, kPassword3})
    EXPECT_EQ(FilesHolding(password), std::vector<std::string>{}) << "a password in clear";

  MainFacadeAdapter main;
  // Three is the number of jobs given to each simulated printer. The logs are collected after the
  // save, so the count is polled.
  for (const char* id : {"00:1B:A9:00:00:02", "00:1B:A9:00:00:03"})
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.jobLogCountOfPrinter(id) == 3; }, 15000))
        << id << " has " << main.jobLogCountOfPrinter(id) << " jobs";

  // Export from a second opening of the window.
  const std::string exported = MakeDir("exported") + "/printers.xml";
  // A new window over the same facade has to load its rows from the saved list, so two rows here
  // show that OK kept both printers.
  CMPrinterManagementWindow second(facade, alerts, files);
  second.show();
  ASSERT_EQ(second.printerListTableView()->model()->rowCount(), 2);
  alerts.shown.clear();
  files.path = QString::fromStdString(exported);
  Button(&second, "exportButton")->click();
  // The script of answers is empty, so the question is answered 1000, which is Yes. No question
  // about saving first appears because nothing was changed in this window.
  EXPECT_EQ(alerts.shown, (QStringList{"CMInformationalAlertYesNo: " + T("IDS_MSG_CM012"),
                                       "CMInformationalAlert: " + T("IDS_MSG_CM013")}));
  ASSERT_TRUE(std::filesystem::exists(exported));

  // A fresh profile imports it: a program of its own, with a private home.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // /proc/self/exe runs this same test binary again, and the filter narrows it to the current
  // test.
  Child fresh("/proc/self/exe", {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
              {{kExportedVariable, exported}});
  const std::string output = fresh.ReadAll();
  const int status = fresh.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // gtest can also exit with 0 when a filter matches no test, so the summary line is needed to
  // prove that the import half really ran.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The program's own alerts, answered with their first button as they come; their texts kept.
struct AlertAnswers {
  QStringList texts;
  QTimer poll;
  AlertAnswers() {
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != "CMAlert" || !box->isVisible()) return;
      // The text is taken before the click, because the click ends the box.
      texts << box->text();
      box->findChild<QPushButton*>("firstButton")->click();
    });
    poll.start();
  }
};

// Gives the first column's text as the model has it, leading spaces included. A printer therefore
// shows up as its name after four spaces.
QStringList PrinterRows(const CMAppMainWindow& window) {
  const QAbstractItemModel* rows = window.mainView()->printerListTableView()->model();
  QStringList names;
  for (int row = 0; row < rows->rowCount(); ++row) names << rows->index(row, 0).data().toString();
  return names;
}

TEST_F(PrinterWindowsReal, BothMenusOpenTheWindowAndAPrinterAddedThereShowsInTheMainWindowAfterOk) {
  if (!InApplication()) {
    SimConfig config;
    config.snmpPort = 0;
    SimPrinterConfig printer;
    printer.address = "127.0.0.2";
    printer.mac = "00:1B:A9:00:00:02";
    printer.serial = "SIM0000002";
    printer.model = "ZX-2";
    printer.jobs = 3;
    config.printers.push_back(printer);
    UsePrinters(config);
    return RunInApplication({{"LANG", "en_US.UTF-8"}});
  }
  CMRegisterValueTransformers();
  MainFacadeAdapter facade;
  ASSERT_FALSE(facade.isCriticalError());
  ProgramWindowStack program(facade);
  CMAppMainWindow& window = *program.window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  // Before any printer is added the list holds just this one entry, so the printer found later
  // must come from the management window.
  ASSERT_EQ(PrinterRows(window), QStringList{T("IDS_CM002")});

  window.menuItem(2011)->trigger();
  auto* management = window.findChild<CMPrinterManagementWindow*>();
  ASSERT_NE(management, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return management->isVisible(); }, 5000));
  AddByIpv4Search(*management, "127.0.0.2");
  ASSERT_EQ(management->controller()->rows().size(), 1);

  // Started just before OK, so the recorded texts belong to what OK sets off and to the steps
  // after it.
  AlertAnswers alerts;
  // QPointer turns null when the window is destroyed, which is how the wait below learns that it
  // has ended. The plain management pointer must not be used after that.
  QPointer<CMPrinterManagementWindow> ended(management);
  Button(management, "okButton")->click();
  // The window ends after the status run; the main window then reads the saved list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ended; }, 20000));
  EXPECT_EQ(alerts.texts, (QStringList{T("IDS_MSG_CM046"), T("IDS_MSG_CM009")}))
      << "no password: the user goes on without one";
  ASSERT_TRUE(QTest::qWaitFor([&] { return PrinterRows(window).contains("    ZX-2"); }, 5000))
      << PrinterRows(window).join(" | ").toStdString();
  GrabWidget(&window, "RealMainWindowAfterPrinterManagement");

  // The printer list's context menu opens it again over the saved list; Cancel changes nothing.
  window.findChild<QAction*>("menuItem20001")->trigger();
  // The first window is already destroyed at this point, so the search by type can only find the
  // newly opened one.
  QPointer<CMPrinterManagementWindow> again(window.findChild<CMPrinterManagementWindow*>());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->controller()->rows().size(), 1);
  EXPECT_EQ(again->controller()->rows()[0].value("printerName").toString(), "ZX-2");
  Button(again, "cancelButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !again; }, 5000));
  // Still the two alerts from the earlier OK, so neither reopening nor Cancel raised another.
  EXPECT_EQ(alerts.texts.size(), 2) << alerts.texts.join(" | ").toStdString();
  EXPECT_TRUE(PrinterRows(window).contains("    ZX-2"));
}

}  // namespace
}  // namespace zarvet::test
