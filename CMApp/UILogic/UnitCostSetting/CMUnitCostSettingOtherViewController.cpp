/*
 * Drives the table of other costs: the cells read m_rows, a copy that setContent refreshes from
 * the view model. Cell edits go to the view model under the row's list id, followed by a load and
 * a scheduled reload of the table. The sheet belongs to the opener, which receives a row and a
 * mode; sheetDidEnd brings the edited row back. The error and warning checks reverse the facade's
 * answer, where true means nothing was found.
 */
#include "CMUnitCostSettingOtherViewController.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

namespace {

// These numbers are one higher than the table's positions: the cost at position 1 is edited as 2,
// the add-up choice at position 2 as 3.
enum EditType { kUnitCostEdit = 2, kAddUpEdit = 3 };
constexpr int kOtherNameLimitIndex = 6;
constexpr int kMaximumNameBytes = 128;

}  // namespace

CMUnitCostSettingOtherViewController::CMUnitCostSettingOtherViewController(CMUnitCostSettingOtherViewModel& model,
                                                                           IUnitCostFacade& facade, QObject* parent)
    : CMUnitCostSettingViewController(facade, parent), m_model(&model) {
  tableModel().setColumns({{kItemColumn, model.itemNameColumnTitle()},
                           {kUnitCostColumn, model.unitCostColumnTitle()},
                           {kAddUpColumn, model.isRecodeColumnTitle()}});
  tableModel().setCell([this](int row, int column, int role) -> QVariant {
    if (row < 0 || row >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole))
      return {};
    const CMUnitCostSettingOtherModel& shown = m_rows[row];
    // Cells are chosen by position here, so these cases and the editable test below must follow
    // the order given to setColumns.
    switch (column) {
      case 0: return shown.item();
      case 1: return shown.unitCost();
      case 2: return AddUpText(shown);
      default: return {};
    }
  });
  tableModel().setEditable([](int, int column) { return column == 1 || column == 2; });
}

// A record type other than 1 or 2, such as 0 for none, shows as an empty cell.
QString CMUnitCostSettingOtherViewController::AddUpText(const CMUnitCostSettingOtherModel& row) const {
  if (row.recordType() == 1) return m_model->recordTypeYesTitle();
  if (row.recordType() == 2) return m_model->recordTypeNoTitle();
  return {};
}

void CMUnitCostSettingOtherViewController::setContent() {
  m_rows = m_model->content();
  ReloadTable(static_cast<int>(m_rows.size()));
}

int64_t CMUnitCostSettingOtherViewController::rowId(int sourceRow) const {
  return sourceRow >= 0 && sourceRow < m_rows.size() ? static_cast<int64_t>(m_rows[sourceRow].listId()) : -1;
}

// Null when the position maps to no row, which callers use as their only range check. The pointer
// leads into m_rows and must not be kept past the next setContent.
const CMUnitCostSettingOtherModel* CMUnitCostSettingOtherViewController::ShownRow(int arrangedRow) const {
  const int source = sourceRowOfArranged(arrangedRow);
  return source >= 0 && source < m_rows.size() ? &m_rows[source] : nullptr;
}

void CMUnitCostSettingOtherViewController::addUnitCost() {
  showOtherAddWindow(CMUnitCostSettingOtherViewModel::createOtherModel(), kAddMode);
}

void CMUnitCostSettingOtherViewController::editUnitCost() {
  const CMUnitCostSettingOtherModel* selected = ShownRow(selectedRow());
  if (!selected) return;
  // The loop runs on after the first hit because the count decides: two rows named "Ink" give 2,
  // and no sheet opens.
  const CMUnitCostSettingOtherModel* match = nullptr;
  int matches = 0;
  for (const CMUnitCostSettingOtherModel& row : m_model->content())
    if (row.item() == selected->item() && ++matches == 1) match = &row;
  // Adding merges same-named items; a name found twice (or not at all) could not be written back
  // to one row.
  if (matches != 1) return;
  showOtherAddWindow(*match, kEditMode);
}

void CMUnitCostSettingOtherViewController::deleteUnitCost() {
  // The rows are read again after each removal: take them first.
  QList<CMUnitCostSettingOtherModel> doomed;
  for (int row : selectedRows())
    if (const CMUnitCostSettingOtherModel* shown = ShownRow(row)) doomed.append(*shown);
  for (const CMUnitCostSettingOtherModel& row : doomed) m_model->removeOtherCost(row);
  setContent();
  m_model->setIsChange(true);
}

