/*
 * Runs a cost tabulation on a pool thread while the calling thread stays in a modal progress
 * session, then reports the outcome through alerts. The tabulate action and the missing-prices
 * list share the five-argument tabulate(): the first passes the window's own model, the second a
 * temporary one, so the displayed result stays untouched. The core's callbacks are plain functions
 * without a context argument, so they find the window and the progress object through file-level
 * pointers. Those pointers are set before the worker starts, and the progress one is cleared only
 * after it has returned.
 */
#include "CMCostTabulationWindowController.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <mutex>

#include "CMLocalizedString.h"
#include "CMSavePanel.h"
#include "CMUnspecifiedUnitCostWindowController.h"
#include "CheckedFormat.h"
#include "IAlerts.h"
#include "IFileDialogs.h"
#include "IMainFacade.h"

namespace {

// The shared references, read by the core's worker: taken under the lock, cleared under it
// before their objects go.
std::mutex g_sharedLock;
QPointer<CMCostTabulationWindowController> sWindowController;
// Points at a local of tabulate(), so it is set only for the length of one run.
QPointer<CMProgressWindowController> sProgressWindowController;
// The progress callbacks don't use this one. It turns null when its window is destroyed, so the
// next request opens a new window.
QPointer<CMUnspecifiedUnitCostWindowController> unspecifiedUnitCostWindowController;

template <typename Filters>
bool AnyChecked(const Filters& filters) {
  // The second half of an entry is its checked state; an empty list counts as nothing checked.
  return std::any_of(filters.begin(), filters.end(), [](const auto& entry) { return entry.second; });
}

}  // namespace

