/*
 * Serves one page of jobs to a table view and fetches each record only when it is first needed.
 * createJobCostCacheAtIndex has the facade build the page and learns its row count;
 * reloadJobCostData must follow, as it alone replaces the rows the view sees with that many empty
 * entries. Painting a cell or asking for the selected jobs then fills entries through Load. Sort
 * key and direction are kept here and go into each build, so they carry over from page to page.
 */
#include "CMJobCostListDataSource.h"

#include <QString>

#include <algorithm>

#include "CLogManager.h"
#include "CString.h"
#include "IMainFacade.h"

CMJobCostListDataSource::CMJobCostListDataSource(IMainFacade& facade, QObject* parent)
    : QAbstractTableModel(parent), m_facade(facade), m_selection(this) {}

int CMJobCostListDataSource::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_jobCostList.size());
}

int CMJobCostListDataSource::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Fills the entry on first use and keeps it until the next reload, even when called from const
// readers such as data(). The row counts from 0 within the page and must be in range; callers
// check that.
void CMJobCostListDataSource::Load(int row) const {
  CMJobCostData& entry = m_jobCostList[static_cast<size_t>(row)];
  if (!entry.isLoaded()) entry.jobCostInfo = m_facade.jobCostDataAtIndex(row);
}

QVariant CMJobCostListDataSource::data(const QModelIndex& index, int role) const {
  // checkIndex turns away indexes outside the current rows and columns, which the unchecked
  // accesses below depend on.
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  Load(index.row());
  const QVariantMap& record = *m_jobCostList[static_cast<size_t>(index.row())].jobCostInfo;
  const auto found = record.constFind(m_columns[index.column()].identifier);
  return found == record.cend() ? QVariant() : *found;
}

QVariant CMJobCostListDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
  if (role == Qt::DisplayRole) return m_columns[section].title;
  return {};
}

Qt::ItemFlags CMJobCostListDataSource::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CMJobCostListDataSource::addColumn(const Column& column) {
  const int at = static_cast<int>(m_columns.size());
  beginInsertColumns({}, at, at);
  m_columns.append(column);
  endInsertColumns();
}

void CMJobCostListDataSource::removeAllColumns() {
  // With no columns the range below would run from 0 to -1, which the model's begin call does not
  // accept.
  if (m_columns.isEmpty()) return;
  beginRemoveColumns({}, 0, static_cast<int>(m_columns.size()) - 1);
  m_columns.clear();
  endRemoveColumns();
}

// Only looks and never fetches: an empty result means the row is out of range or not loaded yet.
// loadJobCostAtIndex is the variant that fetches.
std::optional<QVariantMap> CMJobCostListDataSource::jobCostAtIndex(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_jobCostList.size()) return std::nullopt;
  return m_jobCostList[static_cast<size_t>(row)].jobCostInfo;
}

QVariantMap CMJobCostListDataSource::loadJobCostAtIndex(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_jobCostList.size()) return {};
  Load(row);
  return *m_jobCostList[static_cast<size_t>(row)].jobCostInfo;
}

void CMJobCostListDataSource::loadAllJobCostData() {
  for (int row = 0; row < rowCount(); ++row) Load(row);
}

void CMJobCostListDataSource::udpateColumnInfo(bool resetSort) {
  // Cells are never editable (flags()); only the sort state changes.
  if (!resetSort) return;
  m_isAcending = true;
  // NONE stands for no sort column; sortedColumn answers -1 for it.
  m_identifierSortKey = QStringLiteral("NONE");
}

void CMJobCostListDataSource::createJobCostCacheAtIndex(unsigned index, unsigned count) {
  m_dataIndex = index;
  m_dataNumPerPage = count;
  // Cleared before the build, so that after a failure the next reload shows an empty table instead
  // of rows without a page behind them.
  m_cacheCreated = false;
  m_jobCostCount = 0;
  // Held in a local because the facade receives a pointer into these bytes.
  const QByteArray key = m_identifierSortKey.toUtf8();
  const int64_t result = m_facade.createCacheOnFilterWithIndex(static_cast<int>(m_dataIndex),
                                                               static_cast<int>(m_dataNumPerPage), &m_jobCostCount,
                                                               key.constData(), m_isAcending ? 1 : -1);
  // A build that reports success with a negative count has no page to show either.
  if (result == 0 && m_jobCostCount >= 0) {
    m_cacheCreated = true;
    return;
  }
  const QString message = QStringLiteral("job-cost page at %1 (%2 rows): build result %3, count %4")
                              .arg(index).arg(count).arg(static_cast<long long>(result)).arg(m_jobCostCount);
  CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'e', "", "", CString(message.toUtf8().constData()));
  m_jobCostCount = 0;
}

void CMJobCostListDataSource::reloadJobCostDataWithIdentifierSortKey(const QString& key) {
  m_identifierSortKey = key;
  // Each call turns the direction, also when the key is a different column. After a sort reset the
  // first call builds with -1 and the second with 1.
  m_isAcending = !m_isAcending;
  createJobCostCacheAtIndex(m_dataIndex, m_dataNumPerPage);
  reloadJobCostData();
}

void CMJobCostListDataSource::reloadJobCostData() {
  beginResetModel();
  m_jobCostList.clear();
  if (m_cacheCreated) m_jobCostList.resize(static_cast<size_t>(m_jobCostCount));
  endResetModel();
  // Row numbers now name other jobs, so an old selection must not survive the reload.
  m_selection.clearSelection();
}

std::vector<int> CMJobCostListDataSource::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : m_selection.selectedRows()) rows.push_back(index.row());
  // A selection of cells (or of a table without columns) still names its rows.
  if (rows.empty()) {
    std::set<int> unique;
    for (const QModelIndex& index : m_selection.selectedIndexes()) unique.insert(index.row());
    rows.assign(unique.begin(), unique.end());
  }
  // Full rows arrive in selection order: picking row 5 and then row 2 gives 2, 5 after the sort.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::optional<std::set<qint64>> CMJobCostListDataSource::selectedJobCostIndexes() {
  const std::vector<int> rows = selectedRows();
  if (rows.empty()) return std::nullopt;
  std::set<qint64> indexes;
  for (int row : rows) {
    // The first row found unloaded loads the whole page, so later rows in this loop are already
    // there. With rows 3 and 7 selected, at most one such pass runs.
    if (!m_jobCostList[static_cast<size_t>(row)].isLoaded()) loadAllJobCostData();
    indexes.insert(m_jobCostList[static_cast<size_t>(row)].jobCostInfo->value(QStringLiteral("index")).toLongLong());
  }
  return indexes;
}

int CMJobCostListDataSource::sortedColumn() const {
  if (m_identifierSortKey == QLatin1String("NONE")) return -1;
  for (int column = 0; column < m_columns.size(); ++column)
    if (m_columns[column].identifier == m_identifierSortKey) return column;
  // The sort key may name a column that is not shown at present; no column is marked then.
  return -1;
}

int CMJobCostListDataSource::mainTextColumn() const {
  for (int column = 0; column < m_columns.size(); ++column)
    if (m_columns[column].identifier == QLatin1String("job_name")) return column;
  // Without a job_name column the last column is taken, which gives -1 when there are no columns.
  return static_cast<int>(m_columns.size()) - 1;
}
