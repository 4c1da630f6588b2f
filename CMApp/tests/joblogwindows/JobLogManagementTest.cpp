// The job-log management window over a recording facade: the progress arithmetic, the execute
// button, the chosen printer, the pre-check's filter, each tab's run and its alerts, and the
// export that replaces the chosen file only when it is complete.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <functional>
#include <mutex>

#include "CMJobLogManagementWindow.h"
#include "CMJobLogManagementWindowController.h"
#include "CMLocalizedString.h"
#include "FilterFakes.h"
#include "IJobLogManagementFacade.h"
#include "JobLogDBInterface.h"
#include "KitFakes.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// Holds plain values copied out of the filter while the count call runs, so a test can compare
// them afterwards without depending on the caller's printer and term arrays.
struct CountedFilter {
  bool allPrinters;
  uint32_t printerCount;
  std::string printer;
  bool isSection, isAccountId2, allNames;
  uint32_t nameCount;
  bool allTerms;
  uint32_t termCount;
  int64_t start, end;
};

// Import, export and delete share one path: the call is logged, the test's hook runs, and the
// preset answer is returned. Tests steer it through the public fields, and no job log is stored
// anywhere.
class FakeJobLogFacade final : public IJobLogManagementFacade {
 public:
  // A zero counts as a real time here: with these defaults the popups are still filled. A test
  // sets oldest to -1 to stand for a database without job logs.
  int64_t oldest = 0, latest = 0;
  std::vector<PrinterRow> list{{"Printer A", "PA"}, {"Printer B", "PB"}};
  // A count of 1 lets the pre-check pass, and 0 makes it stop the run with an alert. The answer is
  // the result code of whichever operation runs, 0 for success.
  int count = 1, answer = 0;
  // Mutable because the count call that appends to it is const.
  mutable std::vector<CountedFilter> filters;
  QStringList calls, counted;
  // Runs on the worker inside an operation (progress callbacks, a partial file).
  std::function<void(const QString& path)> during;
  // Both stay null until the controller registers its callbacks, so a test calls them from inside
  // the hook, when the operation is already running.
  void (*forward)(int) = nullptr;
  void (*maximum)(int) = nullptr;

  int64_t jobLogOldestTime() const override { return oldest; }
  int64_t jobLogLatestTime() const override { return latest; }
  std::vector<PrinterRow> getPrinterListForManagement() const override { return list; }
  int jobLogCountForFilter(const tagJOBLOGDB_FILTER_t* f) const override {
    // Null arrays become "" and -1, values that no expectation here accepts by accident. Just the
    // first printer and term are copied; the counts recorded beside them show whether there were
    // more.
    filters.push_back({f->allPrinters, f->printerCount, f->printers ? f->printers[0].printerId : "", f->isSection,
                       f->isAccountId2, f->allNames, f->nameCount, f->allTerms, f->termCount,
                       f->terms ? f->terms[0].start : -1, f->terms ? f->terms[0].end : -1});
    return count;
  }
  int importJobLog(const QString& path) override { return Run("import " + path, path); }
  // The logged text leaves the path out, because an export is handed another path than the chosen
  // one. The hook receives the real target instead.
  int exportJobLog(const QString& path, const QString& id, const QString& from, const QString& to) override {
    return Run(QString("export %1 %2 %3").arg(id, from, to), path);
  }
  // A delete has no file, so the hook gets an empty path and must check for it before opening
  // anything.
  int deleteJobLogForPrinter(const QString& id, const QString& from, const QString& to) override {
    return Run(QString("delete %1 %2 %3").arg(id, from, to), {});
  }
  void progressNormaling() override { Log("progressNormaling"); }
  void entryProgressForward(void (*f)(int)) override { forward = f; }
  void entryProgressMaxCount(void (*f)(int)) override { maximum = f; }
  void entryCancelButtonEnabled(void (*)(int)) override {}
  void ALM_CountUp(const QString& name) override { counted << name; }
  void progressDidCancel() override { Log("progressDidCancel"); }

