/*
 * Carries user actions on the other-cost tab to the view model and asks the facade for error and
 * warning checks. Table rows arrive in arranged order and are mapped to content rows first; edits
 * then go by list id. After the view model has changed, Refill tells the widget to show it again.
 * A single flag keeps a second sheet from opening while one is up.
 */
#include "CMUnitCostSettingOtherViewController.h"

#include <string>
#include <utility>
#include <vector>

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IOtherCostFacade.h"

namespace {

// Passed to updateEtcDispDataByEdit to tell which column's value the text is.
enum EditType { kUnitCostEdit = 2, kAddUpEdit = 3 };
// Goes to GetLimitedDatas like the indexes from GetOtherTabIndexToLimitIndex, so it has to follow
// the facade's numbering.
constexpr int kOtherNameLimitIndex = 6;
constexpr int kMaximumNameBytes = 128;
constexpr int64_t kWarnedDecimalPlace = 4;

}  // namespace

CMUnitCostSettingOtherViewController::CMUnitCostSettingOtherViewController(IOtherCostFacade& facade,
                                                                           CMUnitCostSettingOtherViewModel& model)
    : m_facade(facade), m_model(model) {}

// The two functions must be inverses of each other: one finds the row to change, the other the row
// to select.
void CMUnitCostSettingOtherViewController::setArrangement(std::function<int(int)> toContent,
                                                          std::function<int(int)> toArranged) {
  m_toContent = std::move(toContent);
  m_toArranged = std::move(toArranged);
}

void CMUnitCostSettingOtherViewController::Refill() {
  // The callback is optional, so the logic also runs before a widget has set it.
  if (m_refilled) m_refilled();
}

// Gives -1 for a negative row or a mapping outside the content; with 3 rows, a mapped 5 becomes
// -1. Callers must test for this before they index.
int CMUnitCostSettingOtherViewController::ContentRow(int row) const {
  const int content = row < 0 ? -1 : m_toContent ? m_toContent(row) : row;
  return content >= 0 && content < m_model.content().size() ? content : -1;
}

// Searches by list id because the facade reports errors by id and not by position. -1 means no
// such row, or none in the arrangement.
int CMUnitCostSettingOtherViewController::ArrangedRowOfListId(uint64_t listId) const {
  const auto& rows = m_model.content();
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].listId() == listId) return m_toArranged ? m_toArranged(i) : i;
  return -1;
}

void CMUnitCostSettingOtherViewController::addUnitCost() {
  // The new row is only handed to the sheet; nothing is added unless the sheet ends with code 1.
  showOtherAddWindow(CMUnitCostSettingOtherViewModel::createOtherModel(), 0);
}

void CMUnitCostSettingOtherViewController::editUnitCost(const QList<int>& selectedRows) {
  if (selectedRows.isEmpty()) return;
  const int selected = ContentRow(selectedRows.first());
  if (selected < 0) return;
  const QString item = m_model.content().at(selected).item();
  const CMUnitCostSettingOtherModel* match = nullptr;
  int matches = 0;
  for (const CMUnitCostSettingOtherModel& row : m_model.content())
    if (row.item() == item && ++matches == 1) match = &row;
  // Adding merges same-named items, so a name found twice (or not at all) is a state the sheet
  // could not write back unambiguously.
  if (matches != 1) return;
  showOtherAddWindow(*match, 1);
}

// Rows that map to no content are skipped, and the widget is refilled once after the last removal.
void CMUnitCostSettingOtherViewController::deleteUnitCost(const QList<int>& selectedRows) {
  // The rows are read again after each removal: take the rows first.
  QList<CMUnitCostSettingOtherModel> doomed;
  for (int row : selectedRows)
    if (const int content = ContentRow(row); content >= 0) doomed.append(m_model.content().at(content));
  for (const CMUnitCostSettingOtherModel& row : doomed) m_model.removeOtherCost(row);
  m_model.setIsChange(true);
  Refill();
}

// The row is turned into its list id, the edit stored, and the rows read again before Refill, so
// the table shows the reloaded state. A null text is stored as an empty one.
bool CMUnitCostSettingOtherViewController::textShouldEndEditing(int row, const QString& text) {
  if (const int content = ContentRow(row); content >= 0)
    m_model.updateEtcDispDataByEdit(m_model.content().at(content).listId(), kUnitCostEdit,
                                    text.isNull() ? QStringLiteral("") : text);
  m_model.setIsChange(true);
  m_model.loadOther();
  Refill();
  return true;
}

// Follows the same order as textShouldEndEditing, but passes the chosen title as the value.
void CMUnitCostSettingOtherViewController::changeAddUp(int row, const QString& title) {
  if (const int content = ContentRow(row); content >= 0)
    m_model.updateEtcDispDataByEdit(m_model.content().at(content).listId(), kAddUpEdit, title);
  m_model.setIsChange(true);
  m_model.loadOther();
  Refill();
}

