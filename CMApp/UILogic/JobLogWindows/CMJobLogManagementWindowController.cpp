/*
 * Runs the import, export and delete tabs of a job-log window: windowDidLoad() fills texts, dates
 * and printer lists, and executeSelectTab() runs the chosen tab. A run checks its inputs, asks for
 * confirmation where the tab has a start message, then calls the facade on a worker thread while a
 * modal progress session holds the calling thread. The progress callbacks are static functions, so
 * they reach the window and its progress bar through two file-wide pointers. The worker leaves its
 * outcome in result, which is read after the join to settle the export file and choose the alert.
 */
#include "CMJobLogManagementWindowController.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMProgressWindowController.h"
#include "CMWindowLog.h"
#include "DateExtends.h"
#include "IAlerts.h"
#include "IClock.h"
#include "IFileDialogs.h"
#include "IJobLogManagementFacade.h"
#include "JobLogDBInterface.h"

namespace {

// The window whose callbacks run, and the progress window of its running operation.
QPointer<CMJobLogManagementWindowController> sWindowController;
// A QPointer turns null when its object is destroyed, so a callback that comes outside a run finds
// null and does nothing.
QPointer<CMProgressWindowController> sProgressWindowController;

// An invalid date gives a null string; the facade receives that as the bound when a tab got no
// default dates.
QString DayText(const QDateTime& date) {
  return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// A name beside `path` that nothing holds yet, for a file renamed over `path` once complete.
QString TemporaryNameBeside(const QString& path) {
  // For /a/log.csv and process 321 the first candidate is /a/log.csv.321.0.part, the next ends in
  // .1.part. Staying in the same directory keeps the later rename within one file system. lstat()
  // does not follow links, so a dangling link also counts as taken.
  for (int n = 0;; ++n) {
    const QString candidate = QStringLiteral("%1.%2.%3.part").arg(path).arg(getpid()).arg(n);
    struct stat st {};
    if (lstat(QFile::encodeName(candidate).constData(), &st) != 0) return candidate;
  }
}

// Leaves a missing name, a link or a directory alone, so cleaning up after an export that created
// no file does nothing.
void RemoveRegularFile(const QString& path) {
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) unlink(name.constData());
}

}  // namespace

