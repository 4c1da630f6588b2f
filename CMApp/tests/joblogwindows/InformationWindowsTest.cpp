// The acquisition status and consumption windows over a recording facade: detail texts, times
// that do not format, Confirm, the copy of rows, and the request's failures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableView>

#include <mutex>

#include "CMInkPaperConsumedData.h"
#include "CMJobLogAcquisitionStatusWindow.h"
#include "CMJobLogAcquisitionStatusWindowController.h"
#include "CMLocalizedString.h"
#include "CMPrinterInkPaperConsumedWindow.h"
#include "CMPrinterInkPaperConsumedWindowController.h"
#include "FilterFakes.h"
#include "IPrinterInformationFacade.h"
#include "KitFakes.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Tests set `failures`, `used` and `usedResult` as what the facade answers, then read `calls` and
// `times` to see what the windows asked of it. The result and the list are independent, so a
// failed request can still have items lying ready.
class FakeInformation final : public IPrinterInformationFacade {
 public:
  QVariantList failures, used;
  int usedResult = 0;
  std::vector<long> times;
  QStringList calls;

  void progressNormaling() override { calls << "progressNormaling"; }
  int collectPrinterUsedList(const QString& id, const QString& name, const QString& type, uint32_t location,
                             int nic) override {
    std::lock_guard lock(m_mutex);
    // Keeps the arguments in one line so that a test can compare them together, for example
    // "collectPrinterUsedList PA host TCP 7 -2".
    calls << QString("collectPrinterUsedList %1 %2 %3 %4 %5").arg(id, name, type).arg(location).arg(nic);
    return usedResult;
  }
  QVariantList printerUsedInfos() const override { return used; }
  // The comma operator records the call first and then returns true.
  bool collectPrinterInfoConfDataList() override { return calls << "collectPrinterInfoConfDataList", true; }
  QVariantList printerInfoConfDataList() const override { return failures; }
  // A text starting with "bad" stands for a time that does not convert. Others keep their order
  // and just change the slashes: with "-", "2026/01/02 10:00" becomes "2026-01-02 10:00". The copy
  // is needed because replace() changes the string in place.
  QString convertDateString(const QString& date, const QString& separator) const override {
    return date.startsWith("bad") ? QString() : QString(date).replace('/', separator);
  }
  void SetTime(long time) override { times.push_back(time); }
  QString DecimalMark() const override { return ","; }
  void progressDidCancel() override {}

 private:
  std::mutex m_mutex;
};

// An invalid variant leaves the Detail key out altogether, which is a different input from an
// empty detail.
QVariantMap Failure(const QString& printer, const QString& time, const QVariant& detail) {
  QVariantMap record{{"PrinterName", printer}, {"HappenDateTime", time}};
  if (detail.isValid()) record["Detail"] = detail;
  return record;
}

