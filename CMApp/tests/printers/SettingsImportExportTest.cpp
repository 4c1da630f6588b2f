// The advanced settings' password test and Register, the on/off transformer, and the management
// window's import (with its IPv6 re-search) and export over the recording facade.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "BoolValueTransformer.h"
#include "CMAddPrinterWindowController.h"
#include "CMAdvancedSettingsPrinterWindowController.h"
#include "CMEncryptor.h"
#include "CMLocalizedString.h"
#include "CMPrinterManagementWindowController.h"
#include "CMSelectPrinterWindowController.h"
#include "FakePrinterFacade.h"
#include "KitFakes.h"

namespace zarvet::test {
namespace {

QString T(const char* key) { return CMLocalizedString(key); }

// ---- advanced settings -------------------------------------------------------------------------

TEST(AdvancedSettingsPasswordTest, EachAnswerShowsItsMessageAndSetsWhetherThePasswordIsConfirmed) {
  // The row starts out confirmed, so answers 1, 2 and -1 show the flag being cleared, while 0 sets
  // it and 3 leaves it alone.
  struct Case {
    int answer;
    QString shown;  // "" for none
    bool passwordOK;
  } cases[] = {
      {0, "CMInformationalAlert: " + T("IDS_MSG_CM016"), true},
      {1, "CMInformationalAlert: " + T("IDS_MSG_CM017"), false},
      {2, "CMInformationalAlert: " + T("IDS_MSG_CM018"), false},
      {3, "", true},  // unchanged from the row's YES
      {-1, "CMAlert: " + T("IDS_MSG_CM001"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FakePrinterFacade facade;
    RecordingAlerts alerts;
    facade.passwordAnswer = c.answer;
    CMAdvancedSettingsPrinterWindowController window(facade, alerts);
    window.setPrinterInfo(Row("AA", "127.0.0.2"));
    window.windowDidLoad();
    window.setPassword("typed secret");
    window.authenticationTest();
    // An empty expected text stands for an empty list: answer 3 must raise no alert at all, not an
    // alert without text.
    EXPECT_EQ(alerts.shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
    EXPECT_EQ(window.passwordOK(), c.passwordOK);
    EXPECT_EQ(facade.Count("progressNormaling"), 1);
    EXPECT_EQ(facade.Count("checkPasswordForPrinter 127.0.0.2 ipv4"), 1);
    // Two checks are needed: the text handed to the facade must differ from the typed one, and
    // decrypting it must give the typed one back.
    EXPECT_NE(facade.checkedPassword, "typed secret") << "the password crosses only encrypted";
    EXPECT_EQ(CMEncryptor::decryptWithBase64String(facade.checkedPassword.toStdString()), "typed secret");
  }
}

TEST(AdvancedSettingsRegister, StateZeroBecomesChangedOthersStayAndThePasswordIsStoredEncrypted) {
  // Registering turns state 0 into 2, while 1 and 3 keep their value. The first password has a
  // space and a non-ASCII letter to show that the text survives encryption and decryption
  // unchanged.
  struct Case {
    int state;
    QString typed;
    int stateAfter;
  } cases[] = {{0, "s3cret é", 2}, {1, "s3cret", 1}, {3, "", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    FakePrinterFacade facade;
    RecordingAlerts alerts;
    CMAdvancedSettingsPrinterWindowController window(facade, alerts);
    // The row holds its password encrypted, as a saved one would be. Loading the window must
    // decrypt it, so the field starts with "old".
    QVariantMap row = Row("AA", "127.0.0.2", QString::fromStdString(CMEncryptor::base64EncryptWithString("old")));
    row["state"] = c.state;
    row["passwordOK"] = false;
    window.setPrinterInfo(row);
    window.windowDidLoad();
    EXPECT_EQ(window.password(), "old");
    window.setPassword(c.typed);
    window.setPrinterName("Renamed");
    // Register writes the edited fields back into the row, so printerInfo is read after this call
    // and not before.
    window.registerPrinter();
    const QVariantMap info = window.printerInfo();
    EXPECT_TRUE(window.needUpdate());
    EXPECT_EQ(info.value("state").toInt(), c.stateAfter);
    EXPECT_EQ(info.value("printerName"), "Renamed");
    EXPECT_FALSE(info.value("passwordOK").toBool()) << "Register without a test keeps the row's answer";
    // A cleared password is stored as an empty string and not as the encryption of one, so an
    // empty value in a row means that there is no password.
    if (c.typed.isEmpty()) {
      EXPECT_EQ(info.value("password"), "");
    } else {
      EXPECT_NE(info.value("password"), c.typed);
      EXPECT_EQ(QString::fromStdString(CMEncryptor::decryptWithBase64String(info.value("password").toString().toStdString())),
                c.typed);
    }
  }
}

TEST(AdvancedSettingsOpening, AMissingNameOrSerialOrAnUndecryptablePasswordShowsEmpty) {
  FakePrinterFacade facade;
  RecordingAlerts alerts;
  CMAdvancedSettingsPrinterWindowController window(facade, alerts);
  // The row has neither a name nor a serial number, and its password was not produced by the
  // encryptor. Each of the three must come out as an empty text.
  window.setPrinterInfo(QVariantMap{{"password", "not-a-stored-password"}});
  window.windowDidLoad();
  EXPECT_EQ(window.printerName(), "");
  EXPECT_EQ(window.serialNumber(), "");
  EXPECT_EQ(window.password(), "");
}

TEST(BoolValueTransformerTable, YesGivesOnAndEverythingElseOffAndBackOnlyTheOnTextIsYes) {
  BoolValueTransformer transformer;
  EXPECT_TRUE(transformer.allowsReverseTransformation());
  struct Forward {
    QVariant value;
    // The values go beyond real booleans: the integers 1 and 0 act as true and false, and an
    // invalid QVariant, meaning no value, counts as off.
    const char* key;
  } forward[] = {{true, "IDS_CM106"}, {false, "IDS_CM107"}, {QVariant(), "IDS_CM107"}, {1, "IDS_CM106"}, {0, "IDS_CM107"}};
  for (const Forward& f : forward) EXPECT_EQ(transformer.transformedValue(f.value).toString(), T(f.key));
  EXPECT_EQ(transformer.reverseTransformedValue(T("IDS_CM106")), QVariant(true));
  // The way back compares with the localized on text, so "yes" gives false just as the off text
  // and a missing value do.
  for (const QVariant& other : {QVariant(T("IDS_CM107")), QVariant("yes"), QVariant()})
    EXPECT_EQ(transformer.reverseTransformedValue(other), QVariant(false));
}

// ---- import ------------------------------------------------------------------------------------

struct Management {
  FakePrinterFacade facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  std::unique_ptr<CMPrinterManagementWindowController> controller;
  explicit Management(const QVariantList& rows, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
    // The rows must be in the facade before windowDidLoad, which loads the controller's list from
    // there. The bound limits how long the search during an import may run.
    facade.manageInfos = rows;
    controller = std::make_unique<CMPrinterManagementWindowController>(facade, alerts, files, SystemClock::shared(),
                                                                       bound);
    controller->windowDidLoad();
  }
};

// Leaves out state, password and port type, so the tests can see what the import itself fills in.
// The interface index starts at 0, which makes a value taken from the search visible.
QVariantMap Imported(const QString& id, const QString& connectIF, const QString& connection) {
  return QVariantMap{{"printerID", id}, {"printerName", "I " + id}, {"connectIF", connectIF},
                     {"connection", connection}, {"nicIndex", 0}, {"zephCsv", "joblog"}};
}

TEST(PrinterImport, AFileThatGivesNoPrinterIsReportedAndShowsNoSelection) {
  // No printers (0) and an error (-1) are treated alike: one alert, a false result, and the import
  // still counted once.
  for (int answer : {0, -1}) {
    Management window({});
    window.files.path = "/tmp/list.xml";
    window.facade.importAnswer = answer;
    EXPECT_FALSE(window.controller->importPrinter());
    EXPECT_EQ(window.alerts.shown, QStringList{"CMAlert: " + T("IDS_MSG_CM010")});
    EXPECT_EQ(window.facade.Count("importPrinterFile /tmp/list.xml en"), 1);
    EXPECT_EQ(window.facade.Count("ALM_CountUp ImportPrinters"), 1);
  }
  // The fake dialog's path is empty here, which stands for a cancelled panel, so the facade is
  // never asked to import.
  Management cancelled({});
  EXPECT_FALSE(cancelled.controller->importPrinter());
  EXPECT_EQ(cancelled.facade.Count("importPrinterFile"), 0);
}

TEST(PrinterImport, WithoutIpv6PrintersNoSearchRunsAndRowsArriveAddedWithoutPassword) {
  Management window({});
  // Called directly with the ticked printers, as if the selection sheet had just ended, so no file
  // or sheet is needed.
  window.controller->importSelectionEnded({Imported("AA", "ipv4", "10.0.0.1")});
  EXPECT_EQ(window.facade.Count("searchPrinter"), 0);
  ASSERT_EQ(window.controller->rows().size(), 1);
  const QVariantMap row = window.controller->rows()[0];
  EXPECT_EQ(row.value("state").toInt(), 1);
  EXPECT_EQ(row.value("password"), "");
  EXPECT_FALSE(row.value("passwordOK").toBool());
  EXPECT_EQ(row.value("portType").toInt(), -1);
  EXPECT_TRUE(window.controller->dataChanged());
}

TEST(PrinterImport, TheIpv6ReSearchTakesTheFirstMatchesInterfaceAndMarksPrintersNotFound) {
  // The community name is static and outlives this window, so the test sets it back to empty at
  // the end. The search setting checked below must carry it.
  CMAddPrinterWindowController::setCommunityName("ring");
  Management window({});
  // Both results have the same address but different interfaces. AA and BB match it and take index
  // 4 from the first result, not 9. CC has no match and is marked, and DD is IPv4 and stays
  // unmarked.
  window.facade.searchResults = {QVariantMap{{"connection", "fe80::1"}, {"nicIndex", 4}},
                                 QVariantMap{{"connection", "fe80::1"}, {"nicIndex", 9}}};
  window.controller->importSelectionEnded({Imported("AA", "ipv6", "fe80::1"), Imported("BB", "ipv6", "fe80::1"),
                                           Imported("CC", "ipv6", "fe80::2"), Imported("DD", "ipv4", "10.0.0.1")});
  EXPECT_EQ(window.facade.searchSetting, "(0, \"\", 1, 3, \"ring\")");
  const QList<QVariantMap>& rows = window.controller->rows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].value("nicIndex").toInt(), 4);
  EXPECT_EQ(rows[1].value("nicIndex").toInt(), 4);
  EXPECT_FALSE(rows[0].contains("ipv6CommunicationError"));
  EXPECT_TRUE(rows[2].value("ipv6CommunicationError").toBool());
  EXPECT_EQ(rows[2].value("memo"), T("IDS_MSG_CM056") + T("IDS_MSG_CM060") + T("IDS_MSG_CM061"));
  EXPECT_FALSE(rows[3].contains("ipv6CommunicationError"));
  window.alerts.answers = {1000};  // the passwords question, should it come
  window.controller->ok();
  // The alert joins two texts and puts the application's name in place of the %@ mark, so the
  // expected text is built the same way.
  EXPECT_TRUE(window.alerts.shown.contains(
      "CMAlert: " + QString(T("IDS_MSG_CM065") + T("IDS_MSG_CM066")).replace("%@", T("IDS_APP_NAME"))));
  EXPECT_EQ(window.facade.Count("addPrinter "), 0) << "a printer not found blocks OK";
  CMAddPrinterWindowController::setCommunityName("");
}

TEST(PrinterImport, ASearchThatNeverEndsStopsAtTheBoundAndOneThatDoesNotStartAtOnce) {
  // With true the search starts but never reports its end, so the 200 ms bound stops it and it is
  // cancelled once. With false it never starts, so there is nothing to cancel. Both leave the
  // printer marked as not found.
  for (bool starts : {true, false}) {
    SCOPED_TRACE(starts);
    Management window({}, std::chrono::milliseconds(200));
    window.facade.searchFinishes = false;
    window.facade.searchStarts = starts;
    QElapsedTimer timer;
    timer.start();
    window.controller->importSelectionEnded({Imported("AA", "ipv6", "fe80::1")});
    // A wide margin over the 200 ms bound for slow machines, yet far below the default of 60
    // seconds, so ignoring the given bound would fail here.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(window.controller->rows()[0].value("ipv6CommunicationError").toBool());
    EXPECT_EQ(window.facade.Count("cancelSearchPrinter"), starts ? 1 : 0);
  }
}

TEST(PrinterImportSelection, ACoreWithoutTheImportListRemovalStillHandsBackTheTickedPrinters) {
  FakePrinterFacade facade;
  // Makes the facade act as a core that lacks the removal call. Adding must then skip that call
  // and still finish with result 1.
  facade.withDeleteImport = false;
  facade.imported = {Imported("A1", "ipv4", "10.0.0.1"), Imported("A2", "ipv4", "10.0.0.2")};
  CMSelectPrinterWindowController selection(facade);
  selection.windowDidLoad();
  EXPECT_FALSE(selection.isSelectedPrinter());
  // Row 1 is the second printer, so A2 alone must come back.
  selection.selectPrinter(1, true);
  EXPECT_TRUE(selection.isSelectedPrinter());
  selection.addPrinter();
  ASSERT_EQ(selection.importedPrinterInfos().size(), 1);
  EXPECT_EQ(selection.importedPrinterInfos()[0].value("printerID"), "A2");
  EXPECT_EQ(selection.resultCode(), 1);
  EXPECT_EQ(facade.Count("DeleteImportPrinterIF"), 0);
}

// ---- export ------------------------------------------------------------------------------------

TEST(PrinterExport, AChangedListAsksToSaveFirstAndMissingPasswordsNeitherStopNorAsk) {
  Management window({Row("AA", "10.0.0.1")});
  window.files.path = "/tmp/out.xml";
  // Adding a row after loading is what makes the list count as changed. BB has no password, yet no
  // question about passwords is among the alerts below.
  window.controller->addSheetEnded({Row("BB", "10.0.0.2")});  // no password
  window.controller->exportPrinter();
  const QString question = QString(T("IDS_MSG_CM052")).replace("%@", T("IDS_CM213"));
  EXPECT_EQ(window.alerts.shown, (QStringList{"CMInformationalAlertYesNo: " + T("IDS_MSG_CM012"),
                                              "CMInformationalAlertYesNo: " + question,
                                              "CMInformationalAlert: " + T("IDS_MSG_CM013")}));
  // The facade is called twice: first with an empty path and then with the chosen file. The tests
  // of the outcome below script an answer for each of the two calls.
  EXPECT_EQ(window.facade.Count("exportPrinterFile |en"), 1);
  EXPECT_EQ(window.facade.Count("exportPrinterFile /tmp/out.xml|en"), 1);
  EXPECT_EQ(window.facade.Count("ALM_CountUp ExportPrinters"), 1);
  EXPECT_EQ(window.facade.Count("updateWithLoadPrinterList 01000"), 1);
  EXPECT_TRUE(window.controller->fixed());
}

TEST(PrinterExport, AnUnchangedListAsksOnlyWhetherToExportAndNoOrACancelledPanelChangeNothing) {
  {
    Management window({Row("AA", "10.0.0.1")});
    window.files.path = "/tmp/out.xml";
    window.controller->exportPrinter();
    // Without a change the question about saving is left out, and only the export question and the
    // closing message remain.
    EXPECT_EQ(window.alerts.shown, (QStringList{"CMInformationalAlertYesNo: " + T("IDS_MSG_CM012"),
                                                "CMInformationalAlert: " + T("IDS_MSG_CM013")}));
  }
  // Two ways to back out: answer 1001, which is No, although a file could be chosen, or Yes by
  // default followed by a cancelled panel. Neither may reach the export call.
  for (bool answerNo : {true, false}) {
    Management window({Row("AA", "10.0.0.1")});
    window.files.path = answerNo ? "/tmp/out.xml" : "";
    if (answerNo) window.alerts.answers = {1001};
    window.controller->exportPrinter();
    EXPECT_EQ(window.facade.Count("exportPrinterFile"), 0);
    EXPECT_FALSE(window.controller->fixed());
  }
}

TEST(PrinterExport, TheOutcomeComesFromTheWriteAndTheRowsNotFromTheCoresAmbiguousOne) {
  // The last two cases let the write succeed and still expect IDS_MSG_CM014, because their only
  // row is unregistered or on USB. The rows decide that message, while the result of the write
  // decides between the first two.
  struct Case {
    const char* name;
    QVariantList rows;
    int written;
    QString shown;
  } cases[] = {
      {"written", {Row("AA", "10.0.0.1")}, 1, "CMInformationalAlert: " + T("IDS_MSG_CM013")},
      {"failed", {Row("AA", "10.0.0.1")}, -1, "CMAlert: " + T("IDS_MSG_CM015")},
      {"only unregistered", {With(Row("AA", "10.0.0.1"), "entryCancel", true)}, 1, "CMAlert: " + T("IDS_MSG_CM014")},
      {"only usb", {With(Row("AA", "usb1"), "connectIF", "usb")}, 1, "CMAlert: " + T("IDS_MSG_CM014")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Management window(c.rows);
    window.files.path = "/tmp/out.xml";
    // The 1 answers the first call, made with an empty path, and the second value answers the
    // write itself.
    window.facade.exportAnswers = {1, c.written};
    window.controller->exportPrinter();
    ASSERT_FALSE(window.alerts.shown.isEmpty());
    // Only the last alert is compared, because the export question comes before it.
    EXPECT_EQ(window.alerts.shown.back(), c.shown);
  }
  Management empty({});
  empty.files.path = "/tmp/out.xml";
  empty.controller->exportPrinter();
  EXPECT_EQ(empty.alerts.shown.back(), "CMAlert: " + T("IDS_MSG_CM014"));
  // With no rows the export ends before the facade is called at all, even with an empty path.
  EXPECT_EQ(empty.facade.Count("exportPrinterFile"), 0);
}

}  // namespace
}  // namespace zarvet::test
