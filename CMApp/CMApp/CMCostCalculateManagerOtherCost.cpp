// The other-cost tab's side of the facade: its rows as window objects, the add and edit sheets'
// results and the in-place edits applied to the manager's merged list, and the copy of unit
// costs between printers.
#include <algorithm>
#include <string>

#include "CLogManager.h"
#include "CMCostCalculateManager.h"
#include "CTypeUtils.h"
#include "ConfigManager.h"
#include "QtText.h"

namespace {

// Gives a std::string copy of the resource text, which the callers compare with or assign to
// record fields.
std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

// The line comes from the caller, because __LINE__ written in here would give the same number for
// every message.
void LogInvalid(unsigned line, const std::string& message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, 8, 'e', "", "", message.c_str());
}

}  // namespace

void CMCostCalculateManager::collectOtherCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  std::vector<CString> ids;
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  m_manager->CollectOtherCostSettingDataList(ids);
}

QList<CMUnitCostSettingOtherModel> CMCostCalculateManager::getOtherCostSettingDataList() const {
  // Fetched once before the loop, since each row is compared with the same text.
  const std::string no = Text("IDS_CM047");
  QList<CMUnitCostSettingOtherModel> models;
  for (const tagETC_COSTSETTING_FOR_DISP_t& row : m_manager->GetEtcDispData()) {
    CMUnitCostSettingOtherModel model;
    model.setListId(static_cast<uint32_t>(row.listId));
    model.setItem(ToQString(m_manager->ChooseEtcName(row.names)));
    model.setUnitCost(ToQString(m_manager->GetDispEtcPriceString(row.price)));
    model.setBlank(ToQString(row.blank));
    // The add-up text is turned into a number: empty is 0, the IDS_CM047 text is 2, and any other
    // text is 1. createEtcCostSettingDataFormOtherModel maps the numbers back, so the two must be
    // changed together.
    model.setRecordType(row.addUp.IsEmpty() ? 0 : row.addUp.str() == no ? 2 : 1);
    model.setEditedName(row.editedName);
    model.setEditedPrice(row.editedPrice);
    model.setEditedAddUp(row.editedAddUp);
    model.setAdd(row.add);
    model.setDeleteData(row.deleteData);
    models.append(model);
  }
  return models;
}

// The reverse of getOtherCostSettingDataList for one row. With a null argument it logs and leaves
// the row untouched, so callers start from an empty row.
void CMCostCalculateManager::createEtcCostSettingDataFormOtherModel(const CMUnitCostSettingOtherModel* model,
                                                                    tagETC_COSTSETTING_FOR_DISP_t* row) const {
  if (!model || !row) {
    LogInvalid(__LINE__, "invalid parameter.");
    return;
  }
  row->listId = static_cast<int32_t>(model->listId());
  row->blank = ToCString(model->blank());
  // Prices pass through CalcSaveCost here and in updateEtcDispDataByEdit, so that the text
  // comparison in updateEtcDispDataByChildDlg sees both sides in the same form.
  row->price = CCostCalculateManager::CalcSaveCost(ToCString(model->unitCost()));
  m_manager->InsertEtcName(&row->names, ToCString(model->item()));
  switch (model->recordType()) {
    case 0: row->addUp = ""; break;
    case 1: row->addUp = Text("IDS_CM046").c_str(); break;
    case 2: row->addUp = Text("IDS_CM047").c_str(); break;
    default:
      // An unknown type is logged and treated as 0; the fields after the switch are still filled.
      row->addUp = "";
      LogInvalid(__LINE__, "receive illegal recordType. recordType=" + std::to_string(model->recordType()));
  }
  row->editedName = model->editedName();
  row->editedPrice = model->editedPrice();
  row->editedAddUp = model->editedAddUp();
  row->add = model->add();
  row->deleteData = model->deleteData();
}

// Merges a sheet's result into the list by item name. A row with the same chosen name takes over
// the price and add-up text; if there is none, a new row is appended.
void CMCostCalculateManager::updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel* model) {
  if (!model) {
    LogInvalid(__LINE__, "invalid parameter.");
    return;
  }
  tagETC_COSTSETTING_FOR_DISP_t added{};
  createEtcCostSettingDataFormOtherModel(model, &added);
  auto& rows = m_manager->GetEtcDispData();
  const CString name = m_manager->ChooseEtcName(added.names);
  for (tagETC_COSTSETTING_FOR_DISP_t& row : rows) {
    if (m_manager->ChooseEtcName(row.names).str() != name.str()) continue;
    // The mark is set only on a real difference and is not cleared when the texts agree, so an
    // earlier edit stays marked.
    if (row.price.str() != added.price.str()) {
      row.price = added.price;
      row.editedPrice = true;
    }
    if (row.addUp.str() != added.addUp.str()) {
      row.addUp = added.addUp;
      row.editedAddUp = true;
    }
    // The first row with the name takes the result, and nothing is appended.
    return;
  }
  tagETC_COSTSETTING_FOR_DISP_t row{};
  // The new number is the last row's plus one: after rows 0, 1 and 4 it is 5, and in an empty list
  // 0. This relies on the last row having the highest number. If the last row is deleted first,
  // its number is used again.
  row.listId = rows.empty() ? 0 : rows.back().listId + 1;
  row.blank = added.blank;
  row.names = added.names;
  row.price = added.price;
  row.addUp = added.addUp;
  // The fields are copied one by one, so the edited marks and the delete mark of the sheet's model
  // do not reach the new row; it is marked only as added.
  row.add = true;
  rows.push_back(row);
}