// The facade, alerts, dialogs and clock are kept as references and must outlive this object.
CMJobLogManagementWindowController::CMJobLogManagementWindowController(IJobLogManagementFacade& facade, IAlerts& alerts,
                                                                       IFileDialogs& fileDialogs,
                                                                       ShowProgress showProgress, const IClock& clock,
                                                                       QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_alerts(alerts),
      m_fileDialogs(fileDialogs),
      m_showProgress(std::move(showProgress)),
      m_clock(clock) {}

CMJobLogManagementWindowController::~CMJobLogManagementWindowController() = default;

// Must run before an operation: until it registers this window in sWindowController, the static
// callbacks find no window and drop their progress. updateControl() comes last because it works
// from the selected tab and the paths; with the import path just cleared, the execute button
// starts disabled.
void CMJobLogManagementWindowController::windowDidLoad() {
  sWindowController = this;
  jobLogChange = false;
  m_importFilePath.clear();
  m_exportFilePath.clear();
  importTabLabel = CMLocalizedString(CMJobLogManagementWindowImportKey);
  importDescription = CMLocalizedString(CMJobLogManagementWindowImportDescriptionKey);
  importFileTitle = CMLocalizedString(CMJobLogManagementWindowImportFileKey);
  importBrowseButtonTitle = CMLocalizedString(CMJobLogManagementWindowImportReferencesKey);
  exportTabLabel = CMLocalizedString(CMJobLogManagementWindowExportKey);
  exportDescription = CMLocalizedString(CMJobLogManagementWindowExportDescriptionKey);
  exportFileTitle = CMLocalizedString(CMJobLogManagementWindowExportFileKey);
  exportBrowseButtonTitle = CMLocalizedString(CMJobLogManagementWindowExportReferencesKey);
  exportTargetPrinterTitle = CMLocalizedString(CMJobLogManagementWindowExportPrintersKey);
  exportTargetPeriodTitle = CMLocalizedString(CMJobLogManagementWindowExportSpansKey);
  exportPeriodSeparatorTitle = CMLocalizedString(CMJobLogManagementWindowExportBetweenKey);
  setupExportTab();
  deleteTabLabel = CMLocalizedString(CMJobLogManagementWindowDeleteKey);
  deleteDescription = CMLocalizedString(CMJobLogManagementWindowDeleteDescriptionKey);
  deleteTargetPrinterTitle = CMLocalizedString(CMJobLogManagementWindowDeletePrintersKey);
  deleteTargetPeriodTitle = CMLocalizedString(CMJobLogManagementWindowDeleteSpansKey);
  deletePeriodSeparatorTitle = CMLocalizedString(CMJobLogManagementWindowDeleteBetweenKey);
  setupDeleteTab();
  windowTitle = CMLocalizedString(CMJobLogManagementWindowTitleKey);
  executeButtonTitle = CMLocalizedString(CMJobLogManagementWindowExecuteKey);
  closeButtonTitle = CMLocalizedString(CMJobLogManagementWindowCloseKey);
  m_selectedTabIndex = kImportTab;
  updateControl();
}

void CMJobLogManagementWindowController::setupExportTab() {
  SetupTab(exportStartDate, exportEndDate, exportTargetPrinterList);
}
void CMJobLogManagementWindowController::setupDeleteTab() {
  SetupTab(deleteStartDate, deleteEndDate, deleteTargetPrinterList);
}

// Fills one tab's defaults: the start is local midnight of the oldest job log's day, the end comes
// from the latest one. If the oldest time is negative or cannot be converted, dates and printer
// list all stay as they were, which on a first load means invalid dates and an empty list.
void CMJobLogManagementWindowController::SetupTab(QDateTime& start, QDateTime& end, QStringList& printerList) {
  const int64_t oldest = m_facade.jobLogOldestTime();
  if (oldest < 0) return;
  const time_t when = static_cast<time_t>(oldest);
  struct tm local {};
  if (!localtime_r(&when, &local)) return;
  // struct tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2, 5.
  start = QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), QTime(0, 0), Qt::LocalTime);
  end = getEndDateOfJobLog();
  printerList = printers();
}

QDateTime CMJobLogManagementWindowController::getEndDateOfJobLog() const {
  const int64_t latest = m_facade.jobLogLatestTime();
  // A latest time of 0 or below falls back to the current time, so the period still has an end.
  const time_t when = latest > 0 ? static_cast<time_t>(latest) : m_clock.wallNow();
  return QDateTime::fromSecsSinceEpoch(DateExtends::dateBybegginingOfDay(when));
}

// Item 0 stands for all printers, which puts the printer at list position i under item i + 1;
// printerID() relies on this shift.
QStringList CMJobLogManagementWindowController::printers() const {
  QStringList items{CMLocalizedString("IDS_CM031")};
  for (const auto& printer : m_facade.getPrinterListForManagement()) items.append(printer.name);
  return items;
}

std::optional<QString> CMJobLogManagementWindowController::printerID() const {
  int index = 0;
  if (m_selectedTabIndex == kExportTab)
    index = exportPopupIndex;
  else if (m_selectedTabIndex == kDeleteTab)
    index = deletePopupIndex;
  else
    return QString();
  if (index == 0) return QStringLiteral("ALL");
  const auto list = m_facade.getPrinterListForManagement();
  // The list changed while the window was open: no printer, never every printer.
  if (index < 0 || static_cast<size_t>(index) > list.size()) return std::nullopt;
  // With three printers, item 3 gives list[2], while item 4 has been refused above.
  return list[static_cast<size_t>(index - 1)].id;
}

