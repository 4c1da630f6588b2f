// The management window's rules over a recording facade: validation memos and blocking alerts,
// the record handed to the core, the OK flow with its status run and job-log request, and the
// job-log request's result codes.
#include <gtest/gtest.h>

#include <QApplication>

#include "CMLocalizedString.h"
#include "CMPrinterManagementWindowController.h"
#include "CMProgressWindowController.h"
#include "FakePrinterFacade.h"
#include "KitFakes.h"

namespace zarvet::test {
namespace {

QString T(const char* key) { return CMLocalizedString(key); }
QString AskNoPassword() { return "CMAlertYesNo: " + CMLocalizedString("IDS_MSG_CM046"); }
// The format is copied first because replace() changes the string it is called on. Every "%@" in
// it becomes the application's name.
QString WithApp(const QString& format) { return QString(format).replace("%@", T("IDS_APP_NAME")); }

// One opened management window with its fakes. The facade, alerts and file dialogs are declared
// before the controller, which is built on them, so they outlive it. Construction already loads
// the rows and validates them, so a test that needs special fake answers during opening cannot set
// them afterwards.
struct Window {
  FakePrinterFacade facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  std::unique_ptr<CMPrinterManagementWindowController> controller;
  // No result code used here is -100, so this value means that no close was requested. A test for
  // "the window stays" compares with it.
  int closed = -100;
  bool hidden = false;
  explicit Window(const QVariantList& rows) {
    facade.manageInfos = rows;
    // A row whose "zephCsv" is "none" is the one the fake reports as unsupported; the validation
    // cases use this for printer CC.
    facade.unsupported = {"none"};
    controller = std::make_unique<CMPrinterManagementWindowController>(facade, alerts, files);
    QObject::connect(controller.get(), &CMPrinterManagementWindowController::closeRequested,
                     [this](int code) { closed = code; });
    // The check sits inside the handler because the order matters: hiding must come while no close
    // has been requested. Afterwards both flags would be set and the order could not be seen.
    QObject::connect(controller.get(), &CMPrinterManagementWindowController::hideRequested, [this] {
      hidden = true;
      EXPECT_EQ(closed, -100) << "the window ends only after the status run";
    });
    // Loading comes after the connections, so a request sent while opening would not be missed.
    controller->windowDidLoad();
  }
  QString Memo(int row) const { return controller->rows()[row].value("memo").toString(); }
};

// ---- validation --------------------------------------------------------------------------------

struct ValidationCase {
  // Printed through SCOPED_TRACE, so that a failing check names its case.
  const char* name;
  QVariantList rows;
  QStringList memos;   // per row
  QString alert;       // first alert of OK ("" for none)
  bool asksSupport;    // IsSupportPrinter is asked for row 0
};

TEST(PrinterListValidation, EachProblemGivesItsMemoAtOpeningAndItsBlockingAlertOnOk) {
  const QString notReachable = T("IDS_MSG_CM056") + T("IDS_MSG_CM060") + T("IDS_MSG_CM061");
  const QVariantMap a = Row("AA", "10.0.0.1");
  const QVariantMap unsupported = With(Row("CC", "10.0.0.3"), "zephCsv", "none");
  // Rows come as name, rows, memos, first alert and support question. A failed device query stops
  // the support question, while the key "ipv6CommunicationError" counts as not found even with the
  // value false. When an unsupported printer and a duplicate are in one list, the unsupported
  // alert comes first. The last row has no password and a failed query, but being unregistered it
  // gets neither memo nor alert.
  const std::vector<ValidationCase> cases = {
      {"same id and connection", {a, Row("AA", "10.0.0.1")},
       {T("IDS_MSG_CM057") + T("IDS_MSG_CM062"), T("IDS_MSG_CM057") + T("IDS_MSG_CM062")},
       WithApp(T("IDS_MSG_CM005")), true},
      {"same id, other connection", {a, Row("AA", "10.0.0.2")},
       {T("IDS_MSG_CM057") + T("IDS_MSG_CM063"), T("IDS_MSG_CM057") + T("IDS_MSG_CM063")},
       WithApp(T("IDS_MSG_CM005")), true},
      {"device query failed", {With(a, "resultZeph", 3)}, {notReachable},
       WithApp(T("IDS_MSG_CM065") + T("IDS_MSG_CM066")), false},
      {"not found on the re-search, even NO", {With(a, "ipv6CommunicationError", false)}, {notReachable},
       WithApp(T("IDS_MSG_CM065") + T("IDS_MSG_CM066")), true},
      {"driver flag", {With(a, "unUseDriverFlag", true)},
       {QString(T("IDS_MSG_CM056") + T("IDS_MSG_CM059")).replace("%@", "10.0.0.1")},
       WithApp(T("IDS_MSG_CM065") + T("IDS_MSG_CM066")), true},
      {"unsupported and a duplicate", {unsupported, Row("DD", "1"), Row("DD", "1")},
       {T("IDS_MSG_CM055") + T("IDS_MSG_CM058"), T("IDS_MSG_CM057") + T("IDS_MSG_CM062"),
        T("IDS_MSG_CM057") + T("IDS_MSG_CM062")},
       WithApp(T("IDS_MSG_CM006")), true},
      {"unregistered rows: duplicates only", {With(With(Row("EE", "1", ""), "entryCancel", true), "resultZeph", 5)},
       {""}, "", false},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(c.rows);
    // Read before ok() is called, so the memos come from opening the window alone.
    for (int i = 0; i < c.memos.size(); ++i) EXPECT_EQ(window.Memo(i), c.memos[i]) << "row " << i;
    // Checked as "at least once", since the number of times a printer is asked about is not part
    // of this rule.
    EXPECT_EQ(window.facade.Count("IsSupportPrinter " + c.rows[0].toMap().value("zephCsv").toString()) > 0,
              c.asksSupport);
    window.controller->ok();
    if (c.alert.isEmpty()) {
      EXPECT_EQ(window.closed, 0);
    } else {
      ASSERT_FALSE(window.alerts.shown.isEmpty());
      EXPECT_EQ(window.alerts.shown.front(), "CMAlert: " + c.alert);
      // The comparison above would also hold if the text had no "%@" at all, so the application's
      // name is looked for separately.
      EXPECT_TRUE(window.alerts.shown.front().contains(T("IDS_APP_NAME")));
      EXPECT_EQ(window.closed, -100) << "a blocking problem keeps the window";
      // A blocking problem stops OK before any printer is handed to the core, so nothing is half
      // applied.
      EXPECT_EQ(window.facade.Count("addPrinter "), 0);
    }
  }
}

TEST(PrinterListValidation, ACleanListIsReloadedAtOpeningAndKeepsItsRows) {
  Window window({Row("AA", "10.0.0.1"), Row("BB", "10.0.0.2")});
  // Opening collects the list, and a list without problems is collected a second time. The rows
  // must be replaced by that and not appended: 2 rows stay 2.
  EXPECT_EQ(window.facade.Count("collectPrinterManageDataList"), 2);
  ASSERT_EQ(window.controller->rows().size(), 2);
  EXPECT_EQ(window.Memo(0), "");
  EXPECT_EQ(window.controller->rows()[0].value("tempPrinterName"), "P AA");
}

TEST(PrinterListValidation, OnlyAMissingPasswordAsksAndNoKeepsTheWindowWithTheMemo) {
  // The empty third argument is the missing password. It gives a memo but does not block: OK asks
  // instead.
  Window window({Row("AA", "10.0.0.1", "")});
  EXPECT_EQ(window.Memo(0), T("IDS_CM110"));
  // The answer 1001 is No and keeps the window; 1000 further down is Yes and lets the same OK go
  // through to closing.
  window.alerts.answers = {1001};
  window.controller->ok();
  // Checked before the second ok(), because the recorded alerts add up over both calls.
  EXPECT_EQ(window.alerts.shown, QStringList{"CMAlertYesNo: " + T("IDS_MSG_CM046")});
  EXPECT_EQ(window.closed, -100);
  EXPECT_EQ(window.Memo(0), T("IDS_CM110"));
  window.alerts.answers = {1000};
  window.controller->ok();
  EXPECT_EQ(window.closed, 0);
}

// ---- the record handed to the core -------------------------------------------------------------

TEST(PrinterRecord, EveryFieldLandsWhereTheSharedHeaderLaysItOutAndLongTextsAreCutOnCharacters) {
  QVariantMap row = Row("00:1B:A9:00:00:01", "10.0.0.1");
  // Each character takes two bytes, so 150 of them make 300 and must be cut. 127 characters fill
  // 254 bytes; a cut at 255 would leave half of the 128th character at the end.
  row["printerName"] = QString(150, QChar(0xE9));  // 300 bytes of UTF-8
  row["serialNumber"] = QString(300, 'S');
  row["deviceName"] = "ZX-2400";
  row["connectIF"] = "ipv4";
  row["driverUseFlag"] = true;
  row["password"] = "c3RvcmVk";
  // A negative number shows that the sign survives the way into the record.
  row["portType"] = -7;
  row["scheduledAcquisition"] = false;
  row["zephCsv"] = "joblog,media";
  // Four different bytes, so a shortened or reordered value would show in the comparison.
  row["locationId"] = 0x01020304u;
  row["nicIndex"] = 9;
  row["state"] = 1;
  // This row is cancelled but must still reach the core, hence two added records below.
  QVariantMap cancelled = With(Row("BB", "10.0.0.2"), "entryCancel", true);
  Window window({row, cancelled});
  window.controller->ok();
  ASSERT_EQ(window.facade.added.size(), 2u);
  tagPRINTER_ADD_INFO_t expected;
  // The whole structure is compared byte by byte at the end, so padding and the unused tails of
  // the text fields must be zero here too. The zeros also end the serial number and the name,
  // which are copied in without a terminator.
  std::memset(&expected, 0, sizeof expected);
  std::strcpy(expected.printerId, "00:1B:A9:00:00:01");
  std::memset(expected.serialNumber, 'S', 255);
  const std::string e127 = QString(127, QChar(0xE9)).toStdString();
  std::memcpy(expected.name, e127.data(), e127.size());
  std::strcpy(expected.modelName, "ZX-2400");
  std::strcpy(expected.connectionIF, "ipv4");
  std::strcpy(expected.portName, "10.0.0.1");
  expected.driverPrinter = 1;
  std::strcpy(expected.password, "c3RvcmVk");
  expected.portType = -7;
  expected.cycleAcquisition = 0;
  expected.regist = 1;
  // The language does not come from the row; the controller supplies it.
  std::strcpy(expected.language, "en");
  std::strcpy(expected.supportCommand, "joblog,media");
  expected.locationId = 0x01020304u;
  expected.nicIndex = 9;
  const tagPRINTER_ADD_INFO_t& got = window.facade.added[0];
  // The two lengths are checked first because a failing memcmp would not tell which field is
  // wrong.
  EXPECT_EQ(std::strlen(got.name), 254u) << "127 characters of two bytes";
  EXPECT_EQ(std::strlen(got.serialNumber), 255u);
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof expected), 0);
  EXPECT_EQ(window.facade.added[1].regist, 0) << "an unregistered row is handed on as not registered";
}

