/*
 * Reads the printers, the period entries and the job-cost header from the facade, puts them into
 * the two table models and derives the flags that menus and buttons follow. Selection changes and
 * model resets of either table lead back to updateStatus() or jobCostSelectionDidChange(), which
 * work their flags out afresh and emit changed(). A sort click takes the selected records out,
 * reorders the page and finds the same records again by content. Menu, filter and double-click
 * events go on to the main window controller and do nothing until one is set.
 */
#include "CMMainViewController.h"

#include <QItemSelection>

#include <algorithm>

#include "CMAppMainWindowController.h"
#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IMainFacade.h"

namespace {

constexpr double kMinimumPrinterColumnWidth = 283;
constexpr int kCostItemID = 0;
constexpr int kInkCostDetailItemID = 22;
constexpr int kInkUsedDetailItemID = 23;

// Takes the record by value, so the caller's copy keeps its "index" and only the copy used for
// comparison loses it.
QVariantMap WithoutIndex(QVariantMap record) {
  record.remove(QStringLiteral("index"));
  return record;
}

}  // namespace

CMMainViewController::CMMainViewController(IMainFacade& facade, QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_jobCostListDataSource(facade),
      m_periodTitle(CMLocalizedString("IDC_MAIN_TARGET_DATE")),
      m_filteringJobLogsButtonTitle(CMLocalizedString("IDC_MAIN_JOBLOG_FILTER")) {
  connect(m_printerListDataSource.selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { printerSelectionDidChange(); });
  connect(m_jobCostListDataSource.selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { jobCostSelectionDidChange(); });
  // A reset of either list drops its selection without a change notice.
  connect(&m_jobCostListDataSource, &QAbstractItemModel::modelReset, this, [this] { jobCostSelectionDidChange(); });
  connect(&m_printerListDataSource, &QAbstractItemModel::modelReset, this, [this] { updateStatus(); });
}

// setPrinterInfos() resets the model, so updateStatus() has already run and emitted changed()
// before the width is measured. The emit at the end is the one that announces the new width.
void CMMainViewController::updatePrinters(bool refreshFilter) {
  if (refreshFilter) m_facade.updatePrinterFilter();
  m_printerListDataSource.setPrinterInfos(m_facade.printerDatas());
  AdjustPrinterListTableColumnWidth();
  emit changed();
}

void CMMainViewController::AdjustPrinterListTableColumnWidth() {
  // Three more than the widest text, but never below the minimum: a widest text of 300 gives 303,
  // one of 270 gives 283 rather than 273.
  m_printerColumnWidth = std::max(m_printerListDataSource.displayNameMaxWidth() + 3, kMinimumPrinterColumnWidth);
}

// Builds the period text from the start of the first checked entry and the end of the last one. A
// trailing "*" tells that unchecked entries lie in between: checked, unchecked, checked makes two
// runs and gets the star, while checked, checked, unchecked is one run and does not.
void CMMainViewController::updateSpan(bool refreshFilter) {
  if (refreshFilter) m_facade.updateSpanFilter();
  const QList<CMSpanFilterEntry> entries = m_facade.jobListSpanFilter();
  QString first, last;
  bool haveFirst = false, previousChecked = false;
  int runs = 0;
  for (const CMSpanFilterEntry& entry : entries) {
    // An entry without both dates is passed over before previousChecked is updated, so it neither
    // starts nor breaks a run.
    if (entry.start.isEmpty() || entry.end.isEmpty()) continue;
    if (entry.checked) {
      if (!haveFirst) {
        first = entry.start;
        haveFirst = true;
      }
      last = entry.end;
      if (!previousChecked) ++runs;
    }
    previousChecked = entry.checked;
  }
  // This test covers the entries without dates too, so one of them left unchecked prevents the
  // "all" text. An empty list counts as all checked.
  const bool all = std::all_of(entries.begin(), entries.end(), [](const CMSpanFilterEntry& e) { return e.checked; });
  if (all) {
    m_period = CMLocalizedString("ID_SPAN_ALL");
  } else {
    // With no checked entry both dates stay empty, the conversion is not called, and the text is
    // just " - ".
    const QString from = first.isEmpty() ? first : m_facade.convertDateString(first, QStringLiteral("/"));
    const QString to = last.isEmpty() ? last : m_facade.convertDateString(last, QStringLiteral("/"));
    m_period = from + QStringLiteral(" - ") + to + (runs >= 2 ? QStringLiteral("*") : QString());
  }
  emit changed();
}

// Counts the selected printers by their registration and compares the counts with the number of
// selected rows. Headings and the prompt row count as selected rows but not as printers: a heading
// plus one registered printer gives count 2 and registered 1, so all three flags are false and the
// context menu is disabled. With nothing selected the flags are false too, but the menu stays
// enabled.
void CMMainViewController::updateStatus() {
  m_printerContextualMenuEnabled = true;
  int registered = 0, unregistered = 0;
  const QModelIndexList selected = m_printerListDataSource.selectionModel()->selectedRows();
  for (const QModelIndex& index : selected) {
    if (m_printerListDataSource.isPrinterRow(index.row())) {
      const QVariantMap info = m_printerListDataSource.printerInfoAtIndex(index.row());
      (info.value(QStringLiteral("EntryRegist")).toBool() ? registered : unregistered) += 1;
    } else {
      m_printerContextualMenuEnabled = false;
    }
  }
  const auto count = selected.size();
  m_isSelectedOnlyOneRegistrationPrinter = count == 1 && registered == 1;
  m_isSelectedOnlyOnePrinter = count == 1 && (registered == 1 || unregistered == 1);
  m_isSelectedOnlyRegistrationPrinter = registered > 0 && registered == count;
  emit changed();
}

void CMMainViewController::addJobCostColumnWithID(const QString& identifier, const QString& title, double width) {
  m_jobCostListDataSource.addColumn({identifier, title, width});
}

// Goes through the header items in the facade's order and adds the visible ones as columns. With
// buildColumns false the existing columns stay, but the unknown names are still gathered and
// handed to the facade.
void CMMainViewController::createJobCostListHeader(bool buildColumns) {
  if (buildColumns) m_jobCostListDataSource.removeAllColumns();
  const int count = m_facade.jobCostHeaderCount();
  const QStringList unknown = m_facade.unKnownFindList();
  m_facade.updateUnknownDataSize(static_cast<int>(unknown.size()));
  const QString inkCostDetail = m_facade.itemNameOfID(kInkCostDetailItemID);
  const QString inkUsedDetail = m_facade.itemNameOfID(kInkUsedDetailItemID);
  QStringList names;
  for (int i = 0; i < count; ++i) {
    const CMJobCostListHeaderData header = m_facade.jobCostListHeaderDataAtIndex(i);
    const QString name = m_facade.columnNameForItemID(header.itemID());
    // Hidden items are noted as well, before the visibility test below, so that the last loop does
    // not insert a name the header already has.
    names.append(name);
    if (m_facade.jobCostListVisibleStateCountAtIndex(i) == 0 || !m_facade.jobCostListVisibleStateAtIndex(i)) continue;
    const auto width = static_cast<double>(header.width());
    if (m_facade.isStandardJobCostItemName(name)) {
      if (!buildColumns) continue;
      // The two ink detail items stand for one column per ink, each with the item's full width:
      // four inks at width 60 take 240 in all.
      if (name == inkCostDetail) {
        for (const QString& ink : m_facade.inkCostHeader())
          addJobCostColumnWithID(ink, m_facade.inkCostDetailHeaderName(ink), width);
      } else if (name == inkUsedDetail) {
        for (const QString& ink : m_facade.inkUsedHeader())
          addJobCostColumnWithID(ink, m_facade.inkUsedDetailHeaderName(ink), width);
      } else {
        addJobCostColumnWithID(name, m_facade.jobCostHeaderLocalizeString(name), width);
      }
    } else if (!name.isEmpty() && unknown.contains(name)) {
      // An item from the unknown list has no localized title, so its name serves as both
      // identifier and title.
      if (buildColumns) addJobCostColumnWithID(name, name, width);
    } else if (!header.caption().isEmpty()) {
      // The name stays the identifier and the caption becomes the title. The caption is remembered
      // even when no columns are built, because the last loop checks against it.
      if (buildColumns) addJobCostColumnWithID(name, header.caption(), width);
      m_unknownNameList.append(header.caption());
    }
  }
  if (buildColumns) emit scrollToFirstColumn();
  // Adds the names that no header item carries to the facade's view items. They get no column in
  // this pass, since the columns are already built. m_undefinitionNameList remembers them, so a
  // later call does not insert them again.
  for (const QString& entry : unknown) {
    if (entry.isEmpty() || names.contains(entry) || m_unknownNameList.contains(entry) ||
        m_undefinitionNameList.contains(entry))
      continue;
    m_facade.insertViewItemListWithJobName(entry, false, 100.0);
    m_undefinitionNameList.append(entry);
  }
}

// Pages count from 1: page 3 with 50 jobs a page starts at 50 * 2 = 100. A page below 1 must not
// be passed, as the negative start would wrap round in the unsigned cast.
void CMMainViewController::createJobCostCacheWithPageNumber(int64_t page) {
  const int perPage = m_facade.getJobCostCount();
  m_jobCostListDataSource.createJobCostCacheAtIndex(static_cast<unsigned>(perPage * (page - 1)),
                                                    static_cast<unsigned>(perPage));
}

void CMMainViewController::updateJobCostList(bool resetSort) {
  m_jobCostListDataSource.udpateColumnInfo(resetSort);
  m_jobCostListDataSource.reloadJobCostData();
}

int CMMainViewController::selectedJobCostCount() const {
  return static_cast<int>(m_jobCostListDataSource.selectedRows().size());
}

QVariantList CMMainViewController::selectedJobCosts() {
  // jobCostAtIndex() gives nothing for a row not yet loaded, which would put an empty record in
  // the result.
  m_jobCostListDataSource.loadAllJobCostData();
  QVariantList records;
  for (int row : m_jobCostListDataSource.selectedRows())
    records.append(m_jobCostListDataSource.jobCostAtIndex(row).value_or(QVariantMap()));
  return records;
}

// Loads the page and compares whole records, so a job is found wherever a new order has put it.
// The search stops at as many rows as there are jobs: with one job wanted and equal records in
// rows 4 and 9, only row 4 is returned.
std::vector<int> CMMainViewController::rowIndexesWithJobCosts(const QVariantList& jobs) {
  std::vector<int> rows;
  if (jobs.isEmpty() || m_jobCostListDataSource.rowCount() == 0) return rows;
  QList<QVariantMap> wanted;
  for (const QVariant& job : jobs) wanted.append(WithoutIndex(job.toMap()));
  m_jobCostListDataSource.loadAllJobCostData();
  for (int row = 0; row < m_jobCostListDataSource.rowCount() && rows.size() < static_cast<size_t>(jobs.size());
       ++row) {
    if (wanted.contains(WithoutIndex(m_jobCostListDataSource.jobCostAtIndex(row).value_or(QVariantMap()))))
      rows.push_back(row);
  }
  return rows;
}

// The unit cost can be set only when exactly one row is selected, its cost is empty or masked, and
// its printer is registered. The flag and the printer record are cleared first, so every other
// case leaves them off.
void CMMainViewController::jobCostSelectionDidChange() {
  const std::vector<int> rows = m_jobCostListDataSource.selectedRows();
  const bool selected = !rows.empty();
  m_isSelectedJobCost = selected;
  m_canSetUnitCostOfJobCost = false;
  m_selectedJobCostPrinterInfo.reset();
  if (rows.size() == 1) {
    // The selected row may not have been loaded yet, so its record is fetched here if needed.
    const QVariantMap record = m_jobCostListDataSource.loadJobCostAtIndex(rows.front());
    const QString cost = record.value(m_facade.itemNameOfID(kCostItemID)).toString();
    const QString printerId = record.value(QStringLiteral("PrinterId")).toString();
    if (cost.isEmpty() || cost == CMLocalizedString("ID_MASK_STRING")) {
      for (const QVariant& printer : m_printerListDataSource.printerInfos()) {
        const QVariantMap info = printer.toMap();
        if (info.value(QStringLiteral("PrinterId")).toString() != printerId) continue;
        if (info.value(QStringLiteral("EntryRegist")).toBool()) {
          m_canSetUnitCostOfJobCost = true;
          m_selectedJobCostPrinterInfo = info;
        }
        // The first printer with the job's id decides, even when it is not registered.
        break;
      }
    }
  }
  emit changed();
  // The status line follows every selection change, not only a change of this flag.
  emit isSelectedJobCostChanged(selected);
}

void CMMainViewController::jobCostColumnClicked(int column) {
  if (m_mainWindowController && m_mainWindowController->isUpdateJobLog()) return;
  const auto& columns = m_jobCostListDataSource.columns();
  if (column < 0 || column >= columns.size()) return;
  const bool anySelected = !m_jobCostListDataSource.selectedRows().empty();
  // The records must be copied before the sort, because reloading the page clears the selection
  // and changes the rows. Without a selection, loading the whole page is spared.
  const QVariantList selected = anySelected ? selectedJobCosts() : QVariantList();
  m_jobCostListDataSource.reloadJobCostDataWithIdentifierSortKey(columns[column].identifier);
  if (selected.isEmpty()) return;
  QItemSelection again;
  // Each found row becomes a range over all columns, and one select() call applies them together,
  // so the selection changes once rather than row by row.
  const int lastColumn = m_jobCostListDataSource.columnCount() - 1;
  for (int row : rowIndexesWithJobCosts(selected))
    again.select(m_jobCostListDataSource.index(row, 0), m_jobCostListDataSource.index(row, lastColumn));
  m_jobCostListDataSource.selectionModel()->select(again, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CMMainViewController::tableViewDidDoubleClick() {
  if (m_mainWindowController) m_mainWindowController->showJobProperty();
}

void CMMainViewController::filteringJobLogsButtonClicked() {
  if (m_mainWindowController) m_mainWindowController->showFilteringJobLog();
}

void CMMainViewController::menuWillHighlightItem(int tag) {
  if (m_mainWindowController) m_mainWindowController->showDescriptionMenu(tag);
}

void CMMainViewController::contextMenuCommand(int tag) {
  if (m_mainWindowController) m_mainWindowController->performMenuCommand(tag);
}

// The list is built on the first call and kept, so the returned reference stays valid. The texts
// are localization keys, still to be looked up by whoever builds the menu.
const std::vector<CMMainViewController::ContextItem>& CMMainViewController::jobCostContextItems() {
  static const std::vector<ContextItem> items = {
      {10001, "POPUP0_ID_MENU_PROPERTY"}, {10002, "POPUP1_ID_MENU_COST_EXPORT"}, {10003, "ID_RCLICK_PRINTER_COST"}};
  return items;
}

const std::vector<CMMainViewController::ContextItem>& CMMainViewController::printerContextItems() {
  static const std::vector<ContextItem> items = {{20001, "POPUP1_ID_MENU_PRINTER_MAN"},
                                                 {20002, "ID_RCLICK_FIL_PRINTER"},
                                                 {20003, "POPUP1_ID_MENU_PRINTER_USED"},
                                                 {20004, "POPUP1_ID_MENU_COST_SETTING"},
                                                 {20005, "POPUP1_ID_MENU_COST_CONF"}};
  return items;
}
