/*
 * Serves a table view from rows it does not own: each read calls m_rows again, so there is no copy
 * here to go stale. A tick travels the other way, through setData to the m_setChecked callback,
 * and shows only once the owner has changed its row. Since rows can change without the model
 * knowing, reload must follow such a change.
 */
#include "CMPrinterRowsModel.h"

#include "CMValueTransformer.h"

CMPrinterRowsModel::CMPrinterRowsModel(std::vector<Column> columns, Rows rows, QString checkKey,
                                       std::function<void(int, bool)> setChecked, QObject* parent)
    : QAbstractTableModel(parent),
      m_columns(std::move(columns)),
      m_rows(std::move(rows)),
      m_checkKey(std::move(checkKey)),
      m_setChecked(std::move(setChecked)) {}

int CMPrinterRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows().size());
}

int CMPrinterRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CMPrinterRowsModel::data(const QModelIndex& index, int role) const {
  // An index made before the list shrank gets an empty value instead of a read past the end.
  if (!index.isValid() || index.row() >= m_rows().size()) return {};
  const QVariantMap& row = m_rows()[index.row()];
  const Column& column = m_columns[static_cast<size_t>(index.column())];
  // This comes before the role filter below, which would answer the check state with an empty
  // value.
  if (role == Qt::CheckStateRole && index.column() == 0 && !m_checkKey.isEmpty())
    return row.value(m_checkKey).toBool() ? Qt::Checked : Qt::Unchecked;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const QVariant value = row.value(column.key);
  // A name whose lookup gives null falls through to the plain text.
  if (!column.transformer.isEmpty())
    if (CMValueTransformer* transformer = CMValueTransformer::valueTransformerForName(column.transformer))
      return transformer->transformedValue(value);
  return value.toString();
}

bool CMPrinterRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || m_checkKey.isEmpty() || !m_setChecked) return false;
  m_setChecked(index.row(), value.toInt() == Qt::Checked);
  // Emitted after the callback, so views that read again find the new state.
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags CMPrinterRowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.column() == 0 && !m_checkKey.isEmpty()) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant CMPrinterRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(m_columns.size()))
    return m_columns[static_cast<size_t>(section)].title;
  return QAbstractTableModel::headerData(section, orientation, role);
}

void CMPrinterRowsModel::reload() {
  // The rows have already changed in their owner; the reset makes views and proxies drop their old
  // indexes and read everything again.
  beginResetModel();
  endResetModel();
}