// ---- OK ----------------------------------------------------------------------------------------

TEST(PrinterListOk, WithoutChangesItSavesReportsSavedAndClosesWithoutAStatusRun) {
  Window window({Row("AA", "10.0.0.1")});
  // The printer has capabilities, so the missing status run below can only come from the list
  // being unchanged.
  window.facade.withCapabilities = {"AA"};
  window.controller->ok();
  EXPECT_EQ(window.facade.Count("exportPrinterFile |en"), 1);
  EXPECT_EQ(window.alerts.shown, QStringList{"CMInformationalAlert: " + T("IDS_MSG_CM009")});
  EXPECT_EQ(window.closed, 0);
  EXPECT_EQ(window.controller->result(), 0);
  EXPECT_EQ(window.facade.Count("GetPrinterCapsIF"), 0);
  EXPECT_EQ(window.facade.Count("DeleteImportPrinterIF null"), 1);
}

TEST(PrinterListOk, ADeletionAloneOrPrintersWithoutCapabilitiesRunNoStatusFetch) {
  {
    Window window({Row("AA", "10.0.0.1"), Row("BB", "10.0.0.2")});
    window.facade.withCapabilities = {"AA", "BB"};
    window.facade.deleteResumeAnswer = false;  // logged; the deletion goes on
    // Removal takes two steps: unregister() must agree for the selected rows, and the sheet's end
    // then carries the user's answer. The row leaves the list only with the second call.
    window.controller->setSelectedRows({1});
    ASSERT_TRUE(window.controller->unregister());
    window.controller->unregisterSheetEnded(true, false);
    window.controller->ok();
    EXPECT_EQ(window.facade.Count("deletePrinter BB"), 1);
    EXPECT_EQ(window.facade.Count("DeleteConnectionJobLog BB"), 1);
    EXPECT_EQ(window.facade.Count("getPPStatusInfoWithPrinterId"), 0);
    // Both printers have capabilities here, so it is the deletion alone that must not start a
    // status run.
    EXPECT_EQ(window.closed, 0);
  }
  {
    Window window({Row("AA", "10.0.0.1")});
    window.controller->addSheetEnded({Row("NEW", "10.0.0.9")});
    window.controller->ok();
    // Capabilities are asked for both rows, the old and the new one. The fake has none for either,
    // so neither the status fetch nor the job-log request follows, although a printer was added.
    EXPECT_EQ(window.facade.Count("GetPrinterCapsIF"), 2);
    EXPECT_EQ(window.facade.Count("getPPStatusInfoWithPrinterId"), 0);
    EXPECT_EQ(window.facade.Count("RequestJobLogAcquisitionByPrinterId"), 0);
    // The added row brings up the password question. No answer is set in the test, and the fake's
    // own one lets OK continue.
    EXPECT_EQ(window.alerts.shown, (QStringList{AskNoPassword(), "CMInformationalAlert: " + T("IDS_MSG_CM009")}));
  }
}