// The reset to null matters because a null message means no dialog: ShowAlert() skips it, and
// executeSelectTab() asks for confirmation only when startMessage is set. Import, for one, leaves
// both startMessage and noDataMessage null.
void CMJobLogManagementWindowController::setupMessages() {
  startMessage = endMessage = errorMessage = progressMessage = noDataMessage = QString();
  switch (m_selectedTabIndex) {
    case kImportTab:
      endMessage = CMLocalizedString("IDS_MSG_CM032");
      errorMessage = CMLocalizedString("IDS_MSG_CM033");
      progressMessage = CMLocalizedString(CMJobLogManagementWindowImportingMessageKey);
      break;
    case kExportTab:
      endMessage = CMLocalizedString("IDS_MSG_CM034");
      errorMessage = CMLocalizedString("IDS_MSG_CM035");
      progressMessage = CMLocalizedString(CMJobLogManagementWindowExportingMessageKey);
      noDataMessage = CMLocalizedString("IDS_MSG_CM036");
      break;
    case kDeleteTab:
      startMessage = CMLocalizedString("IDS_MSG_CM040");
      endMessage = CMLocalizedString("IDS_MSG_CM041");
      errorMessage = CMLocalizedString("IDS_MSG_CM042");
      progressMessage = CMLocalizedString(CMJobLogManagementWindowDeletingMessageKey);
      noDataMessage = CMLocalizedString("IDS_MSG_CM003");
      break;
    default: break;
  }
}

// Import and export need a path before they can run; deletion works from the dates and the printer
// alone. changed() is emitted even if the button state stays the same, because the path setters
// also announce their new value through it.
void CMJobLogManagementWindowController::updateControl() {
  switch (m_selectedTabIndex) {
    case kImportTab: isEnableExecuteButton = !m_importFilePath.isEmpty(); break;
    case kExportTab: isEnableExecuteButton = !m_exportFilePath.isEmpty(); break;
    case kDeleteTab: isEnableExecuteButton = true; break;
    default: isEnableExecuteButton = false; break;
  }
  emit changed();
}

// The index is not limited to the three working tabs; another value, such as kFourthTab, just
// disables the execute button.
void CMJobLogManagementWindowController::setSelectedTabIndex(int index) {
  m_selectedTabIndex = index;
  updateControl();
}
void CMJobLogManagementWindowController::setImportFilePath(const QString& path) {
  m_importFilePath = path;
  updateControl();
}
void CMJobLogManagementWindowController::setExportFilePath(const QString& path) {
  m_exportFilePath = path;
  updateControl();
}

void CMJobLogManagementWindowController::browseImportFile() {
  const QString path = m_fileDialogs.openFileName(importBrowseButtonTitle, QString(), QString());
  // An empty answer from the dialog keeps the path chosen earlier.
  if (path.isEmpty()) return;
  setImportFilePath(path);
}

void CMJobLogManagementWindowController::browseExportFile() {
  const QString path = m_fileDialogs.saveFileName(exportBrowseButtonTitle, QString(), QString());
  if (path.isEmpty()) return;
  setExportFilePath(path);
}

// Asks the facade with a filter of one printer, one period and no limit on names. An item past the
// printer list gives 0 instead of a count over all printers. The filter points at locals of this
// method, so its pointers hold only during the call.
int CMJobLogManagementWindowController::jobLogCountWithCurrentSettingWithFromDate(const QDateTime& from,
                                                                                   const QDateTime& to) const {
  const std::optional<QString> printer = printerID();
  if (!printer) return 0;
  tagJOBLOGDB_PRINTER_t id{};
  const QByteArray utf8 = printer->toUtf8();
  // Copies at most one byte less than the array holds; the zeroed struct supplies the terminator,
  // and a longer id is cut.
  std::memcpy(id.printerId, utf8.constData(), std::min<size_t>(utf8.size(), sizeof id.printerId - 1));
  tagJOBLOGDB_TERM_t term{};
  term.start = from.isValid() ? from.toSecsSinceEpoch() : 0;
  // The end date stands for its whole day, so it is moved to the end of that day; otherwise logs
  // written after its midnight would be missed. An invalid date becomes 0.
  term.end = to.isValid() ? DateExtends::dateByEndOfDay(static_cast<time_t>(to.toSecsSinceEpoch())) : 0;
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = *printer == QLatin1String("ALL");
  filter.printerCount = 1;
  filter.printers = &id;
  filter.isSection = false;
  filter.isAccountId2 = false;
  filter.allNames = true;
  filter.nameCount = 0;
  filter.names = nullptr;
  filter.allTerms = false;
  filter.termCount = 1;
  filter.terms = &term;
  return m_facade.jobLogCountForFilter(&filter);
}

