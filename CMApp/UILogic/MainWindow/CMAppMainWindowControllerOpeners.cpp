// The main window's openers of the other windows and what it does when each has ended.
#include <set>

#include "CMAppMainWindowController.h"
#include "CMJobLogFilteringWindowControllerBase.h"
#include "CMLocalizedString.h"
#include "IAlerts.h"
#include "CMSavePanel.h"
#include "IFileDialogs.h"
#include "IMainFacade.h"

// Opens the program's other windows and brings the main window up to date when they end. The
// openers go through RunWindow, except for help and the CSV export; it holds the error check back
// while a window is open and then hands the window's end code to the opener's after-effect. An
// after-effect that changes the job list refreshes the facade's filters and the side lists first
// and builds the job page afterwards, because the page is built from that filter state. The two
// dialog services stored here serve the export, which does nothing without file dialogs.
void CMAppMainWindowController::setDialogs(IAlerts* alerts, IFileDialogs* fileDialogs) {
  m_alerts = alerts;
  m_fileDialogs = fileDialogs;
}

bool CMAppMainWindowController::RunWindow(const char* name, const QVariant& argument,
                                          CMWindowFactory::AfterEffect afterEffect) {
  // The pause comes before the window opens, so no check can slip in between. One resume answers
  // it: in the end callback when the window opened, or below when it did not.
  pauseErrorCheck();
  // The callback may run after this controller is gone, so it holds a guarded pointer. The
  // after-effects capture a plain this and rely on that guard.
  QPointer<CMAppMainWindowController> self(this);
  const bool opened = m_windows->openWindow(QString::fromLatin1(name), argument,
                                            [self, afterEffect = std::move(afterEffect)](int code) {
                                              if (!self) return;
                                              // A check missed meanwhile runs first, on the state
                                              // the window ended with.
                                              self->resumeErrorCheck();
                                              // The pointer is tested again because the check run
                                              // by the resume may itself have destroyed the
                                              // controller.
                                              if (self && afterEffect) afterEffect(code);
                                            });
  if (!opened) resumeErrorCheck();
  return opened;
}

// Refreshes the lists, sets the facade's job filter and only then builds the requested page;
// building earlier would show rows of the previous filter.
void CMAppMainWindowController::RebuildAfterFilterChange(int64_t pageNumber) {
  m_mainViewController.updatePrinters(false);
  m_mainViewController.updateSpan(false);
  m_facade.updateWithLoadPrinterList(false, true, false, false, false);
  m_facade.setJobLogFilter();
  createJobCostListWithUpdateColumn(true, pageNumber);
  m_statusBar.updateLatestUpdateTime(std::nullopt);
}

void CMAppMainWindowController::showPreferences() {
  m_facade.ALM_CountUp(QStringLiteral("OpenPreferences"));
  // These three values are copied before the window opens, since afterwards the facade answers
  // with the new settings and a change could no longer be detected.
  const QString period = m_facade.getAggregationPeriodString();
  const int start = m_facade.getAggregationStartIndex();
  const int perPage = m_facade.getJobCostCount();
  m_mainViewController.createJobCostListHeader(false);
  RunWindow("Preferences", {}, [this, period, start, perPage](int code) {
    if (code != 1) return;
    // A new period or start index gives other spans, so the old page number has no meaning and the
    // list returns to page 1. Otherwise the current page is kept.
    if (m_facade.getAggregationPeriodString() != period || m_facade.getAggregationStartIndex() != start) {
      m_facade.updateSpanFilter();
      m_currentPageNumber = 1;
    }
    m_mainViewController.updateSpan(false);
    m_facade.updateWithLoadPrinterList(false, true, false, false, false);
    m_statusBar.updateLatestUpdateTime(std::nullopt);
    m_facade.setJobLogFilter();
    m_facade.collectJobCostListVisibleState();
    createJobCostListWithUpdateColumn(true, m_currentPageNumber);
    // A page number depends on the page size: page 3 covers rows 101 to 150 at 50 per page, but
    // 201 to 300 at 100. A changed size therefore leads back to the first page.
    if (m_facade.getJobCostCount() != perPage) showFirstPage();
    // Turning error notification off also clears an error already shown in the status bar; leaving
    // it on keeps the display as it is.
    if (!m_facade.getJobLogErrorNotify()) m_statusBar.updateShowsError(false, std::nullopt);
  });
}

