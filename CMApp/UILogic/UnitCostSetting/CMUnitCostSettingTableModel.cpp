/*
 * Presents a tab's rows to Qt without storing a cell: it keeps the columns and a row count and
 * passes each question on to the tab's callbacks. The tab must call reload when its rows change,
 * since the views learn of it through that reset.
 */
#include "CMUnitCostSettingTableModel.h"

void CMUnitCostSettingTableModel::setColumns(const QList<Column>& columns) {
  beginResetModel();
  m_columns = columns;
  endResetModel();
}

void CMUnitCostSettingTableModel::reload(int rows) {
  beginResetModel();
  m_rows = rows;
  endResetModel();
}

int CMUnitCostSettingTableModel::columnOf(const QString& identifier) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].identifier == identifier) return i;
  return -1;
}

QString CMUnitCostSettingTableModel::identifierOf(int column) const {
  return column >= 0 && column < m_columns.size() ? m_columns[column].identifier : QString();
}

QVariant CMUnitCostSettingTableModel::data(const QModelIndex& index, int role) const {
  // After reload(3) rows 0 to 2 are asked; a later row, or a missing cell callback, gives an empty
  // variant.
  if (!index.isValid() || index.row() >= m_rows || !m_cell) return {};
  return m_cell(index.row(), index.column(), role);
}

QVariant CMUnitCostSettingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size()) return {};
  return m_columns[section].title;
}

Qt::ItemFlags CMUnitCostSettingTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without an editable callback the cells can be selected but not edited.
  if (m_editable && m_editable(index.row(), index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}