 private:
  // The call is logged before the hook runs, and the answer is read after it, so a hook could
  // still change the result of its own operation.
  int Run(const QString& call, const QString& path) {
    Log(call);
    if (during) during(path);
    return answer;
  }
  void Log(const QString& call) {
    // Operations log from the worker, so appends to the list are serialised. Tests read it without
    // the lock, after executeSelectTab() has returned.
    std::lock_guard lock(m_mutex);
    calls << call;
  }
  std::mutex m_mutex;
};

// Members are built in declaration order and destroyed in reverse, so the controller, declared
// last, finds its facade, alerts, dialogs and clock alive for its whole life.
struct Management {
  explicit Management(const std::function<void(FakeJobLogFacade&)>& prepare = {}) {
    // Must come before windowDidLoad(), which reads the times and the printer list. A change to
    // the facade after that does not reach the popups until something reloads them.
    if (prepare) prepare(facade);
    controller.windowDidLoad();
  }
  void onTab(int tab) { controller.setSelectedTabIndex(tab); }
  // Keeps the three operations by their prefix and drops the progress entries, so an empty result
  // means that nothing was imported, exported or deleted.
  QStringList operations() const {
    QStringList out;
    for (const QString& c : facade.calls)
      if (c.startsWith("import") || c.startsWith("export") || c.startsWith("delete")) out << c;
    return out;
  }
  FakeJobLogFacade facade;
  RecordingAlerts alerts;
  FakeFileDialogs files;
  RunningClock clock;
  // (declared after the facade, which the controller loads from)
  std::function<void(CMProgressWindowController&)> showProgress;
  // The lambda looks showProgress up when a run starts, not when the controller is built. A test
  // can therefore set the hook after construction, and an empty hook does nothing.
  CMJobLogManagementWindowController controller{
      facade, alerts, files, [this](CMProgressWindowController& p) { if (showProgress) showProgress(p); }, clock};
};

// Builds the form in which the recording alerts keep an entry: the alert function's name, a colon
// and the localized text.
QString Alert(const char* function, const char* key) { return QString(function) + ": " + CMLocalizedString(key); }

// TZ for one test; the previous zone afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied into a string at once, because the setenv() below may invalidate the pointer that
    // getenv() returned.
    if (const char* old = getenv("TZ")) m_old = old;
    setenv("TZ", zone, 1);
    // The C library keeps the zone it has already read; tzset() makes it take up the new TZ.
    tzset();
  }
  ~TimeZone() {
    if (m_old.empty()) unsetenv("TZ"); else setenv("TZ", m_old.c_str(), 1);
    tzset();
  }

 private:
  std::string m_old;
};

// Fractions are cut, not rounded: 2 of 3 is 66.67 and gives 66. A maximum of 0 or less gives 0
// instead of a division. 30000000 times 100 is 3000000000, more than a signed 32-bit number holds,
// so the product needs 64 bits.
TEST(JobLogManagementProgress, PercentagesAreWholeClampedAndDoNotOverflow) {
  const struct {
    int64_t value, maximum;
    int percent;
  } cases[] = {{1, 3, 33}, {2, 3, 66}, {5, 0, 0}, {30000000, 40000000, 75}, {7, 5, 100}, {-1, 5, 0}, {3, -3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CMJobLogManagementWindowController::Percentage(c.value, c.maximum), c.percent)
        << c.value << " of " << c.maximum;
}

TEST(JobLogManagementProgress, AMillionCallbacksPostAtMostOneUpdatePerPercent) {
  Management m;
  QTemporaryDir dir;
  m.controller.setImportFilePath(dir.filePath("in.db"));
  std::vector<double> values;
  m.showProgress = [&values](CMProgressWindowController& progress) {
    QObject::connect(&progress, &CMProgressWindowController::progressValueChanged,
                     [&values](double value) { values.push_back(value); });
  };
  m.facade.during = [&m](const QString&) {
    // The maximum comes first because the percentages are taken from it. With 1000000 as maximum,
    // 10000 successive callbacks fall on the same whole percent and may cause one update between
    // them.
    m.facade.maximum(1000000);
    for (int i = 1; i <= 1000000; ++i) m.facade.forward(i);
  };
  const size_t before = values.size();
  m.controller.executeSelectTab();
  // The whole percentages the callbacks posted (the bar's own steps are not whole, and the
  // run's end fills it once more).
  std::vector<double> posted;
  // Stopping one short leaves out the last value, the fill at the run's end, which is checked
  // separately below.
  for (size_t i = before; i + 1 < values.size(); ++i)
    if (values[i] == static_cast<int>(values[i])) posted.push_back(values[i]);
  EXPECT_GT(posted.size(), 50u);
  // The whole values 0 to 100 make 101 at most. The lower bound above shows that updates arrived
  // during the run and not just at its end.
  EXPECT_LE(posted.size(), 101u) << "more than one update per whole percent reached the window";
  EXPECT_TRUE(std::is_sorted(posted.begin(), posted.end()));
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 100);
}

