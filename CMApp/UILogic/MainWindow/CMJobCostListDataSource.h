// The job-cost table's model over the facade's page cache: one placeholder per row of the page,
// filled with the job's record the first time the row is shown (or when the whole page is needed
// for a copy, a comparison or an export). Columns are the main view's; the model keeps their
// identifiers, titles and widths. The model owns the table's selection so that the window logic
// reads and sets it without a view.
#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <QString>

#include <optional>
#include <set>
#include <vector>

#include "CMJobCostData.h"

class IMainFacade;

class CMJobCostListDataSource : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString identifier, title;
    double width = 0;
  };

  explicit CMJobCostListDataSource(IMainFacade& facade, QObject* parent = nullptr);

  // ---- QAbstractTableModel ----------------------------------------------------------------------
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The record's value under the column's identifier; a row's record is fetched once.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QItemSelectionModel* selectionModel() { return &m_selection; }

  // ---- columns ----------------------------------------------------------------------------------
  void addColumn(const Column& column);
  void removeAllColumns();
  const QList<Column>& columns() const { return m_columns; }
  // The column the page is sorted by, -1 in the core's own order (or when none has the key).
  int sortedColumn() const;
  // The column of the job's name, the one that takes the room a wider table has; the last one
  // when the job name is not shown; -1 without columns.
  int mainTextColumn() const;

  // ---- page -------------------------------------------------------------------------------------
  // The row's record; nothing past the last row or while the row is not loaded.
  std::optional<QVariantMap> jobCostAtIndex(int row) const;
  // The row's record, fetched now when it was not yet; empty past the last row.
  QVariantMap loadJobCostAtIndex(int row);
  void loadAllJobCostData();
  // Columns stay read-only; with `resetSort` the order is ascending again without a key.
  void udpateColumnInfo(bool resetSort);
  void createJobCostCacheAtIndex(unsigned index, unsigned count);
  // Every call flips the order, whichever column it names.
  void reloadJobCostDataWithIdentifierSortKey(const QString& key);
  // A new list of placeholders for the built page (none after a failed build); clears the
  // selection.
  void reloadJobCostData();

  // The "index" values of the selected rows' records (the whole page is loaded first when a
  // selected row is not); nothing when no row is selected.
  std::optional<std::set<qint64>> selectedJobCostIndexes();
  // Selected rows in ascending order.
  std::vector<int> selectedRows() const;

  unsigned dataIndex() const { return m_dataIndex; }
  unsigned dataNumPerPage() const { return m_dataNumPerPage; }
  bool isAcending() const { return m_isAcending; }
  const QString& identifierSortKey() const { return m_identifierSortKey; }
  bool cacheCreated() const { return m_cacheCreated; }

 private:
  void Load(int row) const;

  IMainFacade& m_facade;
  QItemSelectionModel m_selection;
  QList<Column> m_columns;
  mutable std::vector<CMJobCostData> m_jobCostList;
  unsigned m_dataIndex = 0;
  unsigned m_dataNumPerPage = 0;
  int m_jobCostCount = 0;
  bool m_cacheCreated = false;
  bool m_isAcending = true;
  QString m_identifierSortKey = QStringLiteral("NONE");
};
