/*
 * Fills a table with one printer's set prices and turns selected rows into clipboard text.
 * windowDidLoad looks up the texts, gives the headers to the table model, has the facade collect
 * the prices and copies the resulting dictionaries into plain rows, which setRows swaps in as a
 * whole. From then on the table answers views from its own copy, so later changes in the facade do
 * not show until windowDidLoad runs again.
 */
#include "CMSpecifiedUnitCostWindowController.h"

#include <string>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IUnitCostFacade.h"

void CMSpecifiedUnitCostTableModel::setRows(const QList<CMSpecifiedUnitCostRow>& rows) {
  // The row count may change, so views are told before and after the swap; they drop their old
  // indexes and selection.
  beginResetModel();
  m_rows = rows;
  endResetModel();
}

void CMSpecifiedUnitCostTableModel::setHeaders(const QStringList& headers) {
  m_headers = headers;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int CMSpecifiedUnitCostTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CMSpecifiedUnitCostTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CMSpecifiedUnitCostTableModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles give the same text; other roles, such as alignment, get an empty
  // variant and leave the view to its default.
  if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const CMSpecifiedUnitCostRow& row = m_rows.at(index.row());
  switch (index.column()) {
    case ItemColumn: return row.item;
    case DetailsColumn: return row.details;
    case UnitCostsColumn: return row.unitCosts;
    case AllocateColumn: return row.allocate;
    default: return {};
  }
}

QVariant CMSpecifiedUnitCostTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The base class numbers sections from 1, so before setHeaders has run column section 2 reads 3.
  // Row headers are numbered the same way.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return m_headers.at(section);
}

CMSpecifiedUnitCostWindowController::CMSpecifiedUnitCostWindowController(IUnitCostFacade& facade,
                                                                         const IConfig& config,
                                                                         const QVariantMap& printerInfo)
    : m_facade(facade), m_config(config), m_printerInfo(printerInfo) {}

void CMSpecifiedUnitCostWindowController::windowDidLoad() {
  const std::string title = CMLocalizedString(CMSpecifiedUnitCostWindowTitleKey).toStdString();
  // toStdString and fromStdString both use UTF-8, so the conversions keep printer names outside
  // ASCII intact.
  m_windowTitle = QString::fromStdString(FormatOrLog(
      title, {m_printerInfo.value("PrinterName").toString().toStdString()}, CMSpecifiedUnitCostWindowTitleKey));
  m_description = CMLocalizedString(CMSpecifiedUnitCostWindowListKey);
  m_closeButtonTitle = CMLocalizedString(CMSpecifiedUnitCostWindowOKKey);
  m_itemColumnTitle = CMLocalizedString(CMItemKey);
  m_detailsColumnTitle = CMLocalizedString(CMSpecifiedUnitCostWindowDetailKey);
  m_unitCostsColumnTitle = CMLocalizedStringWithCurrencyUnit(CMUnitPriceKey, m_config);
  m_allocateColumnTitle = CMLocalizedString(CMSpecifiedUnitCostWindowAddUpKey);
  m_rows.setHeaders({m_itemColumnTitle, m_detailsColumnTitle, m_unitCostsColumnTitle, m_allocateColumnTitle});

  // costConfList takes no printer, so this call has to come first to settle whose prices it
  // returns.
  m_facade.collectCostConfList(m_printerInfo.value("PrinterId").toString());
  QList<CMSpecifiedUnitCostRow> rows;
  for (const QVariant& entry : m_facade.costConfList()) {
    // A key missing from the dictionary gives an empty text, so the cell is blank and the row is
    // still shown.
    const QVariantMap e = entry.toMap();
    // The facade's price is already in display form (grouping and mark): replacing its points by
    // the mark once more would turn "1.234,500" into "1,234,500".
    rows.append({e.value("item").toString(), e.value("value").toString(), e.value("cost").toString(),
                 e.value("AddUp").toString()});
  }
  m_rows.setRows(rows);
}

// An empty text keeps its tab, so the columns stay in place: "A", "", "5", "Yes" become A, two
// tabs, 5, a tab and Yes.
QString CMSpecifiedUnitCostWindowController::copyText(const QList<CMSpecifiedUnitCostRow>& selected) {
  QStringList lines;
  for (const CMSpecifiedUnitCostRow& row : selected)
    lines << QStringList{row.item, row.details, row.unitCosts, row.allocate}.join('\t');
  return lines.join('\n');
}