void CMAppMainWindowController::setFilterBaseDialog(CMJobLogFilteringWindowControllerBase* dialog,
                                                    int filteringType) {
  if (!dialog) return;
  // The lists are a local copy, so the pointers passed to the dialog below are valid only until
  // this method returns.
  const CMFilterDialogLists lists = m_facade.filterDialogLists(static_cast<FILTERING_TYPE>(filteringType));
  dialog->setPrinterFilters(&lists.printers, &lists.printerNames);
  dialog->setSpanFilters(&lists.spans);
  dialog->setOtherFilterType(lists.otherFilterType);
  dialog->setSectionFilters(&lists.sections);
  dialog->setAccountId2Filters(&lists.accountId2s);
  dialog->setOwnerFilters(&lists.owners);
}

void CMAppMainWindowController::showFilteringJobLog() {
  m_facade.ALM_CountUp(QStringLiteral("OpenFilterJobLogs"));
  RunWindow("FilteringJobLog", 0, [this](int code) {
    if (code != 1) return;
    // The edited filter is taken over first, as the refreshes after it depend on it. The list
    // restarts at page 1 because the filtered jobs may be fewer than before.
    m_facade.updateJobLogFilter();
    m_mainViewController.updatePrinters(false);
    m_mainViewController.updateSpan(false);
    m_facade.updateWithLoadPrinterList(false, true, false, false, false);
    m_facade.setJobLogFilter();
    createJobCostListWithUpdateColumn(true, 1);
    m_statusBar.updateLatestUpdateTime(std::nullopt);
    m_mainViewController.updateStatus();
  });
}

void CMAppMainWindowController::showCostTabulation() {
  m_facade.ALM_CountUp(QStringLiteral("OpenCostAccumulation"));
  RunWindow("CostTabulation", 1, {});
}

QVariantList CMAppMainWindowController::selectedPrinters() {
  CMPrinterListDataSource& printers = m_mainViewController.printerListDataSource();
  // The selection holds one index per cell, so a selected row of three columns appears three
  // times. The set reduces it to one row and puts the rows in ascending order.
  std::set<int> rows;
  for (const QModelIndex& index : printers.selectionModel()->selectedIndexes()) rows.insert(index.row());
  QVariantList selected;
  for (int row : rows)
    if (printers.isPrinterRow(row)) selected.append(printers.printerInfoAtIndex(row));
  return selected;
}

void CMAppMainWindowController::showUnitCostSettingWithMenuTag(int tag) {
  QVariantList printers;
  // Tag 10003 takes the printer of the selected job; other tags take the printers selected in the
  // printer list. With no printer from either, nothing opens and no use is counted.
  if (tag == 10003) {
    if (const auto& printer = m_mainViewController.selectedJobCostPrinterInfo()) printers.append(*printer);
  } else {
    printers = selectedPrinters();
  }
  if (printers.isEmpty()) return;
  m_facade.ALM_CountUp(QStringLiteral("OpenUnitCosts"));
  RunWindow("UnitCostSetting", printers, [this](int code) {
    if (code != 1) return;
    m_mainViewController.updatePrinters(false);
    m_mainViewController.updateSpan(false);
    m_facade.updateWithLoadPrinterList(false, true, false, false, false);
    // Costs change the figures but not which jobs are listed, so the user stays on the current
    // page.
    createJobCostListWithUpdateColumn(true, m_currentPageNumber);
    m_statusBar.updateLatestUpdateTime(std::nullopt);
  });
}

void CMAppMainWindowController::showSpecifiedUnitCost() {
  m_facade.ALM_CountUp(QStringLiteral("OpenSpecifiedUnitCost"));
  CMPrinterListDataSource& printers = m_mainViewController.printerListDataSource();
  const QModelIndexList selected = printers.selectionModel()->selectedIndexes();
  // Only the first index of the selection counts, in the selection's own order, which need not be
  // the topmost row. A row that is not a printer opens nothing.
  if (selected.isEmpty() || !printers.isPrinterRow(selected.front().row())) return;
  RunWindow("SpecifiedUnitCost", printers.printerInfoAtIndex(selected.front().row()), {});
}

void CMAppMainWindowController::showJobLogManagement() {
  m_facade.ALM_CountUp(QStringLiteral("OpenManageJobLogs"));
  // The window ends with 1 when it imported or deleted job logs (its jobLogChange).
  RunWindow("JobLogManagement", {}, [this](int jobLogChange) {
    if (jobLogChange != 1) return;
    // The available spans follow from the stored logs, so they are recomputed before the span list
    // and the job filter use them.
    m_facade.updateSpanFilter();
    m_mainViewController.updatePrinters(false);
    m_mainViewController.updateSpan(false);
    m_facade.updateWithLoadPrinterList(false, true, false, false, false);
    m_statusBar.updateLatestUpdateTime(std::nullopt);
    m_facade.setJobLogFilter();
    m_facade.collectJobCostListVisibleState();
    createJobCostListWithUpdateColumn(true, 1);
  });
}

