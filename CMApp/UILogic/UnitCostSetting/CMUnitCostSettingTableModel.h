// The rows of one unit-cost tab as a table: the tab names its columns (identifier and title) and
// answers each cell; the model only asks. A reload shows the tab's rows anew (a model reset).
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class CMUnitCostSettingTableModel : public QAbstractTableModel {
 public:
  struct Column {
    QString identifier, title;
  };
  // Qt::UserRole answers the value rows are sorted by.
  using Cell = std::function<QVariant(int row, int column, int role)>;
  using Editable = std::function<bool(int row, int column)>;

  explicit CMUnitCostSettingTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setColumns(const QList<Column>& columns);
  void setCell(Cell cell) { m_cell = std::move(cell); }
  void setEditable(Editable editable) { m_editable = std::move(editable); }
  // The tab now holds `rows` rows.
  void reload(int rows);

  const QList<Column>& columns() const { return m_columns; }
  // -1 for an identifier no column has; an empty text for a column that is not there.
  int columnOf(const QString& identifier) const;
  QString identifierOf(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QList<Column> m_columns;
  Cell m_cell;
  Editable m_editable;
  int m_rows = 0;
};
