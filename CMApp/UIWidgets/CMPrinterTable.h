// The printer windows' tables: a sortable table view over a CMPrinterRowsModel behind a sort
// proxy; operations map display rows to source rows.
#pragma once

#include <QList>
#include <QTableView>

class CMPrinterRowsModel;
class QSortFilterProxyModel;

class CMPrinterTable : public QTableView {
  Q_OBJECT
 public:
  // The model is not owned.
  CMPrinterTable(CMPrinterRowsModel* model, const QString& objectName, QWidget* parent = nullptr);

  QSortFilterProxyModel* proxy() const { return m_proxy; }
  // Source rows in the order shown.
  QList<int> sourceOrder() const;
  // The selected source rows, in the order shown.
  QList<int> selectedSourceRows() const;
  // Selects the rows shown at these display positions, or these source rows.
  void selectDisplayRows(const QList<int>& displayRows);
  void selectSourceRows(const QList<int>& sourceRows);

 private:
  QSortFilterProxyModel* m_proxy;
};