int CMTabulationProgressPercent(int32_t done, int32_t maximum) {
  if (maximum == 0) return 0;
  // Widened before multiplying: 30,000,000 done times 100 is 3,000,000,000, beyond 32 bits. 1 of 3
  // gives 33, and 5 of 4 gives 125, which the clamp turns into 100.
  const int64_t percent = static_cast<int64_t>(done) * 100 / maximum;
  return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

void PrgressForwardGlobal(int n) {
  // Held through the update, so tabulate() can't clear the pointer and destroy the progress object
  // while it is in use here.
  std::lock_guard lock(g_sharedLock);
  if (!sWindowController || !sProgressWindowController) return;
  // The progress window applies the value on the main thread.
  sProgressWindowController->updateProgressValue(CMTabulationProgressPercent(n, sWindowController->maxProgressValue()));
}

void SetPrgressMaxGlobal(int n) {
  std::lock_guard lock(g_sharedLock);
  if (sWindowController) sWindowController->setMaxProgressValue(n);
}

// Only passes the request on; tabulate() still waits for its worker to return.
void CMCostTabulationWindowController::CancelDelegate::progressDidCancel() { m_facade.progressDidCancel(); }

CMCostTabulationWindowController::CMCostTabulationWindowController(IFilterSettings& settings,
                                                                   IMainFacade& costCalculateManager,
                                                                   IAlerts& alerts, IFileDialogs& files,
                                                                   const IClock& clock, QObject* parent)
    : CMJobLogFilteringWindowControllerBase(
          settings,
          [&costCalculateManager](const QString& date, const QString& separator) {
            return costCalculateManager.convertDateString(date, separator);
          },
          parent),
      m_costCalculateManager(costCalculateManager),
      m_alerts(alerts),
      m_files(files),
      m_clock(clock),
      m_cancelDelegate(costCalculateManager) {
  m_filteringType = FILTERING_TYPE_COST;
  {
    std::lock_guard lock(g_sharedLock);
    // The window made last takes over the callbacks.
    sWindowController = this;
  }
  // Signal to signal: the empty text of a cleared result is passed on as well.
  connect(&m_model, &CMCostTabulationWindowModel::resultChanged, this,
          &CMCostTabulationWindowController::tabulateDidEndMessage);
}

CMCostTabulationWindowController::~CMCostTabulationWindowController() {
  std::lock_guard lock(g_sharedLock);
  // A newer window may have taken the pointer, and it must keep it. Clearing here matters because
  // QPointer turns null only in the QObject destructor, when this class's members are already
  // gone.
  if (sWindowController == this) sWindowController = nullptr;
}

CMUnspecifiedUnitCostWindowController* CMCostTabulationWindowController::unspecifiedUnitCostWindowController() {
  // The leading :: is needed, since the static member of the same name hides the file-level
  // pointer.
  return ::unspecifiedUnitCostWindowController;
}

void CMCostTabulationWindowController::setUnspecifiedUnitCostWindowController(
    CMUnspecifiedUnitCostWindowController* controller) {
  ::unspecifiedUnitCostWindowController = controller;
}

void CMCostTabulationWindowController::setup() {
  windowTitle = CMLocalizedString("IDD_COST_TOTAL_CAPTION");
  description = CMLocalizedString("IDC_COST_TOTAL_LABEL");
  printerTitle = CMLocalizedString("IDC_COSTTOTALDLG_PRINTER_LIST_LABEL");
  periodTitle = CMLocalizedString("IDC_COSTTOTALDLG_SPAN_LIST_LABEL");
  sectionIDMenuTitle = CMLocalizedString("IDS_CM007");
  accountID2MenuTitle = CMLocalizedString("IDS_ACCOUNT_ID2");
  ownerMenuTitle = CMLocalizedString("IDS_CM016");
  tabulationResults = QString();
  exportButtonTitle = CMLocalizedString("IDWRITEOUT");
  unspecifiedUnitCostButtonTitle = CMLocalizedString("IDNONECONF");
  tabulationButtonTitle = CMLocalizedString("IDTOTAL");
  closeButtonTitle = CMLocalizedString("ID_COSTTOTAL_OK");
  CMJobLogFilteringWindowControllerBase::setup();
}

// A printer and a period must be checked, plus an entry of the one list the filter type names.
// With the owner type and no owner checked the answer is false, whatever the sections hold; other
// types need no third list.
bool CMCostTabulationWindowController::FiltersSelectSomething(int otherFilterType) const {
  if (!AnyChecked(m_printerFilters) || !AnyChecked(m_spanFilters)) return false;
  switch (otherFilterType) {
    case OTHER_FILTER_TYPE_SECTION: return AnyChecked(m_sectionFilters);
    case OTHER_FILTER_TYPE_ACCOUNTID2: return AnyChecked(m_accountId2Filters);
    case OTHER_FILTER_TYPE_OWNER: return AnyChecked(m_ownerFilters);
    default: return true;
  }
}

bool CMCostTabulationWindowController::tabulate(CMCostTabulationWindowModel& model, Totals* costData, bool fetch,
                                                std::optional<QStringList>* failedPrinters,
                                                bool useLocalizedFields) {
  // Read once, so the check and the model work with the same type.
  const int otherFilterType = m_otherFilterType;
  // Cleared before the filter check, so a run that selects nothing still removes the old result.
  model.clearTabulationResult();
  if (!FiltersSelectSomething(otherFilterType)) return true;
  model.setPrinters(&m_printerFilters, &m_spanFilters, &m_sectionFilters, &m_accountId2Filters, &m_ownerFilters,
                    otherFilterType);
  m_costCalculateManager.progressNormaling();
  m_costCalculateManager.entryProgressForward(&PrgressForwardGlobal);
  m_costCalculateManager.entryProgressMaxCount(&SetPrgressMaxGlobal);
  {
    // Counted before taking the lock: the mutex is not recursive, and a callback arriving on this
    // thread during the count would deadlock. The core can replace this maximum later through
    // SetPrgressMaxGlobal.
    const int count = model.getFetchCount();
    std::lock_guard lock(g_sharedLock);
    if (sWindowController) sWindowController->setMaxProgressValue(count);
  }

  CMProgressWindowController progress(CMLocalizedString("IDS_CM182"), false, m_clock);
  progress.setImmediatelyClose(false);
  progress.setDescriptionAfterCancel(CMLocalizedString("ID_PROGRESS_CANCEL"));
  progress.setDelegate(&m_cancelDelegate);
  {
    std::lock_guard lock(g_sharedLock);
    sProgressWindowController = &progress;
  }
  if (m_presentProgress) m_presentProgress(progress);
  const auto session = progress.beginModalSession();

  // Written by the worker, read here only after the session has ended and the worker returned.
  bool answer = false;
  std::optional<QStringList> failed;
  // The lambda captures locals by reference, so this function must not return before the worker
  // does. stopModal() is called after a failed run too, or the session would not be told to end;
  // only a successful run fills the bar.
  QFuture<void> run = QtConcurrent::run([&] {
    answer = model.tabulate(costData, fetch, &failed, useLocalizedFields);
    if (answer) progress.updateProgressValueMax();
    progress.stopModal();
  });
  // Comes before the wait because the model's updates block the worker until this thread handles
  // them; waiting on the future first would deadlock.
  progress.runAndEndModalSession(session);
  // stopModal() comes before the lambda's end, so the session can be over while the worker is
  // still returning. This wait makes reading answer and failed sound.
  run.waitForFinished();

  {
    std::lock_guard lock(g_sharedLock);
    sProgressWindowController = nullptr;
  }
  m_costCalculateManager.entryProgressForward(nullptr);
  m_costCalculateManager.entryProgressMaxCount(nullptr);
  if (failedPrinters) *failedPrinters = failed;
  return answer;
}

void CMCostTabulationWindowController::tabulate() {
  Totals costData{};
  std::optional<QStringList> failed;
  // A failed run ends without alerts and without saving the filters. Filters that select nothing
  // return true with the totals still zero, so they are saved and the zero-count message appears.
  if (!tabulate(m_model, &costData, true, &failed, true)) return;
  saveFilters();
  if (costData.count == 0) m_alerts.CMInformationalAlert(CMLocalizedString("IDS_MSG_CM003"));
  if (failed && !failed->isEmpty()) {
    QString names;
    // Each name brings its own leading line break: A and B become "\nA\nB".
    for (const QString& name : *failed) names += '\n' + name;
    m_alerts.CMAlert(QString::fromStdString(
        FormatOrLog(CMLocalizedString("IDS_MSG_CM044").toStdString(), {names.toStdString()}, "IDS_MSG_CM044")));
  }
  // One alert covers all masked and overflowed totals, however many flags are set.
  if (costData.inkMasked || costData.paperMasked || costData.paperOverflowed || costData.inkOverflowed ||
      costData.anyOverflowed)
    m_alerts.CMAlert(CMLocalizedString("IDS_MSG_CM043"));
}

void CMCostTabulationWindowController::exportResults() {
  m_costCalculateManager.ALM_CountUp(QStringLiteral("ExportCostAccumulation"));
  if (!m_model.canExport()) return;
  const QString path = CMSaveFileNameOfType(m_files, exportButtonTitle, QString(), QStringLiteral("csv"));
  // An empty path ends the export without an alert; only a failed write reports one.
  if (path.isEmpty()) return;
  if (!m_model.exportPath(path)) m_alerts.CMAlert(CMLocalizedString("IDS_MSG_CM067"));
}

void CMCostTabulationWindowController::showUnspecifiedUnitCost() {
  m_costCalculateManager.ALM_CountUp(QStringLiteral("UnspecifiedUnitCost"));
  CMCostTabulationWindowModel separate;
  Totals costData{};
  // No failed-printer list is requested, hence the null check in the shared run.
  if (!tabulate(separate, &costData, false, nullptr, false)) return;
  if (!::unspecifiedUnitCostWindowController && m_openUnspecified)
    setUnspecifiedUnitCostWindowController(m_openUnspecified());
  // Checked again because the opener may be unset or return null. A window already open is reused
  // and just gets the new rows.
  if (::unspecifiedUnitCostWindowController)
    ::unspecifiedUnitCostWindowController->setUnitCosts(separate.unspecifiedUnitCosts());
}

void CMCostTabulationWindowController::closeWindow() { emit closed(0); }
