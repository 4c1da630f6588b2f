/*
 * Keeps the rows in a vector and wraps each change in the model's notifications, so attached views
 * stay in step. A click comes in through toggle or, from a view, through setData; both refuse a
 * disabled row, store the state with setStatus and then emit checkToggled. A handler can change
 * further rows with setStatus without being called again.
 */
#include "CMCheckListController.h"

#include <algorithm>

void CMCheckListController::removeAll() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

void CMCheckListController::append(const CMCheckListRow& row) { insertAt(count(), row); }

void CMCheckListController::insertAt(int index, const CMCheckListRow& row) {
  // Done before beginInsertRows, which must announce the position really used. With 3 rows, -1
  // becomes 0 and 9 becomes 3, which appends.
  index = std::clamp(index, 0, count());
  beginInsertRows({}, index, index);
  m_rows.insert(m_rows.begin() + index, row);
  endInsertRows();
}

void CMCheckListController::setStatus(int row, int status) {
  if (row < 0 || row >= count()) return;
  m_rows[static_cast<size_t>(row)].status = status;
  emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void CMCheckListController::toggle(int row) {
  if (row < 0 || row >= count() || !m_rows[static_cast<size_t>(row)].enabled) return;
  setStatus(row, m_rows[static_cast<size_t>(row)].status == 1 ? 0 : 1);
  emit checkToggled(row);
}

int CMCheckListController::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant CMCheckListController::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const CMCheckListRow& row = m_rows[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return row.name;
  if (role == Qt::CheckStateRole) return row.status == 1 ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool CMCheckListController::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= count()) return false;
  // Qt::Checked is 2 but a row stores 1, so the state is mapped; a partial check becomes 0.
  const int status = value.toInt() == Qt::Checked ? 1 : 0;
  if (!m_rows[static_cast<size_t>(index.row())].enabled) return false;
  setStatus(index.row(), status);
  emit checkToggled(index.row());
  return true;
}

Qt::ItemFlags CMCheckListController::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= count()) return Qt::NoItemFlags;
  const CMCheckListRow& row = m_rows[static_cast<size_t>(index.row())];
  // A disabled row stays checkable, so its box is still drawn but can't be clicked.
  Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
  if (row.enabled) f |= Qt::ItemIsEnabled;
  return f;
}
