// The printer windows' tables: rows of dictionaries shown by key, one column per key, with an
// optional check box in the first column kept as model data (so rows out of view count). The
// rows stay with the window's logic; this model reads them through `rows` and is reset when the
// logic announces a change.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class CMPrinterRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString title;
    QString key;
    // The registered value transformer the value is shown through; empty for the text itself.
    QString transformer;
  };
  using Rows = std::function<const QList<QVariantMap>&()>;
  // Empty `checkKey`: no check box. `setChecked` receives the source row and the new state.
  CMPrinterRowsModel(std::vector<Column> columns, Rows rows, QString checkKey = {},
                     std::function<void(int, bool)> setChecked = {}, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void reload();

 private:
  std::vector<Column> m_columns;
  Rows m_rows;
  QString m_checkKey;
  std::function<void(int, bool)> m_setChecked;
};
