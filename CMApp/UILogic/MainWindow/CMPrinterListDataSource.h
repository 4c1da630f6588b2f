// The printer table's model: a heading of the printers whose jobs are shown, those printers, a
// heading of the hidden ones and those; a single prompt row while no printer is registered. One
// column, the display text whatever the column. The model owns the table's selection.
#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class CMPrinterListDataSource : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The width of a text as the table draws it; null: the application's font.
  using TextWidth = std::function<double(const QString&)>;

  explicit CMPrinterListDataSource(const QVariantList& infos = {}, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QItemSelectionModel* selectionModel() { return &m_selection; }

  const QVariantList& printerInfos() const { return m_printerInfos; }
  void setPrinterInfos(const QVariantList& infos);
  QVariantList printersForState(bool shown) const;
  // A heading row gives {"TITLE1"|"TITLE2": heading}; a row past the end gives an empty record.
  QVariantMap printerInfoAtIndex(int row) const;
  bool isPrinterRow(int row) const;
  QString displayNameAtIndex(int row) const;
  double displayNameMaxWidth() const;
  void setTextWidth(TextWidth measure) { m_textWidth = std::move(measure); }

 private:
  QVariantList Rows() const;

  QVariantList m_printerInfos;
  QItemSelectionModel m_selection;
  TextWidth m_textWidth;
};
