/*
 * Turns the flat list of printer records into table rows: a heading, the shown printers, a second
 * heading, the hidden printers. The rows are derived anew from m_printerInfos on each request, so
 * replacing that list is all an update takes. Two shown and three hidden printers give headings at
 * rows 0 and 3, printers at 1-2 and 4-6, seven rows in all.
 */
#include "CMPrinterListDataSource.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

#include "CMLocalizedString.h"

namespace {

// These keys mark a heading record, and displayNameAtIndex() finds the heading's text under them.
const QString kShownTitle = QStringLiteral("TITLE1");
const QString kHiddenTitle = QStringLiteral("TITLE2");

// A record without "Check" counts as hidden.
bool IsShown(const QVariant& info) { return info.toMap().value(QStringLiteral("Check")).toBool(); }

}  // namespace

CMPrinterListDataSource::CMPrinterListDataSource(const QVariantList& infos, QObject* parent)
    : QAbstractTableModel(parent), m_printerInfos(infos), m_selection(this) {}

int CMPrinterListDataSource::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return m_printerInfos.isEmpty() ? 1 : static_cast<int>(m_printerInfos.size()) + 2;
}

int CMPrinterListDataSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant CMPrinterListDataSource::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  return displayNameAtIndex(index.row());
}

Qt::ItemFlags CMPrinterListDataSource::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CMPrinterListDataSource::setPrinterInfos(const QVariantList& infos) {
  // The reset tells views and the selection model to drop their old indexes, since the number and
  // order of rows may both change.
  beginResetModel();
  m_printerInfos = infos;
  endResetModel();
}

QVariantList CMPrinterListDataSource::printersForState(bool shown) const {
  QVariantList printers;
  for (const QVariant& info : m_printerInfos)
    if (IsShown(info) == shown) printers.append(info);
  return printers;
}

// Printers keep their order from m_printerInfos within each group. Both headings are present even
// when a group is empty.
QVariantList CMPrinterListDataSource::Rows() const {
  QVariantList rows;
  rows.append(QVariantMap{{kShownTitle, CMLocalizedString("IDS_CM003")}});
  rows.append(printersForState(true));
  rows.append(QVariantMap{{kHiddenTitle, CMLocalizedString("IDS_CM004")}});
  rows.append(printersForState(false));
  return rows;
}

QVariantMap CMPrinterListDataSource::printerInfoAtIndex(int row) const {
  const QVariantList rows = Rows();
  return row >= 0 && row < rows.size() ? rows[row].toMap() : QVariantMap();
}

bool CMPrinterListDataSource::isPrinterRow(int row) const {
  // Only the two heading positions are tested, so the row must lie within rowCount(); a row past
  // the end would also give true.
  return row != 0 && row != static_cast<int>(printersForState(true).size()) + 1;
}

QString CMPrinterListDataSource::displayNameAtIndex(int row) const {
  // Must come before the lookup: without printers Rows() still holds two headings, while the table
  // shows just the prompt.
  if (m_printerInfos.isEmpty()) return CMLocalizedString("IDS_CM002");
  const QVariantMap info = printerInfoAtIndex(row);
  if (isPrinterRow(row)) {
    // Printers are indented under their heading. A record without a name falls through to an empty
    // text.
    const auto name = info.constFind(QStringLiteral("PrinterName"));
    if (name != info.cend()) return QStringLiteral("    ") + name->toString();
  }
  if (info.contains(kShownTitle)) return info.value(kShownTitle).toString();
  if (info.contains(kHiddenTitle)) return info.value(kHiddenTitle).toString();
  return {};
}

double CMPrinterListDataSource::displayNameMaxWidth() const {
  const QFontMetricsF metrics(QGuiApplication::font());
  double widest = 0;
  for (int row = 0; row < rowCount(); ++row) {
    const QString text = displayNameAtIndex(row);
    widest = std::max(widest, m_textWidth ? m_textWidth(text) : metrics.horizontalAdvance(text));
  }
  return widest;
}