TEST(PrinterListOk, AnAddedPrinterRunsTheStatusFetchesInListOrderOffTheGuiThreadThenItsJobLogRequest) {
  Window window({Row("aa", "10.0.0.1"), Row("BB", "10.0.0.2")});
  window.facade.withCapabilities = {"aa", "BB", "AA", "NEW"};
  // "AA" differs from an opened printer only in case: not new.
  window.controller->addSheetEnded({Row("NEW", "10.0.0.9"), Row("AA", "10.0.0.8")});
  // Drops what opening and adding recorded, so that only the calls made by OK are left to compare.
  window.facade.calls.clear();
  QStringList progressTexts;
  // Takes the place of showing the progress window, so the test can look at its state at the
  // moment it would appear.
  window.controller->setShowProgress([&](CMProgressWindowController& progress) {
    progressTexts << progress.progressDescription();
    EXPECT_TRUE(progress.cancelButtonHidden());
    EXPECT_FALSE(progress.indeterminate());
  });
  window.controller->ok();
  EXPECT_EQ(progressTexts, QStringList{T("IDS_CM176")});
  EXPECT_TRUE(window.hidden);
  QStringList status;
  // Keeps just the calls whose order matters. The other calls of OK may change without breaking
  // this test.
  for (const QString& call : window.facade.Calls())
    if (call.startsWith("getPPStatusInfoWithPrinterId") || call.startsWith("RequestJobLog") ||
        call.startsWith("updateWithLoadPrinterList") || call.startsWith("ReceiveResponse"))
      status << call;
  // Status is fetched for the whole list, old printers included, and the job log is requested only
  // after the last fetch. The printer list is reloaded at the very end, when the request has been
  // received.
  EXPECT_EQ(status, (QStringList{"getPPStatusInfoWithPrinterId aa", "getPPStatusInfoWithPrinterId BB",
                                 "getPPStatusInfoWithPrinterId NEW", "getPPStatusInfoWithPrinterId AA",
                                 "RequestJobLogAcquisitionByPrinterId", "ReceiveResponseFromBnt",
                                 "updateWithLoadPrinterList 01011"}));
  // "AA" counts as the already opened "aa", so the job log is requested for "NEW" alone.
  EXPECT_EQ(window.facade.requested, (std::set<std::string>{"NEW"}));
  // The test itself runs on the GUI thread, so each recorded fetch must have another thread's
  // handle.
  for (Qt::HANDLE thread : window.facade.statusThreads) EXPECT_NE(thread, QThread::currentThreadId());
  EXPECT_EQ(window.alerts.shown, (QStringList{AskNoPassword(), "CMInformationalAlert: " + T("IDS_MSG_CM009")}));
  EXPECT_EQ(window.closed, 0);
  EXPECT_FALSE(window.controller->processing());
}

