/*
 * Keeps the missing-price rows and the user's selection, and builds the clipboard text from both.
 * The selection holds row indexes, so replacing the rows clears it; copyText() relies on this to
 * index the list without a check of its own.
 */
#include "CMUnspecifiedUnitCostWindowController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

#include "CMLocalizedString.h"

CMUnspecifiedUnitCostWindowController::CMUnspecifiedUnitCostWindowController(QObject* parent) : QObject(parent) {}

void CMUnspecifiedUnitCostWindowController::windowDidLoad() {
  windowTitle = CMLocalizedString("IDD_COST_NONE_CONF_CAPTION");
  unspecifiedUnitCostDescription = CMLocalizedString("IDC_NONECOST_LIST_LABEL");
  closeButtonTitle = CMLocalizedString("IDS_BUTTON_OK_M");
  printerColumnTitle = CMLocalizedString("IDS_CM057");
  typeColumnTitle = CMLocalizedString("IDS_CM040");
  detailColumnTitle = CMLocalizedString("IDS_CM041");
}

void CMUnspecifiedUnitCostWindowController::setUnitCosts(const QVariantList& rows) {
  m_rows = rows;
  m_selection.clear();
  emit unitCostsChanged();
}

void CMUnspecifiedUnitCostWindowController::setSelectionIndexes(const QList<int>& rows) {
  m_selection.clear();
  // With three rows, a selection of 2, 5, -1, 0 becomes 2, 0.
  for (int row : rows)
    if (row >= 0 && row < m_rows.size()) m_selection.append(row);
}

QString CMUnspecifiedUnitCostWindowController::copyText() const {
  QStringList lines;
  for (int row : m_selection) {
    // A missing key reads as empty text, so each line keeps its two tabs.
    const QVariantMap cost = m_rows[row].toMap();
    lines << cost.value("printerName").toString() + '\t' + cost.value("type").toString() + '\t' +
                 cost.value("detail").toString();
  }
  return lines.join('\n');
}

void CMUnspecifiedUnitCostWindowController::copy() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText());
}