// One controller goes through all the rows, so the button has to follow path changes as well as
// tab changes. A path counts for its own tab alone: "x" as export path leaves the import tab
// disabled. Tab 2 needs no path, and tab 3 stays disabled even with both.
TEST(JobLogManagement, TheExecuteButtonFollowsTheTabAndItsPath) {
  Management m;
  const struct {
    int tab;
    QString importPath, exportPath;
    bool enabled;
  } cases[] = {
      {0, "", "x", false}, {0, "/a", "", true}, {1, "/a", "", false}, {1, "", "/b", true},
      {2, "", "", true},   {3, "/a", "/b", false},
  };
  for (const auto& c : cases) {
    m.onTab(c.tab);
    m.controller.setImportFilePath(c.importPath);
    m.controller.setExportFilePath(c.exportPath);
    EXPECT_EQ(m.controller.isEnableExecuteButton, c.enabled) << "tab " << c.tab;
  }
}

TEST(JobLogManagement, ThePopupsFirstItemSendsAllAndAnItemPastTheListRunsNothing) {
  {
    Management m;
    // The "all" text takes index 0, so popup index n stands for printer n - 1 of the facade's
    // list. Index 2 below is therefore list[1], Printer B with the id PB.
    EXPECT_EQ(m.controller.deleteTargetPrinterList, (QStringList{CMLocalizedString("IDS_CM031"), "Printer A", "Printer B"}));
    m.onTab(2);
    m.controller.executeSelectTab();
    EXPECT_EQ(m.operations().size(), 1);
    EXPECT_TRUE(m.operations().value(0).startsWith("delete ALL ")) << m.operations().value(0).toStdString();
    m.controller.deletePopupIndex = 2;
    m.controller.executeSelectTab();
    EXPECT_TRUE(m.operations().value(1).startsWith("delete PB ")) << m.operations().value(1).toStdString();
  }
  for (int tab : {1, 2}) {
    Management m([](FakeJobLogFacade& f) { f.list.push_back({"Printer C", "PC"}); });
    m.onTab(tab);
    QTemporaryDir dir;
    m.controller.setExportFilePath(dir.filePath("out.db"));
    // Index 3 means list[2], which was valid when the popup held three printers and lies past the
    // end once the list has shrunk to two.
    m.controller.exportPopupIndex = m.controller.deletePopupIndex = 3;
    m.facade.list.pop_back();  // the list is now 2 long, one printer shorter than the popup
    // 1000 would confirm the delete question, so a refusal cannot be what keeps the delete from
    // running. The single alert expected below shows that the question was not even asked.
    m.alerts.answers = {1000};
    m.controller.executeSelectTab();
    EXPECT_TRUE(m.operations().isEmpty()) << tab;
    EXPECT_TRUE(m.facade.filters.empty()) << tab << ": counted for a printer that is gone";
    EXPECT_EQ(m.alerts.shown, QStringList{Alert("CMAlert", tab == 1 ? "IDS_MSG_CM035" : "IDS_MSG_CM042")}) << tab;
  }
}