TEST(PrinterListOk, AFailedReloadAfterTheStatusRunReportsTheSaveFailure) {
  Window window({Row("AA", "10.0.0.1")});
  window.facade.withCapabilities = {"AA", "NEW"};
  // The list was already exported when this reload fails. The user gets the failure text in place
  // of the saved one, but the window still closes with 0.
  window.facade.reloadAnswer = 3;
  window.controller->addSheetEnded({Row("NEW", "10.0.0.9")});
  window.controller->ok();
  EXPECT_EQ(window.alerts.shown, (QStringList{AskNoPassword(), "CMAlert: " + T("IDS_MSG_CM008")}));
  EXPECT_EQ(window.closed, 0);
}

TEST(PrinterListOk, APrinterRemovedAndAddedAgainIsAppliedAsAddedAndNotDeleted) {
  Window window({Row("AA", "10.0.0.1")});
  window.controller->setSelectedRows({0});
  ASSERT_TRUE(window.controller->unregister());
  window.controller->unregisterSheetEnded(true, false);
  // Adding the same ID again cancels the pending removal. If both were applied, the deletion could
  // take away the printer just added, together with its job-log connection.
  window.controller->addSheetEnded({Row("AA", "10.0.0.1")});
  window.controller->ok();
  EXPECT_EQ(window.facade.Count("addPrinter AA"), 1);
  EXPECT_EQ(window.facade.Count("deletePrinter"), 0);
  EXPECT_EQ(window.facade.Count("DeleteConnectionJobLog"), 0);
}

