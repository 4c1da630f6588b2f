// The specified unit-cost window's logic: the set prices of one printer as rows of four texts
// (item, details, unit price, added up), the window's texts, and the text Copy puts on the
// clipboard for the selected rows. It only reads.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantMap>

class IConfig;
class IUnitCostFacade;

struct CMSpecifiedUnitCostRow {
  QString item, details, unitCosts, allocate;
};

// The rows as a table of four columns, in the facade's order (a sort proxy arranges them).
class CMSpecifiedUnitCostTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ItemColumn, DetailsColumn, UnitCostsColumn, AllocateColumn, ColumnCount };
  using QAbstractTableModel::QAbstractTableModel;
  void setRows(const QList<CMSpecifiedUnitCostRow>& rows);
  const CMSpecifiedUnitCostRow& rowAt(int row) const { return m_rows.at(row); }
  void setHeaders(const QStringList& headers);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QList<CMSpecifiedUnitCostRow> m_rows;
  QStringList m_headers;
};

class CMSpecifiedUnitCostWindowController {
 public:
  // `printerInfo`: the main window's printer entry ("PrinterName", "PrinterId").
  CMSpecifiedUnitCostWindowController(IUnitCostFacade& facade, const IConfig& config, const QVariantMap& printerInfo);

  // The texts, then the rows (read once).
  void windowDidLoad();

  const QVariantMap& printerInfo() const { return m_printerInfo; }
  const QString& windowTitle() const { return m_windowTitle; }
  const QString& specifiedUnitCostDescription() const { return m_description; }
  const QString& closeButtonTitle() const { return m_closeButtonTitle; }
  const QString& itemColumnTitle() const { return m_itemColumnTitle; }
  const QString& detailsColumnTitle() const { return m_detailsColumnTitle; }
  const QString& unitCostsColumnTitle() const { return m_unitCostsColumnTitle; }
  const QString& allocateColumnTitle() const { return m_allocateColumnTitle; }
  CMSpecifiedUnitCostTableModel& unitCostRows() { return m_rows; }

  // The rows' four texts tab-separated, one line each, a line feed between lines (none at the
  // end); empty for no row.
  static QString copyText(const QList<CMSpecifiedUnitCostRow>& selected);

 private:
  IUnitCostFacade& m_facade;
  const IConfig& m_config;
  QVariantMap m_printerInfo;
  QString m_windowTitle, m_description, m_closeButtonTitle, m_itemColumnTitle, m_detailsColumnTitle,
      m_unitCostsColumnTitle, m_allocateColumnTitle;
  CMSpecifiedUnitCostTableModel m_rows;
};