void CMUnitCostSettingOtherViewController::showOtherAddWindow(const CMUnitCostSettingOtherModel& row, int mode) {
  if (m_sheetOpen || !m_openSheet) return;
  // Set before the opener runs: if the opener ended the sheet at once through sheetDidEnd, setting
  // it afterwards would leave the tab blocked.
  m_sheetOpen = true;
  // When editing, the row refers into the view model's content, so an opener that keeps it beyond
  // this call needs a copy.
  m_openSheet(row, mode);
}

// Only code 1 applies the row; any other code just closes the sheet.
void CMUnitCostSettingOtherViewController::sheetDidEnd(int returnCode, const CMUnitCostSettingOtherModel& row,
                                                       int mode) {
  if (returnCode == 1) {
    updateOtherModel(row, mode);
    m_model.setIsChange(true);
  }
  // Cleared last and for every code, so a sheet requested from within the refill callback is still
  // refused.
  m_sheetOpen = false;
}

void CMUnitCostSettingOtherViewController::updateOtherModel(const CMUnitCostSettingOtherModel& row, int mode) {
  // Mode 0 takes the add path, any other mode the edit path.
  if (mode != 0) m_model.updateEtcEditResult(row);
  else m_model.updateEtcDispDataByChildDlg(row);
  Refill();
}

void CMUnitCostSettingOtherViewController::updateOther() {
  // Collects the data anew instead of only reading the rows again, as importOther does.
  m_model.resetAndCollectData(true);
  Refill();
}

void CMUnitCostSettingOtherViewController::importOther() {
  m_model.loadOther();
  Refill();
}

QString CMUnitCostSettingOtherViewController::LimitMessage(int limitIndex) const {
  QString item, minimum, maximum;
  m_facade.GetLimitedDatas(limitIndex, &item, &minimum, &maximum);
  // The values are passed as item, minimum, maximum, so the placeholders of the localized text
  // must suit that order.
  return QString::fromStdString(FormatOrLog(CMLocalizedString(CMUnitCostSettingOtherLimitKey).toStdString(),
                                            {item.toStdString(), minimum.toStdString(), maximum.toStdString()},
                                            CMUnitCostSettingOtherLimitKey));
}

// A true result from AnalyzeEtcErrData means the core found no error; only then are the names
// checked. The first problem found is the one reported.
bool CMUnitCostSettingOtherViewController::isErrorOther(int* row, QString* alertMessage) const {
  std::vector<std::pair<int, int>> errors;
  bool ok = true;
  if (m_facade.AnalyzeEtcErrData(&errors, &ok)) {
    // The core checks no names: a stored file (imported or edited by hand) can bring a name the
    // sheet would refuse.
    const auto& rows = m_model.content();
    for (int i = 0; i < rows.size(); ++i) {
      // The limit counts UTF-8 bytes, not characters: at three bytes each, 42 characters take 126
      // and pass, while 43 take 129 and are reported.
      if (rows[i].item().toUtf8().size() <= kMaximumNameBytes) continue;
      if (row) *row = m_toArranged ? m_toArranged(i) : i;
      if (alertMessage) *alertMessage = LimitMessage(kOtherNameLimitIndex);
      return true;
    }
    return false;
  }
  int limitIndex = 0;
  if (!errors.empty()) {
    // The first error's pair holds the list id and the tab index. *row stays untouched when the id
    // has no arranged row, so the caller should preset it.
    if (const int arranged = ArrangedRowOfListId(static_cast<uint64_t>(errors.front().first)); row && arranged >= 0)
      *row = arranged;
    limitIndex = m_facade.GetOtherTabIndexToLimitIndex(errors.front().second);
  }
  // With ok false the message says that a necessary entry is missing; otherwise it names the
  // limits for limitIndex, which stays 0 when the error list is empty.
  if (alertMessage)
    *alertMessage = ok ? LimitMessage(limitIndex) : CMLocalizedString(CMUnitCostSettingOtherNecessaryKey);
  return true;
}

bool CMUnitCostSettingOtherViewController::isWarningOther(QString* alertMessage) {
  std::vector<std::pair<int, int>> warnings;
  // As with the error check, true means nothing was found, and *alertMessage is then left as it
  // was.
  if (m_facade.AnalyzeEtcWrnData(&warnings)) return false;
  if (alertMessage)
    *alertMessage = QString::fromStdString(FormatOrLog(CMLocalizedString(CMUnitCostSettingOtherDecimalKey).toStdString(),
                                                       {kWarnedDecimalPlace}, CMUnitCostSettingOtherDecimalKey));
  return true;
}
