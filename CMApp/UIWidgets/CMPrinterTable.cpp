#include "CMPrinterTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

#include <algorithm>

#include "CMPrinterRowsModel.h"

CMPrinterTable::CMPrinterTable(CMPrinterRowsModel* model, const QString& objectName, QWidget* parent)
    : QTableView(parent), m_proxy(new QSortFilterProxyModel(this)) {
  setObjectName(objectName);
  m_proxy->setSourceModel(model);
  setModel(m_proxy);
  setSortingEnabled(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  // Enabling sorting sorts at once by the header's current column; column -1 puts the rows back in
  // source order until a header is clicked.
  sortByColumn(-1, Qt::AscendingOrder);
  // Every column at least as wide as its title and texts.
  resizeColumnsToContents();
  connect(m_proxy, &QAbstractItemModel::modelReset, this, &QTableView::resizeColumnsToContents);
}

QList<int> CMPrinterTable::sourceOrder() const {
  QList<int> order;
  for (int row = 0; row < m_proxy->rowCount(); ++row) order << m_proxy->mapToSource(m_proxy->index(row, 0)).row();
  return order;
}

QList<int> CMPrinterTable::selectedSourceRows() const {
  QList<int> displayRows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) displayRows << index.row();
  // The selection model gives no promise of row order, so sort by display position before mapping.
  // With source rows 2, 0, 1 shown in that order and the first two selected, the result is 2, 0.
  std::sort(displayRows.begin(), displayRows.end());
  QList<int> rows;
  for (int row : displayRows) rows << m_proxy->mapToSource(m_proxy->index(row, 0)).row();
  return rows;
}

void CMPrinterTable::selectDisplayRows(const QList<int>& displayRows) {
  QItemSelection selection;
  for (int row : displayRows) selection.select(m_proxy->index(row, 0), m_proxy->index(row, m_proxy->columnCount() - 1));
  // Replaces the former selection; an empty list therefore clears it.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CMPrinterTable::selectSourceRows(const QList<int>& sourceRows) {
  QList<int> displayRows;
  for (int row : sourceRows) {
    // A row the proxy does not show maps to an invalid index and is left out.
    const QModelIndex shown = m_proxy->mapFromSource(m_proxy->sourceModel()->index(row, 0));
    if (shown.isValid()) displayRows << shown.row();
  }
  selectDisplayRows(displayRows);
}