void CMAppMainWindowController::showPrinterManagement() {
  m_facade.ALM_CountUp(QStringLiteral("OpenPrinterManage"));
  // Taken before the window opens, to tell afterwards whether the set of printers changed.
  const QStringList before = m_facade.currentPrinterIdList();
  // The window ends with its result: 0 when the registered printers were changed and kept.
  RunWindow("PrinterManagement", {}, [this, before](int result) {
    if (result != 0) return;
    m_facade.updateSpanFilter();
    m_facade.updateOtherFilters();
    m_mainViewController.updatePrinters(true);
    m_mainViewController.updateSpan(false);
    m_facade.updateWithLoadPrinterList(false, true, false, false, false);
    m_facade.setJobLogFilter();
    // The comparison includes order: A, B against B, A counts as a change and returns to page 1.
    // With identical lists the current page stays.
    if (m_facade.currentPrinterIdList() != before) m_currentPageNumber = 1;
    createJobCostListWithUpdateColumn(true, m_currentPageNumber);
    m_statusBar.updateLatestUpdateTime(std::nullopt);
    m_mainViewController.updateStatus();
  });
}

void CMAppMainWindowController::showInkPaperConsumed() {
  CMPrinterListDataSource& printers = m_mainViewController.printerListDataSource();
  const QModelIndexList selected = printers.selectionModel()->selectedIndexes();
  if (selected.isEmpty() || !printers.isPrinterRow(selected.front().row())) return;
  m_facade.ALM_CountUp(QStringLiteral("OpenConsumed"));
  // The window's creator reads the consumption and opens nothing without rows.
  RunWindow("InkPaperConsumed", printers.printerInfoAtIndex(selected.front().row()), {});
}

void CMAppMainWindowController::showJobProperty() {
  // These are the index values stored in the job records, not table rows, and asking for them may
  // load the page's records. They come from a set, so the window receives them ascending and
  // without duplicates.
  const auto indexes = m_mainViewController.jobCostListDataSource().selectedJobCostIndexes();
  if (!indexes || indexes->empty()) return;
  QVariantList chosen;
  for (qint64 index : *indexes) chosen.append(index);
  m_facade.ALM_CountUp(QStringLiteral("OpenJobProperties"));
  RunWindow("JobProperty", chosen, {});
}

void CMAppMainWindowController::showResidentService() {
  m_facade.ALM_CountUp(QStringLiteral("OpenResidentService"));
  RunWindow("ResidentService", {}, {});
}

void CMAppMainWindowController::showJobLogAcquisitionStatus() {
  m_facade.ALM_CountUp(QStringLiteral("OpenJobLogStatus"));
  RunWindow("JobLogAcquisitionStatus", {}, [this](int code) {
    // Code 1 clears the error display; other codes leave it standing.
    if (code == 1) m_statusBar.updateShowsError(false, std::nullopt);
  });
}

void CMAppMainWindowController::exportCostInformation() {
  m_facade.ALM_CountUp(QStringLiteral("OpenExportJobCost"));
  if (!m_fileDialogs) return;
  const QString path = CMSaveFileNameOfType(*m_fileDialogs, CMLocalizedString("STRINGTABLE_ID_MENU_COST_EXPORT"),
                                            QStringLiteral("JobCostList.csv"), QStringLiteral("csv"));
  // An empty path or a selection without jobs ends the export silently; only a failed export
  // raises the alert.
  if (path.isEmpty()) return;
  const auto indexes = m_mainViewController.jobCostListDataSource().selectedJobCostIndexes();
  if (!indexes || indexes->empty()) return;
  const std::set<int> rows(indexes->begin(), indexes->end());
  if (m_facade.exportJobCostInformaion(path, rows)) return;
  if (m_alerts) m_alerts->CMCriticalAlert(CMLocalizedString("IDS_MSG_CM068"));
}

// Help goes straight to the facade, so the error check is not paused for it.
void CMAppMainWindowController::showHelp() { m_facade.showHelp(); }

void CMAppMainWindowController::showDisclaimer() {
  m_facade.ALM_CountUp(QStringLiteral("OpenDisclaimer"));
  RunWindow("Disclaimer", {}, {});
}
