/*
 * Feeds the ink table from its own copy of the view model's rows and sends typed values, printer
 * refreshes, imports and apply-all to the model or the facade. The paths that refetch ink data end
 * with setContent(), which copies the rows again; a cell edit calls scheduleContentReload()
 * instead. Rows are addressed in two ways: source rows index m_rows, arranged rows are positions
 * in the table, and sourceRowOfArranged() turns the second into the first. The error and warning
 * checks ask the facade and leave the wording of the answer to the base class.
 */
#include "CMUnitCostSettingInkViewController.h"

#include <QPixmap>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingInkViewController::CMUnitCostSettingInkViewController(CMUnitCostSettingInkViewModel& model,
                                                                       IUnitCostFacade& facade, QObject* parent)
    : CMUnitCostSettingViewController(facade, parent), m_model(&model) {
  tableModel().setColumns({{kNameColumn, model.nameTableColumnTitle()},
                           {kCapacityColumn, model.capacityTableColumnTitle()},
                           {kUnitCostColumn, model.unitCostTableColumnTitle()}});
  // Both callbacks read m_rows at call time, so the table shows whatever setContent() copied last.
  tableModel().setCell([this](int row, int column, int role) { return Cell(row, column, role); });
  tableModel().setEditable([this](int row, int column) { return Editable(row, column); });
}

// canApplyAll() depends on the number of arranged rows, so it is read before and after the reload
// and the signal goes out only when the answer flips: 1 row becoming 3 emits true, 3 becoming 5
// emits nothing.
void CMUnitCostSettingInkViewController::setContent() {
  const bool could = canApplyAll();
  m_rows = m_model->content();
  ReloadTable(static_cast<int>(m_rows.size()));
  if (could != canApplyAll()) emit canApplyAllChanged(canApplyAll());
}

// The position must be a shown one, because QList::at() does not accept a negative index;
// applyAllInk() tests selectedRow() first for that reason.
const CMUnitCostSettingInkModel& CMUnitCostSettingInkViewController::arrangedRow(int arrangedRow) const {
  return m_rows.at(sourceRowOfArranged(arrangedRow));
}

int64_t CMUnitCostSettingInkViewController::rowId(int sourceRow) const {
  return sourceRow >= 0 && sourceRow < m_rows.size() ? m_rows[sourceRow].listID() : -1;
}

// Capacity and price answer the edit role with the same text as the display role, so an editor
// opens on what the cell shows. A role or column without a case gets an invalid QVariant, which Qt
// reads as no data.
QVariant CMUnitCostSettingInkViewController::Cell(int row, int column, int role) const {
  if (row < 0 || row >= m_rows.size()) return {};
  const CMUnitCostSettingInkModel& ink = m_rows[row];
  const QString id = tableModel().identifierOf(column);
  if (id == kNameColumn) {
    if (role == Qt::DisplayRole || role == Qt::UserRole) return ink.name();
    if (role == Qt::DecorationRole && !ink.image().isNull()) return ink.image();
  } else if (id == kCapacityColumn) {
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole) return ink.capacity();
  } else if (id == kUnitCostColumn) {
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole) return ink.unitCost();
  }
  return {};
}

bool CMUnitCostSettingInkViewController::Editable(int row, int column) const {
  if (row < 0 || row >= m_rows.size()) return false;
  const QString id = tableModel().identifierOf(column);
  if (id == kCapacityColumn) return m_rows[row].isEditableCapacity;
  if (id == kUnitCostColumn) return m_rows[row].isEditableUnitCost;
  return false;
}

void CMUnitCostSettingInkViewController::updateInk() {
  m_model->resetAndCollectData(true);
  setContent();
  m_model->setIsChange(false);
}

void CMUnitCostSettingInkViewController::printerInfoFetched() {
  m_model->printerInfoFetched();
  setContent();
}

// Only fetches the facade's present rows again; unlike updateInk() it neither collects from the
// printers nor clears the change mark.
void CMUnitCostSettingInkViewController::importInk() {
  m_model->loadInk();
  setContent();
}

std::optional<CMFieldKind> CMUnitCostSettingInkViewController::fieldKindOfColumn(int column) const {
  const QString id = tableModel().identifierOf(column);
  if (id == kCapacityColumn) return CMFieldKind::Count;
  if (id == kUnitCostColumn) return CMFieldKind::Price;
  return std::nullopt;
}

bool CMUnitCostSettingInkViewController::textShouldEndEditing(int arrangedRow, int column, const QString& text) {
  const int source = sourceRowOfArranged(arrangedRow);
  const QString id = tableModel().identifierOf(column);
  if (source < 0 || id.isEmpty()) return true;
  const CMUnitCostSettingInkModel row = m_rows[source];
  if (id == kCapacityColumn) {
    // The mark is raised only for a different text, but the text is handed on either way.
    if (text != row.capacity()) m_model->setIsChange(true);
    m_model->updateInkDispDataByEdit(row.listID(), CMUnitCostSettingInkViewModel::kCapacityEdit, text);
  } else if (id == kUnitCostColumn) {
    if (text != row.unitCost()) m_model->setIsChange(true);
    // A price that was unset and is left empty stays unset: the marker text is passed on in place
    // of the empty one.
    const bool keepsUnset = text.isEmpty() && row.unitCost() == CMLocalizedString(CMNoneSettingKey);
    m_model->updateInkDispDataByEdit(row.listID(), CMUnitCostSettingInkViewModel::kUnitCostEdit,
                                     keepsUnset ? row.unitCost() : text);
  }
  scheduleContentReload();
  return true;
}

void CMUnitCostSettingInkViewController::applyAllInk() {
  const int selected = selectedRow();
  if (selected < 0) return;
  // The facade is given the row's listID, not its position, which depends on the table's
  // arrangement. loadInk() must then run before setContent(), or the table would copy the rows
  // from before the change.
  m_facade.ApplyAllInkCostBy(static_cast<int32_t>(arrangedRow(selected).listID()));
  m_model->loadInk();
  setContent();
  m_model->setIsChange(true);
}

bool CMUnitCostSettingInkViewController::isErrorInk(int* row, QString* message) {
  IUnitCostFacade::Cells cells;
  bool outsideLimits = true;
  // True from the facade means that nothing was found, hence the inverted result. Otherwise the
  // first reported cell alone picks the limit row, and 0 is used when no cell is named.
  if (m_facade.AnalyzeInkErrData(&cells, &outsideLimits)) return false;
  const int limit = cells.empty() ? 0 : m_facade.GetInkTabIndexToLimitIndex(cells.front().second);
  return AnswerError(cells, outsideLimits, limit, row, message);
}

bool CMUnitCostSettingInkViewController::isWarningInk(QString* message) {
  if (m_facade.AnalyzeInkWrnData(nullptr)) return false;
  return AnswerWarning(message);
}

int CMUnitCostSettingInkViewController::findUnsettingInkCostSettingData() const {
  // The facade answers with a row id, which still has to be turned into a table position; a
  // negative id means that no row is unset.
  const int32_t id = m_facade.FindUnsettingInkCostSettingData();
  return id < 0 ? -1 : arrangedRowOfId(id);
}