TEST(PrinterListOk, AFailedSaveKeepsTheWindowAndTheNextSavingOkStillRunsTheStatusRunAndJobLogRequest) {
  Window window({Row("AA", "10.0.0.1"), Row("BB", "10.0.0.2")});
  window.facade.withCapabilities = {"AA", "BB", "NEW"};
  // The answers are used in turn: the first OK fails to save with -1 and the second succeeds with
  // 1.
  window.facade.exportAnswers = {-1, 1};
  window.controller->addSheetEnded({Row("NEW", "10.0.0.9")});
  window.controller->setSelectedRows({1});
  ASSERT_TRUE(window.controller->unregister());
  window.controller->unregisterSheetEnded(true, false);
  window.controller->ok();
  EXPECT_EQ(window.alerts.shown, (QStringList{AskNoPassword(), "CMAlert: " + T("IDS_MSG_CM008")}));
  EXPECT_EQ(window.closed, -100);
  EXPECT_EQ(window.facade.Count("DeleteConnectionJobLog"), 0) << "the saved list still holds the printer";
  // Cleared so that the alerts of the second OK stand alone; the password question is asked again
  // there.
  window.alerts.shown.clear();
  window.controller->ok();
  // The added and the removed printer must be remembered across the failed OK. The counts cover
  // both calls, so 1 also shows that the failed one had not started the status run or the request.
  EXPECT_EQ(window.facade.Count("getPPStatusInfoWithPrinterId NEW"), 1);
  EXPECT_EQ(window.facade.Count("RequestJobLogAcquisitionByPrinterId"), 1);
  EXPECT_EQ(window.facade.requested, (std::set<std::string>{"NEW"}));
  EXPECT_EQ(window.facade.Count("DeleteConnectionJobLog BB"), 1);
  EXPECT_EQ(window.alerts.shown, (QStringList{AskNoPassword(), "CMInformationalAlert: " + T("IDS_MSG_CM009")}));
  EXPECT_EQ(window.closed, 0);
}

TEST(PrinterJobLogRequest, EachFailureGivesItsResultCode) {
  // The fields are the printer IDs, whether the database is moving, the facade's answers to the
  // request and to the receive, and the expected code. An empty list gives 2, a moving database 1
  // and a failed receive 4. A failing request's own code is passed through, here 7.
  struct Case {
    const char* name;
    QStringList ids;
    bool moving;
    int request;
    bool receive;
    int result;
  } cases[] = {
      {"no printer", {}, false, 0, true, 2},      {"database moving", {"A"}, true, 0, true, 1},
      {"request failed", {"A"}, false, 7, true, 7}, {"receive failed", {"A"}, false, 0, false, 4},
      {"requested", {"A", "B"}, false, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window without rows for each case, so no answer is carried over; the IDs go straight
    // into receiveJobLog() and need not be in the list.
    Window window({});
    window.facade.dbMoving = c.moving;
    window.facade.requestAnswer = c.request;
    window.facade.receiveAnswer = c.receive;
    EXPECT_EQ(window.controller->receiveJobLog(c.ids), c.result);
  }
}

}  // namespace
}  // namespace zarvet::test