// A known code selects a text, and 4001 and 4004 share one; other input gives "Unknown Error.".
// The detail follows in brackets exactly as stored, so " 4003" is still recognised but keeps its
// space, while an empty detail adds no brackets.
TEST(AcquisitionStatus, DetailTextsNameTheCodeAndKeepTheDetailAsStored) {
  const QString busy = CMLocalizedString("IDS_CM123");
  const struct {
    QString detail, text;
  } cases[] = {
      {"4003", busy + "(4003)"},
      {"4100", "Unknown Error.(4100)"},
      {"", "Unknown Error."},
      {" 4003", busy + "( 4003)"},
      {"4001", CMLocalizedString("IDS_CM122") + "(4001)"},
      {"4004", CMLocalizedString("IDS_CM122") + "(4004)"},
      {"4005", CMLocalizedString("IDS_CM124") + "(4005)"},
      {"4006", CMLocalizedString("IDS_CM125") + "(4006)"},
      {"4101", CMLocalizedString("IDS_CM126") + "(4101)"},
      {"4107", CMLocalizedString("IDS_CM127") + "(4107)"},
      {"4108", "Unknown Error.(4108)"},
      {"x", "Unknown Error.(x)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMJobLogAcquisitionStatusWindowController::detailString(c.detail), c.text) << c.detail.toStdString();
  // If the lookup handed back the key itself, the expected and the actual texts above would both
  // hold keys and still match. This check rules that out.
  EXPECT_NE(busy, "IDS_CM123") << "the string table was not found";
}

// A failed conversion must not drop its record: three failures give three rows, the two bad times
// are empty, and each logs its own line. Row B also has no Detail, which reads as an unknown
// error.
TEST(AcquisitionStatus, ATimeThatDoesNotFormatIsEmptyAndLoggedPerRow) {
  LoggedLines log;
  FakeInformation facade;
  facade.failures = {Failure("A", "2026/01/02 10:00", "4003"), Failure("B", "bad1", QVariant()),
                     Failure("C", "bad2", "4005")};
  RunningClock clock;
  CMJobLogAcquisitionStatusWindowController status(facade, clock);
  status.windowDidLoad();
  ASSERT_EQ(status.rows().size(), 3u);
  EXPECT_EQ(status.rows()[0].happenDateTime, "2026-01-02 10:00");
  EXPECT_EQ(status.rows()[1].happenDateTime, "");
  EXPECT_EQ(status.rows()[1].detail, "Unknown Error.");
  EXPECT_EQ(status.rows()[2].printerName, "C");
  EXPECT_EQ(log.lines, (QStringList{"convertDateString failed.", "convertDateString failed."}));
}

// Runs with and without failures, because Confirm has to hand over the time even when the list is
// empty. The expected number is RunningClock's default wall time.
TEST(AcquisitionStatus, ConfirmHandsTheClocksSecondsOnceAndDisablesItself) {
  for (bool empty : {false, true}) {
    FakeInformation facade;
    if (!empty) facade.failures = {Failure("A", "2026/01/02", "4003")};
    RunningClock clock;
    CMJobLogAcquisitionStatusWindowController status(facade, clock);
    CMJobLogAcquisitionStatusWindow window(&status);
    int code = -1;
    QObject::connect(&window, &QDialog::finished, [&code](int c) { code = c; });
    window.open();
    auto* confirm = window.findChild<QPushButton*>("confirmButton");
    ASSERT_TRUE(confirm && confirm->isEnabled());
    confirm->click();
    EXPECT_FALSE(confirm->isEnabled());
    // A disabled button ignores clicks, so the second confirmation goes straight to the
    // controller. The times must still hold one entry.
    status.confirm();
    EXPECT_EQ(facade.times, std::vector<long>{1767225600}) << empty;
    EXPECT_EQ(status.rowCount(), empty ? 0 : 1);
    if (!empty) GrabWidget(&window, "CMJobLogAcquisitionStatusWindow");
    window.close();
    // Here the close box ends with 1, unlike the job-log filter window, where it ends with 0.
    EXPECT_EQ(code, 1) << "the close box";
  }
}

// Rows are joined in the order they are asked for, so {2, 0} puts Black before Cyan. Lines are
// separated by a newline with none at the end, and no rows give an empty text. The mark replaces
// the point in a value, "12.5" to "12,5", and leaves "3" alone.
TEST(InkPaperConsumed, CopiedRowsAreTabSeparatedLinesWithTheConfiguredMark) {
  const QVariantList items{QVariantMap{{"item", "Cyan"}, {"value", "12.5"}},
                           QVariantMap{{"item", "Paper"}, {"value", "3"}},
                           QVariantMap{{"item", "Black"}, {"value", "0.25"}}};
  CMPrinterInkPaperConsumedWindowController window(items, "Printer A", ",");
  window.windowDidLoad();
  EXPECT_EQ(window.rows()[0].consumedValue, "12,5");
  const struct {
    std::vector<int> rows;
    QString text;
  } cases[] = {
      {{0}, "Cyan\t12,5"},
      {{0, 1, 2}, "Cyan\t12,5\nPaper\t3\nBlack\t0,25"},
      {{}, ""},
      {{2, 0}, "Black\t0,25\nCyan\t12,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(window.copy(c.rows), c.text);
  EXPECT_TRUE(window.windowTitle.contains("Printer A")) << window.windowTitle.toStdString();
}

TEST(InkPaperConsumed, TheWindowCopiesTheSelectionToTheClipboard) {
  const QVariantList items{QVariantMap{{"item", "Cyan"}, {"value", "12.5"}},
                           QVariantMap{{"item", "Paper"}, {"value", "3"}}};
  CMPrinterInkPaperConsumedWindowController logic(items, "Printer A", ",");
  CMPrinterInkPaperConsumedWindow window(&logic);
  window.open();
  auto* table = window.findChild<QTableView*>("inkPaperConsumedTableView");
  ASSERT_NE(table, nullptr);
  // The window copies what is selected, so the selection has to come before copy(). The test
  // overwrites the clipboard's earlier content.
  table->selectAll();
  window.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "Cyan\t12,5\nPaper\t3");
  GrabWidget(&window, "CMPrinterInkPaperConsumedWindow");
}

TEST(InkPaperConsumed, AFailedRequestShowsItsAlertOrNothingAndGivesNoItems) {
  // The result alone decides: -27 ends silently, -25 and -1 each show their own message, and 0
  // shows none and gives the items.
  const struct {
    int result;
    QStringList alerts;
    bool items;
  } cases[] = {
      {-27, {}, false},
      {-25, {"CMAlert: " + CMLocalizedString("IDS_MSG_CM002")}, false},
      {-1, {"CMAlert: " + CMLocalizedString("IDS_MSG_CM001")}, false},
      {0, {}, true},
  };
  for (const auto& c : cases) {
    FakeInformation facade;
    facade.usedResult = c.result;
    // Filled in for each case, so absent items on a failure come from the result and not from an
    // empty list.
    facade.used = {QVariantMap{{"item", "Cyan"}, {"value", "1"}}};
    RecordingAlerts alerts;
    RunningClock clock;
    // The values differ from one another so that a mix-up shows: the request must pass ConName,
    // "host", as the second argument and not the printer's name, and keep the negative NicIndex.
    CMInkPaperConsumedData request(QVariantMap{{"PrinterName", "Printer A"}, {"PrinterId", "PA"}, {"ConName", "host"},
                                               {"ConType", "TCP"}, {"LocationId", 7u}, {"NicIndex", -2}});
    const auto items = request.inkPaperConsumedData(facade, alerts, {}, clock);
    EXPECT_EQ(items.has_value(), c.items) << c.result;
    EXPECT_EQ(alerts.shown, c.alerts) << c.result;
    EXPECT_EQ(request.resultValue, c.result);
    EXPECT_TRUE(facade.calls.contains("collectPrinterUsedList PA host TCP 7 -2")) << c.result;
    // The progress state has to be set to normal before the collecting starts, so this is checked
    // by position and the request merely by presence.
    EXPECT_EQ(facade.calls.value(0), "progressNormaling");
  }
}

// A window needs both a result of 0 and at least one item. The first case has success without
// items, the second has items with a failure, and neither may open one.
TEST(InkPaperConsumed, NoItemsOrAFailureOpenNoWindow) {
  const struct {
    int result;
    bool items, window;
  } cases[] = {{0, false, false}, {-1, true, false}, {0, true, true}};
  for (const auto& c : cases) {
    FakeInformation facade;
    facade.usedResult = c.result;
    if (c.items) facade.used = {QVariantMap{{"item", "Cyan"}, {"value", "1.5"}}};
    RecordingAlerts alerts;
    RunningClock clock;
    // The window is created without a parent, so the unique_ptr deletes it; it holds null when
    // none was created.
    std::unique_ptr<CMPrinterInkPaperConsumedWindow> window(CMPrinterInkPaperConsumedWindow::createForPrinter(
        QVariantMap{{"PrinterName", "Printer A"}, {"PrinterId", "PA"}}, facade, alerts, {}, clock, nullptr));
    EXPECT_EQ(window != nullptr, c.window) << c.result << " " << c.items;
    if (window) {
      EXPECT_TRUE(window->windowTitle().contains("Printer A"));
    }
  }
}

}  // namespace
}  // namespace zarvet::test
