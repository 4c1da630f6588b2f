/*
 * Ties together a tab's rows in their own order, the sorting proxy over them and the selection,
 * which counts in proxy rows. A row number from the table is an arranged row and must be mapped
 * before it indexes the tab's data; row ids identify a row across sorts and reloads. New rows
 * reach the table through ReloadTable, which also cancels a deferred reload still waiting.
 */
#include "CMUnitCostSettingViewController.h"

#include <algorithm>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CMUnitCostSettingViewModel.h"
#include "CheckedFormat.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingViewController::CMUnitCostSettingViewController(IUnitCostFacade& facade, QObject* parent)
    : QObject(parent), m_facade(facade), m_selection(&m_arranged) {
  m_arranged.setSourceModel(&m_table);
  // Sorting compares the UserRole answers, not the shown text: numbers given there put 9 before
  // 10, where text would put "10" first.
  m_arranged.setSortRole(Qt::UserRole);
}

std::optional<CMFieldKind> CMUnitCostSettingViewController::fieldKindOfColumn(int) const { return std::nullopt; }

QString CMUnitCostSettingViewController::tabViewItemLabel() const { return model().label(); }

// If source rows holding 30, 10, 20 are sorted ascending, source row 0 is arranged row 2, and
// sourceRowOfArranged(2) leads back to 0.
int CMUnitCostSettingViewController::arrangedRowOfSource(int sourceRow) const {
  const QModelIndex source = m_table.index(sourceRow, 0);
  return source.isValid() ? m_arranged.mapFromSource(source).row() : -1;
}

int CMUnitCostSettingViewController::sourceRowOfArranged(int arrangedRow) const {
  const QModelIndex arranged = m_arranged.index(arrangedRow, 0);
  return arranged.isValid() ? m_arranged.mapToSource(arranged).row() : -1;
}

int CMUnitCostSettingViewController::arrangedRowOfId(int64_t id) const {
  for (int row = 0; row < m_arranged.rowCount(); ++row)
    if (rowId(sourceRowOfArranged(row)) == id) return row;
  return -1;
}

QList<int> CMUnitCostSettingViewController::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : m_selection.selectedRows()) rows << index.row();
  // The selection model promises no row order, so the sort is what makes selectedRow the topmost
  // one.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int CMUnitCostSettingViewController::selectedRow() const {
  const QList<int> rows = selectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

void CMUnitCostSettingViewController::selectRow(int arrangedRow) {
  const QModelIndex index = m_arranged.index(arrangedRow, 0);
  if (!index.isValid()) return;
  m_selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QSet<int64_t> CMUnitCostSettingViewController::shownRowIds() const {
  QSet<int64_t> ids;
  for (int row = 0; row < m_table.rowCount(); ++row) ids.insert(rowId(row));
  return ids;
}

// The caller takes shownRowIds before the add. With 4 and 7 before and 4, 7, 9 now, the row with
// id 9 is selected, wherever the sort has put it.
void CMUnitCostSettingViewController::selectRowInsertedSince(const QSet<int64_t>& before) {
  for (int row = 0; row < m_table.rowCount(); ++row)
    if (!before.contains(rowId(row))) {
      selectRow(arrangedRowOfSource(row));
      return;
    }
}

void CMUnitCostSettingViewController::sortDescriptorsDidChange(int column, Qt::SortOrder order) {
  m_arranged.sort(column, order);
  emit rowsReloaded();
}

void CMUnitCostSettingViewController::scheduleContentReload() {
  // Several edits in one pass of the event loop share one queued reload.
  if (m_reloadPending) return;
  m_reloadPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // ReloadTable may have run since this was queued and cleared the flag; the rows are then
        // already fresh, and a second reset would needlessly drop the selection.
        if (!m_reloadPending) return;
        setContent();
      },
      Qt::QueuedConnection);
}

void CMUnitCostSettingViewController::ReloadTable(int rows) {
  m_reloadPending = false;
  m_table.reload(rows);
  emit rowsReloaded();
}

bool CMUnitCostSettingViewController::AnswerError(const std::vector<std::pair<int32_t, int32_t>>& cells,
                                                  bool outsideLimits, int limitIndex, int* row,
                                                  QString* message) const {
  if (!cells.empty() && row) {
    // The first cell's row id is turned into an arranged row, because the caller selects by what
    // the table shows.
    const int arranged = arrangedRowOfId(cells.front().first);
    if (arranged >= 0) *row = arranged;
  }
  if (!message) return true;
  if (outsideLimits) {
    QString item, low, high;
    m_facade.GetLimitedDatas(limitIndex, &item, &low, &high);
    *message = QString::fromStdString(FormatOrLog(CMLocalizedString(CMLimitErrorMessageKey).toStdString(),
                                                  {item.toStdString(), low.toStdString(), high.toStdString()},
                                                  CMLimitErrorMessageKey));
  } else {
    *message = CMLocalizedString(CMNecessaryErrorMessageKey);
  }
  return true;
}

bool CMUnitCostSettingViewController::AnswerWarning(QString* message) {
  if (message)
    *message = QString::fromStdString(FormatOrLog(CMLocalizedString(CMDecimalWarningMessageKey).toStdString(),
                                                  {int64_t{4}}, CMDecimalWarningMessageKey));
  return true;
}