// The member pointer lets one null test serve both the informational and the error alert.
void CMJobLogManagementWindowController::ShowAlert(long (IAlerts::*alert)(const QString&), const QString& message) {
  if (!message.isNull()) (m_alerts.*alert)(message);
}

// Shows its own alert on failure, so the caller simply stops. The printer is tested before the
// count because a vanished printer also counts as 0 and would then bring up the no-data message. A
// negative count is handled like no data.
bool CMJobLogManagementWindowController::preCheck() {
  auto fail = [this](const char* key) {
    m_alerts.CMAlert(CMLocalizedString(key));
    return false;
  };
  switch (m_selectedTabIndex) {
    case kImportTab:
      if (m_importFilePath.isEmpty()) return fail("IDS_MSG_CM033");
      return true;
    case kExportTab:
      if (m_exportFilePath.isEmpty() || !printerID()) return fail("IDS_MSG_CM035");
      if (jobLogCountWithCurrentSettingWithFromDate(exportStartDate, exportEndDate) <= 0) return fail("IDS_MSG_CM036");
      return true;
    case kDeleteTab:
      if (!printerID()) return fail("IDS_MSG_CM042");
      if (jobLogCountWithCurrentSettingWithFromDate(deleteStartDate, deleteEndDate) <= 0) return fail("IDS_MSG_CM003");
      return true;
    default: return true;
  }
}

// Multiplies before dividing to keep the fraction: 1 of 3 gives 33, where dividing first would
// give 0. The clamp handles values past the maximum: 5 of 4 gives 125, returned as 100.
int CMJobLogManagementWindowController::Percentage(int64_t value, int64_t maximum) {
  if (maximum == 0) return 0;
  return static_cast<int>(std::clamp<int64_t>(value * 100 / maximum, 0, 100));
}

// Only stores the maximum; the bar moves at the next PrgressForwardGlobal() call, which divides by
// it.
void CMJobLogManagementWindowController::SetPrgressMaxGlobal(int maximum) {
  if (CMJobLogManagementWindowController* window = sWindowController.data()) window->maxProgressValue = maximum;
}

// exchange() stores the new percentage and returns the old one in a single atomic step. With a
// maximum of 1000, the values 10 to 19 all give 1, so just the first of them updates the bar.
void CMJobLogManagementWindowController::PrgressForwardGlobal(int value) {
  CMJobLogManagementWindowController* window = sWindowController.data();
  CMProgressWindowController* progress = sProgressWindowController.data();
  if (!window || !progress) return;
  const int percent = Percentage(value, window->maxProgressValue);
  // Only a change of the whole percentage reaches the window.
  if (window->m_lastPercent.exchange(percent) == percent) return;
  progress->updateProgressValue(percent);
}

void CMJobLogManagementWindowController::SetCancelButtonEnabled(int enabled) {
  if (CMProgressWindowController* progress = sProgressWindowController.data()) progress->setCancelButtonEnabled(enabled != 0);
}

// Runs on the worker and leaves the outcome in result, which the calling thread must not read
// before the join. Printer and export target are settled before the thread starts and come as
// arguments, while the dates and chosen paths are read from the members.
void CMJobLogManagementWindowController::RunOperation(int tab, const QString& printer, const QString& exportTarget) {
  const QString from = DayText(tab == kExportTab ? exportStartDate : deleteStartDate);
  const QString to = DayText(tab == kExportTab ? exportEndDate : deleteEndDate);
  switch (tab) {
    case kImportTab:
      if (m_importFilePath.isEmpty()) {
        result = 5004;
        break;
      }
      result = m_facade.importJobLog(m_importFilePath);
      // Set whatever the result, so the window ends with 1 even after an import that failed or was
      // cancelled. Deletion does the same.
      jobLogChange = true;
      break;
    case kExportTab:
      result = m_exportFilePath.isEmpty() ? 5004 : m_facade.exportJobLog(exportTarget, printer, from, to);
      break;
    case kDeleteTab:
      result = m_facade.deleteJobLogForPrinter(printer, from, to);
      jobLogChange = true;
      break;
    default: break;
  }
}

