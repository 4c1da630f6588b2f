/*
 * Presents the view model's rows to Qt views, reading cell contents live through the tab while
 * keeping its own row count. Edits are not written here: setData emits a signal, the tab's logic
 * changes the view model, and refill then makes the views read everything again.
 */
#include "CMUnitCostSettingOtherTableModel.h"

#include "CMUnitCostSettingOtherViewController.h"

// The tab is held by reference and must outlive this model.
CMUnitCostSettingOtherTableModel::CMUnitCostSettingOtherTableModel(CMUnitCostSettingOtherViewController& tab,
                                                                   QObject* parent)
    : QAbstractTableModel(parent), m_tab(tab), m_rows(static_cast<int>(tab.model().content().size())) {}

void CMUnitCostSettingOtherTableModel::refill() {
  beginResetModel();
  // The count changes only between begin and end of the reset, so views never see it move
  // unannounced.
  m_rows = static_cast<int>(m_tab.model().content().size());
  endResetModel();
}

int CMUnitCostSettingOtherTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : m_rows;
}

int CMUnitCostSettingOtherTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CMUnitCostSettingOtherTableModel::data(const QModelIndex& index, int role) const {
  const auto& rows = m_tab.model().content();
  // The row is checked against the live content, which may already be shorter than m_rows until
  // the next refill.
  if (!index.isValid() || index.row() >= rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const CMUnitCostSettingOtherModel& row = rows.at(index.row());
  const CMUnitCostSettingOtherViewModel& model = m_tab.model();
  switch (index.column()) {
    case ItemColumn: return row.item();
    case UnitCostColumn: return row.unitCost();
    case AddUpColumn:
      // A record type other than 1 or 2 shows as a blank cell.
      return row.recordType() == 1 ? model.recordTypeYesTitle : row.recordType() == 2 ? model.recordTypeNoTitle : QString();
    default: return {};
  }
}

bool CMUnitCostSettingOtherTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  if (index.column() == UnitCostColumn) emit unitCostEdited(index.row(), value.toString());
  else if (index.column() == AddUpColumn) emit addUpChosen(index.row(), value.toString());
  else return false;
  // True means the edit was passed on. No dataChanged is emitted here; the new value appears with
  // the refill.
  return true;
}

Qt::ItemFlags CMUnitCostSettingOtherTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The item name can't be edited in place, which matches setData refusing that column.
  if (index.column() != ItemColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant CMUnitCostSettingOtherTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and other roles keep Qt's defaults.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  const CMUnitCostSettingOtherViewModel& model = m_tab.model();
  switch (section) {
    case ItemColumn: return model.itemNameColumnTitle;
    case UnitCostColumn: return model.unitCostColumnTitle;
    case AddUpColumn: return model.isRecodeColumnTitle;
    default: return {};
  }
}