TEST(JobLogManagement, ThePreCheckCountsWholeLocalDays) {
  // The zone has to be set before the controller exists, since loading already turns times into
  // local days.
  TimeZone berlin("Europe/Berlin");
  Management m;
  m.onTab(1);
  QTemporaryDir dir;
  m.controller.setExportFilePath(dir.filePath("out.db"));
  // 2026-03-29 is the day the clocks go forward.
  m.controller.exportStartDate = QDateTime(QDate(2026, 3, 28), QTime(0, 0, 0, 750), Qt::LocalTime);
  m.controller.exportEndDate = QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::LocalTime);
  // With nothing counted, the pre-check ends the run with an alert, so the filter can be examined
  // without an export taking place.
  m.facade.count = 0;
  for (int item : {0, 1}) {
    m.facade.filters.clear();
    m.alerts.shown.clear();
    m.controller.exportPopupIndex = item;
    m.controller.executeSelectTab();
    ASSERT_EQ(m.facade.filters.size(), 1u);
    const CountedFilter& f = m.facade.filters[0];
    EXPECT_EQ(f.allPrinters, item == 0);
    // Even for all printers the filter carries one printer entry, with the id "ALL", beside the
    // allPrinters flag.
    EXPECT_EQ(f.printer, item == 0 ? "ALL" : "PA");
    EXPECT_EQ(f.printerCount, 1u);
    EXPECT_FALSE(f.isSection || f.isAccountId2);
    EXPECT_TRUE(f.allNames);
    EXPECT_EQ(f.nameCount, 0u);
    EXPECT_FALSE(f.allTerms);
    EXPECT_EQ(f.termCount, 1u);
    EXPECT_EQ(f.start, 1774652400) << "2026-03-28 00:00:00 +01:00, whole seconds";
    // The end is the last second of the chosen local day. Adding 86400 seconds to midnight of the
    // 29th, 1774738800, would end at 1774825199, one hour into the 30th.
    EXPECT_EQ(f.end, 1774821599) << "2026-03-29 23:59:59 +02:00, a day of 23 hours";
    EXPECT_EQ(m.alerts.shown, QStringList{Alert("CMAlert", "IDS_MSG_CM036")});
    EXPECT_TRUE(m.operations().isEmpty());
  }
}

TEST(JobLogManagement, WithoutJobLogsTheDatesStayUnsetAndTheCheckFindsNoData) {
  Management m([](FakeJobLogFacade& f) { f.oldest = -1; });
  m.facade.count = 0;
  EXPECT_FALSE(m.controller.exportStartDate.isValid());
  EXPECT_FALSE(m.controller.deleteEndDate.isValid());
  // Without job logs even the "all" item is missing. The popup index is still 0, so the delete
  // below gets as far as the pre-check, with the unset dates sent as 0.
  EXPECT_TRUE(m.controller.deleteTargetPrinterList.isEmpty());
  m.onTab(2);
  m.controller.executeSelectTab();
  ASSERT_EQ(m.facade.filters.size(), 1u);
  EXPECT_EQ(m.facade.filters[0].start, 0);
  EXPECT_EQ(m.facade.filters[0].end, 0);
  EXPECT_EQ(m.alerts.shown, QStringList{Alert("CMAlert", "IDS_MSG_CM003")});
}

TEST(JobLogManagement, TheDefaultsRunFromTheOldestDayToTheLatestDay) {
  TimeZone berlin("Europe/Berlin");
  Management m([](FakeJobLogFacade& f) {
    f.oldest = 1774700000;  // 2026-03-28 13:13 +01:00
    f.latest = 1774850000;  // 2026-03-30 07:53 +02:00
  });
  // 1774700000 is 13 h 13 min 20 s after local midnight, so 47600 seconds are cut off. The end
  // date is likewise the start of its day; the pre-check is what extends it to 23:59:59.
  EXPECT_EQ(m.controller.exportStartDate.toSecsSinceEpoch(), 1774652400);
  EXPECT_EQ(m.controller.exportEndDate.toSecsSinceEpoch(), 1774821600) << "2026-03-30 00:00 +02:00";
}

