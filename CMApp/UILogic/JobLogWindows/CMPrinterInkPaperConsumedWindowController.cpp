/*
 * Turns a list of variant maps into a read-only table of two text columns and hands chosen rows
 * out as plain text. The constructor only stores its inputs. windowDidLoad then fills the captions
 * and builds m_rows, and the model methods and copy read nothing but those results, so before it
 * runs the table has no rows and blank headers.
 */
#include "CMPrinterInkPaperConsumedWindowController.h"

#include <QVariantMap>

#include "CMLocalizedString.h"

CMPrinterInkPaperConsumedWindowController::CMPrinterInkPaperConsumedWindowController(
    const QVariantList& inkPaperConsumedData, const QString& printerName, const QString& decimalMark, QObject* parent)
    : QAbstractTableModel(parent),
      m_consumedInfoList(inkPaperConsumedData),
      m_printerName(printerName),
      m_decimalMark(decimalMark) {}

void CMPrinterInkPaperConsumedWindowController::windowDidLoad() {
  windowTitle = CMLocalizedString("IDD_PRINTER_USED_CAPTION").replace(QStringLiteral("%@"), m_printerName);
  inkPaperConsumedDescription = CMLocalizedString("IDC_USED_LIST_LABEL");
  quantityConsumedColumnTitle = CMLocalizedString("IDS_CM040");
  consumedValueColumnTitle = CMLocalizedString("IDS_CM049");
  closeButtonTitle = CMLocalizedString("ID_PRINTERUSED_OK");
  // The reset brackets the rebuild so that attached views drop their old indexes. Clearing first
  // makes a second call replace the rows instead of appending to them.
  beginResetModel();
  m_rows.clear();
  for (const QVariant& item : m_consumedInfoList) {
    const QVariantMap entry = item.toMap();
    // Every point in the value is replaced, not just the last: with a comma as mark, "12.5"
    // becomes "12,5". A map without one of the keys still gives a row, with that cell empty.
    m_rows.push_back({entry.value(QStringLiteral("item")).toString(),
                      entry.value(QStringLiteral("value")).toString().replace(QLatin1Char('.'), m_decimalMark)});
  }
  endResetModel();
}

QString CMPrinterInkPaperConsumedWindowController::copy(const std::vector<int>& selected) const {
  QStringList lines;
  for (int row : selected) {
    // Row numbers outside the table are skipped. With three rows, a selection of 2, 0, 9 gives row
    // 2, then row 0, and no blank line for 9.
    if (row < 0 || row >= rowCount()) continue;
    const Row& r = m_rows[static_cast<size_t>(row)];
    lines << r.quantityConsumed + QLatin1Char('\t') + r.consumedValue;
  }
  return lines.join(QLatin1Char('\n'));
}

int CMPrinterInkPaperConsumedWindowController::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent, which would be a cell, has no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}
int CMPrinterInkPaperConsumedWindowController::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}
QVariant CMPrinterInkPaperConsumedWindowController::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = m_rows[static_cast<size_t>(index.row())];
  return index.column() == 0 ? row.quantityConsumed : row.consumedValue;
}
QVariant CMPrinterInkPaperConsumedWindowController::headerData(int section, Qt::Orientation orientation,
                                                               int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? quantityConsumedColumnTitle : consumedValueColumnTitle;
}