std::optional<CMFieldKind> CMUnitCostSettingOtherViewController::fieldKindOfColumn(int column) const {
  if (tableModel().identifierOf(column) == kUnitCostColumn) return CMFieldKind::Price;
  return std::nullopt;
}

bool CMUnitCostSettingOtherViewController::textShouldEndEditing(int row, int column, const QString& text) {
  const QString id = tableModel().identifierOf(column);
  if (id == kAddUpColumn) {
    changeAddUp(row, text);
    return true;
  }
  // A null text is sent as an empty one, so the edit arrives as a cleared cell.
  if (const CMUnitCostSettingOtherModel* shown = ShownRow(row); shown && id == kUnitCostColumn)
    m_model->updateEtcDispDataByEdit(shown->listId(), kUnitCostEdit, text.isNull() ? QStringLiteral("") : text);
  m_model->setIsChange(true);
  m_model->loadOther();
  scheduleContentReload();
  return true;
}

// The choice is passed on as its title, not as the record type 1 or 2 that the row holds.
void CMUnitCostSettingOtherViewController::changeAddUp(int row, const QString& title) {
  if (const CMUnitCostSettingOtherModel* shown = ShownRow(row))
    m_model->updateEtcDispDataByEdit(shown->listId(), kAddUpEdit, title);
  m_model->setIsChange(true);
  m_model->loadOther();
  scheduleContentReload();
}

void CMUnitCostSettingOtherViewController::showOtherAddWindow(const CMUnitCostSettingOtherModel& row, int mode) {
  if (m_sheetOpen || !m_sheetOpener) return;
  // Set before the opener runs: if the opener ends the sheet before returning, sheetDidEnd has
  // already lowered the flag, and raising it afterwards would block every later sheet.
  m_sheetOpen = true;
  m_sheetOpener(row, mode);
}

// The row counts only with return code 1, but the flag is lowered for any code, so a cancelled
// sheet does not block the next one.
void CMUnitCostSettingOtherViewController::sheetDidEnd(int returnCode, const CMUnitCostSettingOtherModel& row,
                                                       int mode) {
  if (returnCode == 1) {
    updateOtherModel(row, mode);
    m_model->setIsChange(true);
  }
  m_sheetOpen = false;
}

void CMUnitCostSettingOtherViewController::updateOtherModel(const CMUnitCostSettingOtherModel& row, int mode) {
  // The ids shown before the update are compared with those after setContent to find an inserted
  // row, so this order must stay.
  const QSet<int64_t> before = shownRowIds();
  if (mode != kAddMode) m_model->updateEtcEditResult(row);
  else m_model->updateEtcDispDataByChildDlg(row);
  setContent();
  // An inserted row is the one selected, as in the media tab.
  selectRowInsertedSince(before);
}

void CMUnitCostSettingOtherViewController::updateOther() {
  m_model->resetAndCollectData(true);
  setContent();
  m_model->setIsChange(false);
}

void CMUnitCostSettingOtherViewController::importOther() {
  m_model->loadOther();
  setContent();
}

// The facade's findings come first, and names are looked at only when it has none. The first
// overlong name is the one reported.
bool CMUnitCostSettingOtherViewController::isErrorOther(int* row, QString* message) {
  IUnitCostFacade::Cells cells;
  bool outsideLimits = true;
  if (!m_facade.AnalyzeEtcErrData(&cells, &outsideLimits)) {
    const int limit = cells.empty() ? 0 : m_facade.GetOtherTabIndexToLimitIndex(cells.front().second);
    return AnswerError(cells, outsideLimits, limit, row, message);
  }
  // The core checks no names: a stored file (imported or edited by hand) can bring a name the
  // sheet would refuse.
  for (const CMUnitCostSettingOtherModel& shown : m_rows) {
    // Counts UTF-8 bytes, not characters: 42 characters of three bytes make 126 and pass, 43 make
    // 129 and are reported.
    if (shown.item().toUtf8().size() <= kMaximumNameBytes) continue;
    // The cell is built by hand in the facade's form, list id and column number. The name is
    // column 1 in the numbering where the cost is 2.
    return AnswerError({{static_cast<int32_t>(shown.listId()), 1}}, true, kOtherNameLimitIndex, row, message);
  }
  return false;
}

bool CMUnitCostSettingOtherViewController::isWarningOther(QString* message) {
  // The check also cuts the surplus digits of the merged rows' prices.
  if (m_facade.AnalyzeEtcWrnData(nullptr)) return false;
  return AnswerWarning(message);
}