// 5200, a cancelled run, shows no result alert on any tab. Import and delete set jobLogChange
// whatever the answer, even when cancelled or failed, while an export leaves it false. A delete
// asks its question before the result alert.
TEST(JobLogManagement, EachTabsResultShowsItsAlert) {
  const struct {
    int tab;
    int answer;
    QStringList alerts;
    bool jobLogChange;
  } cases[] = {
      {0, 0, {Alert("CMInformationalAlert", "IDS_MSG_CM032")}, true},
      {0, 5500, {}, true},
      {0, 5200, {}, true},
      {0, 7, {Alert("CMAlert", "IDS_MSG_CM033")}, true},
      {1, 0, {Alert("CMInformationalAlert", "IDS_MSG_CM034")}, false},
      {1, 5500, {Alert("CMInformationalAlert", "IDS_MSG_CM036")}, false},
      {1, 5200, {}, false},
      {1, 9, {Alert("CMAlert", "IDS_MSG_CM035")}, false},
      {2, 0, {Alert("CMInformationalAlertYesNo", "IDS_MSG_CM040"), Alert("CMInformationalAlert", "IDS_MSG_CM041")}, true},
      {2, 5500, {Alert("CMInformationalAlertYesNo", "IDS_MSG_CM040"), Alert("CMInformationalAlert", "IDS_MSG_CM003")}, true},
      {2, 5200, {Alert("CMInformationalAlertYesNo", "IDS_MSG_CM040")}, true},
      {2, -1, {Alert("CMInformationalAlertYesNo", "IDS_MSG_CM040"), Alert("CMAlert", "IDS_MSG_CM042")}, true},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    // A fresh controller for each row, because the shown alerts, the counters and jobLogChange
    // would carry over from the row before.
    Management m;
    m.onTab(c.tab);
    m.controller.setImportFilePath(dir.filePath("in.db"));
    m.controller.setExportFilePath(dir.filePath("out.db"));
    m.facade.answer = c.answer;
    m.facade.during = [](const QString& target) {
      QFile file(target);
      if (!target.isEmpty() && file.open(QIODevice::WriteOnly)) file.write("exported");
    };
    m.controller.executeSelectTab();
    EXPECT_EQ(m.alerts.shown, c.alerts) << c.tab << " " << c.answer;
    EXPECT_EQ(m.controller.jobLogChange, c.jobLogChange) << c.tab << " " << c.answer;
    // The close code passes jobLogChange on: 1 tells that the job logs may differ from before the
    // window opened.
    EXPECT_EQ(m.controller.windowWillClose(), c.jobLogChange ? 1 : 0);
    const QStringList counters{"ImportJobLogs", "ExportJobLogs", "DeleteJobLogs"};
    // The run is counted once under its tab's name, also when it fails or is cancelled.
    EXPECT_EQ(m.facade.counted, QStringList{counters[c.tab]});
  }
}

TEST(JobLogManagement, NoToTheDeleteQuestionRunsNothingAndADeleteReloadsBothPopups) {
  Management m;
  m.onTab(2);
  // 1001 answers No to the first question. The second execute below finds no queued answer and is
  // confirmed by default.
  m.alerts.answers = {1001};
  m.controller.executeSelectTab();
  EXPECT_TRUE(m.operations().isEmpty());
  EXPECT_FALSE(m.facade.calls.contains("progressNormaling"));
  EXPECT_FALSE(m.controller.jobLogChange);

  // Changed after loading, so the new name can reach the popups just through the reload that
  // follows a delete.
  m.facade.list = {{"Printer C", "PC"}};
  m.controller.executeSelectTab();
  const QStringList fresh{CMLocalizedString("IDS_CM031"), "Printer C"};
  EXPECT_EQ(m.controller.deleteTargetPrinterList, fresh);
  EXPECT_EQ(m.controller.exportTargetPrinterList, fresh);
}