// Applies the edit sheet to the row with the model's list number. If Ink in row 1 is renamed to
// Glue, row 1 is removed, and then an existing Glue row takes the price, or a new Glue row is
// appended at the end.
void CMCostCalculateManager::updateEtcEditResult(const CMUnitCostSettingOtherModel* model) {
  if (!model) {
    LogInvalid(__LINE__, "invalid parameter.");
    return;
  }
  tagETC_COSTSETTING_FOR_DISP_t edited{};
  createEtcCostSettingDataFormOtherModel(model, &edited);
  const auto& rows = m_manager->GetEtcDispData();
  auto it = std::find_if(rows.begin(), rows.end(),
                         [&](const tagETC_COSTSETTING_FOR_DISP_t& row) { return row.listId == edited.listId; });
  // Without a row of that number the call ends here, so an edit cannot turn into an addition.
  if (it == rows.end()) return;
  // A new name is another item: the old row goes and the new name is merged or appended.
  if (m_manager->ChooseEtcName(it->names).str() != m_manager->ChooseEtcName(edited.names).str()) deleteEtcDispData(edited.listId);
  // The deletion above erases from the same vector and invalidates the iterator, which is why it
  // is not used after that point. The model is converted again inside this call.
  updateEtcDispDataByChildDlg(model);
}

// Column 2 is the price and column 3 the add-up text; another column is logged, but only once a
// row with the number is found. Unlike the merge by name, this marks the cell as edited even when
// the text is the same as before.
void CMCostCalculateManager::updateEtcDispDataByEdit(int listId, int column, CString text) {
  for (tagETC_COSTSETTING_FOR_DISP_t& row : m_manager->GetEtcDispData()) {
    if (row.listId != listId) continue;
    if (column == 3) {
      row.addUp = text;
      row.editedAddUp = true;
    } else if (column == 2) {
      row.price = CCostCalculateManager::CalcSaveCost(text);
      row.editedPrice = true;
    } else {
      LogInvalid(__LINE__, "illegal selSub received. [" + std::to_string(column) + "]");
    }
  }
}

// Removes the first row with the number and does nothing if there is none. References and
// iterators into the rows from the removed one onward are no longer valid afterwards.
void CMCostCalculateManager::deleteEtcDispData(int listId) {
  auto& rows = m_manager->GetEtcDispData();
  auto it = std::find_if(rows.begin(), rows.end(),
                         [&](const tagETC_COSTSETTING_FOR_DISP_t& row) { return row.listId == listId; });
  if (it != rows.end()) rows.erase(it);
}

// Looks the item's name up in the manager's stored settings, not in the rows being edited. On a
// match it also writes the stored list number into the model; otherwise the model stays as it was.
bool CMCostCalculateManager::isOtherCost(CMUnitCostSettingOtherModel* model) const {
  if (!model) return false;
  const auto& records = m_manager->OtherCostSettings();
  const CString item = ToCString(model->item());
  for (int key = 0, n = records.GetCount(); key < n; ++key) {
    CCostCalculateManager::COtherCostSettingData record;
    // Records with editType 3 count as absent, so a name held only by such a record gives false.
    if (!records.Lookup(key, record) || record.editType == 3) continue;
    // The slot the tab's rows are named from, so that a match is the item the tab shows.
    if (m_manager->ChooseEtcName(record.names).str() != item.str()) continue;
    model->setListId(static_cast<uint32_t>(record.listID));
    return true;
  }
  return false;
}

// The target ids are converted in their given order, and the three switches go to the manager
// unchanged.
void CMCostCalculateManager::copyCostDataFromPrinter(const QString& source, const QStringList& targets, bool ink,
                                                     bool paper, bool other) {
  std::vector<CString> ids;
  for (const QString& target : targets) ids.push_back(ToCString(target));
  m_manager->CopyCopyCostData(ToCString(source), ids, ink, paper, other);
}