// The order counts: the messages must be set before the confirmation, and the checks come before
// it so that nobody is asked to confirm a deletion that would find no logs.
void CMJobLogManagementWindowController::executeSelectTab() {
  setupMessages();
  result = 0;
  // Held in a local so that the worker, the counter name and the clean-up all refer to the same
  // operation, even if the selected tab changes during the modal session.
  const int tab = m_selectedTabIndex;
  if (tab != kImportTab && tab != kExportTab && tab != kDeleteTab) return;
  if (!preCheck()) return;
  // 1000 is the one answer that lets the run go on.
  if (!startMessage.isNull() && m_alerts.CMInformationalAlertYesNo(startMessage) != 1000) return;
  const QString printer = printerID().value_or(QString());
  // The export goes to a new file beside the chosen one, which it replaces only when complete.
  const QString exportTarget = tab == kExportTab ? TemporaryNameBeside(m_exportFilePath) : QString();

  // Registration and the reset of m_lastPercent must precede the worker; a percentage left from
  // the previous run could suppress an update in this one.
  m_facade.progressNormaling();
  m_facade.entryProgressForward(&PrgressForwardGlobal);
  m_facade.entryProgressMaxCount(&SetPrgressMaxGlobal);
  m_facade.entryCancelButtonEnabled(&SetCancelButtonEnabled);
  m_lastPercent = 0;  // the bar starts empty
  CMProgressWindowController progress(progressMessage, false, m_clock);
  progress.setImmediatelyClose(false);
  progress.setDescriptionAfterCancel(CMLocalizedString("ID_PROGRESS_CANCEL"));
  progress.setDelegate(&m_facade);
  sProgressWindowController = &progress;
  if (m_showProgress) m_showProgress(progress);
  const auto session = progress.beginModalSession();
  // Indexed by the tab number, so the names must keep the order import, export, delete; the test
  // at the top keeps the index within 0 to 2.
  static const char* const kCounters[] = {"ImportJobLogs", "ExportJobLogs", "DeleteJobLogs"};
  m_facade.ALM_CountUp(QString::fromLatin1(kCounters[tab]));
  // The lambda refers to progress, a local of this method, so the thread must be joined before the
  // method returns. stopModal() follows once result is final, on failure too, because the session
  // below waits for it.
  std::thread worker([this, tab, printer, exportTarget, &progress] {
    RunOperation(tab, printer, exportTarget);
    if (result == 0) progress.updateProgressValueMax();
    progress.stopModal();
  });
  progress.runAndEndModalSession(session);
  worker.join();
  // Cleared only after the join, since the operation may report progress until it returns.
  sProgressWindowController = nullptr;
  m_facade.entryProgressForward(nullptr);
  m_facade.entryProgressMaxCount(nullptr);
  m_facade.entryCancelButtonEnabled(nullptr);

  if (tab == kExportTab) {
    const QByteArray target = QFile::encodeName(exportTarget);
    // rename() replaces an existing file in one step, so the chosen path holds either its old
    // content or the complete export. A failed rename sets -1, which leads to the removal below
    // and the error alert.
    if (result == 0 && std::rename(target.constData(), QFile::encodeName(m_exportFilePath).constData()) != 0) {
      CMWindowLog::error(QStringLiteral("renaming the export over %1 failed: %2")
                             .arg(m_exportFilePath, QString::fromLocal8Bit(std::strerror(errno))));
      result = -1;
    }
    if (result != 0) RemoveRegularFile(exportTarget);
  }

  if (result == 0) {
    ShowAlert(&IAlerts::CMInformationalAlert, endMessage);
    if (tab == kDeleteTab) {
      // Both tabs offer the same printers, so the list fetched after the deletion goes to both.
      exportTargetPrinterList = printers();
      deleteTargetPrinterList = exportTargetPrinterList;
      emit changed();
    }
  } else if (result == 5500) {
    ShowAlert(&IAlerts::CMInformationalAlert, noDataMessage);
  } else if (result == 5200) {
    // Cancelled: no alert; a partly written export is gone already.
  } else {
    ShowAlert(&IAlerts::CMAlert, errorMessage);
  }
}