TEST(JobLogManagement, AnExportReplacesTheChosenFileOnlyWhenItIsComplete) {
  const struct {
    const char* what;
    int answer;
    bool before;  // a file of the user's lies at the path
    QByteArray after;  // empty: no file at the path
  } cases[] = {
      {"cancelled over a file", 5200, true, "the user's own"},
      {"cancelled, no file", 5200, false, ""},
      {"failed over a file", 3, true, "the user's own"},
      {"done over a file", 0, true, "exported"},
      {"done, no file", 0, false, "exported"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so that the file count at the end sees nothing but what this
    // export left.
    QTemporaryDir dir;
    const QString path = dir.filePath("jobs.db");
    if (c.before) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("the user's own");
    }
    Management m;
    m.onTab(1);
    m.controller.setExportFilePath(path);
    m.facade.answer = c.answer;
    QString written;
    m.facade.during = [&written](const QString& target) {
      // Keeps the path the export was really given, to compare it with the chosen one after the
      // run.
      written = target;
      QFile file(target);
      if (file.open(QIODevice::WriteOnly)) file.write("exported");
    };
    m.controller.executeSelectTab();
    EXPECT_NE(written, path) << c.what << ": the export wrote over the chosen file";
    QFile file(path);
    if (c.after.isEmpty()) {
      EXPECT_FALSE(file.exists()) << c.what;
    } else {
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
      EXPECT_EQ(file.readAll(), c.after) << c.what;
    }
    // Hidden files are counted too, so a leftover with a leading dot does not escape the check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.after.isEmpty() ? 0 : 1)
        << c.what << ": a temporary file was left";
  }
}

TEST(JobLogManagement, AFailedImportStillChangesTheJobLogs) {
  Management m;
  QTemporaryDir dir;
  m.controller.setImportFilePath(dir.filePath("in.db"));
  m.facade.answer = 12;
  m.controller.executeSelectTab();
  // An import gets the chosen path unchanged, unlike an export, which writes elsewhere first.
  EXPECT_EQ(m.operations(), QStringList{"import " + dir.filePath("in.db")});
  EXPECT_TRUE(m.controller.jobLogChange);
}

TEST(JobLogManagementWindow, TabsButtonsAndTheCloseBoxCode) {
  Management m([](FakeJobLogFacade& f) { f.oldest = 1774700000; });
  CMJobLogManagementWindow window(&m.controller);
  int code = -1;
  QObject::connect(&window, &QDialog::finished, [&code](int c) { code = c; });
  // open() returns at once, where exec() would block, so the test can go on to work the tabs and
  // buttons.
  window.open();
  auto* tabs = window.findChild<QTabWidget*>("tabView");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), CMLocalizedString("IDS_CM172"));
  EXPECT_EQ(tabs->tabText(2), CMLocalizedString("IDS_CM175"));
  EXPECT_EQ(tabs->currentIndex(), 0);
  auto* execute = window.findChild<QPushButton*>("executeButton");
  EXPECT_FALSE(execute->isEnabled());
  tabs->setCurrentIndex(2);
  EXPECT_TRUE(execute->isEnabled());
  tabs->setCurrentIndex(3);
  EXPECT_FALSE(execute->isEnabled());
  tabs->setCurrentIndex(2);
  GrabWidget(&window, "CMJobLogManagementWindow");
  execute->click();  // delete all, confirmed by the recording alerts
  window.close();
  // The -1 set at the start would remain if the dialog never finished; 1 is the controller's
  // answer for changed job logs.
  EXPECT_EQ(code, 1) << "the close box after a deletion";
}

}  // namespace
}  // namespace zarvet::test
