// The media tab's side of the facade: the manager collects the paper rows and the add sheet's
// name lists; here they become value objects, and the tab's cell edits and the sheets' rows
// go back into the manager's merged paper rows.
#include "CMCostCalculateManager.h"

#include "CLogManager.h"
#include "CMPaperSize.h"
#include "CMPaperType.h"
#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "CTypeUtils.h"
#include "ConfigManager.h"
#include "ManagerSettings.h"
#include "QtText.h"

namespace {

using PaperRow = tagPAPER_COSTSETTING_FOR_DISP_t;


// The code is a parameter because the callers use two: 8 for refused arguments and conversions, 10
// for a row that is not found.
void LogFacade(unsigned line, int code, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, 'e', "", "", message);
}

}  // namespace

// The manager collects by printer id, so the ids are drawn from the window's printers first.
// collectPaperNameDataListWithPrinters needs the fuller printer records instead.
void CMCostCalculateManager::collectPaperCostSettingDataListWithPrinters(const QList<CMPrinter>& printers) {
  std::vector<CString> ids;
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, &ids);
  m_manager->CollectPaperCostSettingDataList(ids);
}

bool CMCostCalculateManager::collectPaperCostSettingDataHeader() { return m_manager->CollectPaperCostSettingDataHeader(); }

bool CMCostCalculateManager::collectPaperNameDataListWithPrinters(const QList<CMPrinter>& printers) {
  CTypeUtils::PrinterList list;
  CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterList(&printers, &list);
  return m_manager->CollectPaperNameDataList(list);
}

// The objects are built from the rows at the time of the call. A change to one reaches the manager
// only through the update methods below.
QList<CMPaperUnitPrice> CMCostCalculateManager::fetchPaperCostSettingDataList() const {
  QList<CMPaperUnitPrice> prices;
  for (const PaperRow& row : m_manager->PaperDispRows()) prices.append(CTypeUtils::PaperUnitPriceFromPaperCostSettingData(row));
  return prices;
}

QList<CMPaperType> CMCostCalculateManager::fetchPaperTypes() const {
  QList<CMPaperType> types;
  // A type without a name is left out of the list.
  for (const auto& [id, name] : m_manager->PaperTypeNames())
    if (!name.IsEmpty()) types.append(CMPaperType(QString::fromStdString(id), ToQString(name)));
  return types;
}

QList<CMPaperSize> CMCostCalculateManager::fetchRollPapers() const { return arrayFromPaperSizeList(m_manager->RollPaperSizes()); }
QList<CMPaperSize> CMCostCalculateManager::fetchCutPapers() const { return arrayFromPaperSizeList(m_manager->CutPaperSizes()); }
QList<CMPaperSize> CMCostCalculateManager::fetchRollPapersOnFile() const {
  return arrayFromPaperSizeList(m_manager->RollPaperSizesOnFile());
}
QList<CMPaperSize> CMCostCalculateManager::fetchCutPapersOnFile() const {
  return arrayFromPaperSizeList(m_manager->CutPaperSizesOnFile());
}

// Shared by the four size lists. The map key is dropped: the identifier is the first part of the
// entry and the name the second, in the order of the list.
QList<CMPaperSize> CMCostCalculateManager::arrayFromPaperSizeList(const CCostCalculateManager::PaperSizeList& list) {
  QList<CMPaperSize> sizes;
  for (const auto& [key, entry] : list)
    sizes.append(CMPaperSize::paperSizeWithIdentifier(ToQString(entry.first), ToQString(entry.second)));
  return sizes;
}

// Turns the sheet's entries into the texts a row holds. Width and length are converted from the
// configured units, each with its own setting, the price goes through CalcSaveCost, and the count
// is taken as entered.
bool CMCostCalculateManager::getPaperSaveString(const CMPaperUnitPrice* model, CString* paperName,
                                                CString* paperSizeName, CString* width, CString* height,
                                                CString* paperNeedNum, CString* price, CString* mediaTypeId,
                                                CString* mediaSizeId) const {
  // Everything is checked before the first write, so a false result leaves all the outputs
  // unchanged.
  if (!model || !paperName || !paperSizeName || !width || !height || !paperNeedNum || !price || !mediaTypeId ||
      !mediaSizeId) {
    LogFacade(__LINE__, 8, "invalid parameter.");
    return false;
  }
  *paperName = ToCString(model->paperType().name());
  *mediaTypeId = ToCString(model->paperType().identifier());
  *paperSizeName = ToCString(model->paperSize().name());
  *mediaSizeId = ToCString(model->paperSize().identifier());
  *width = CCostCalculateManager::CalcSaveLength(ToCString(model->width()), ConfiguredUnit(PAPER_UNIT_WIDTH));
  *height = CCostCalculateManager::CalcSaveLength(ToCString(model->length()), ConfiguredUnit(PAPER_UNIT_LENGTH));
  *paperNeedNum = ToCString(model->countPerUnit());
  *price = CCostCalculateManager::CalcSaveCost(ToCString(model->priceValue()));
  return true;
}

// Applies one edited cell: type 2 is the width, 3 the length, 4 the count and 5 the price. A list
// number that no row has changes nothing.
void CMCostCalculateManager::UpdatePaperDispDataByEdit(int listId, int type, const CString& editRslt) {
  // Because other types are turned away here, the default branch of the switch below stands for 5
  // alone.
  if (type < 2 || type > 5) {
    CString message;
    message.Format("illegal selSub received. [%d]", type);
    LogFacade(__LINE__, 8, message);
    return;
  }
  // Tells whether the text is the placeholder for no setting. Only the price branch uses it.
  const bool unset = editRslt.str() == CConfigManager::GetResourceString("ID_NONE_SETTING_STR").str();
  for (PaperRow& row : m_manager->PaperDispRows()) {
    if (row.listID != listId) continue;
    switch (type) {
      case 2:
        // The text is normalised before the conversion, as the length is below, since it comes
        // straight from the cell.
        row.width = CCostCalculateManager::CalcSaveLength(normalizeDecimalString(editRslt, 2),
                                                          ConfiguredUnit(PAPER_UNIT_WIDTH));
        // Marked without comparing old and new values, unlike the merge in
        // UpdatePaperDispDataByChildDlg.
        row.editedWidth = true;
        break;
      case 3:
        row.length = CCostCalculateManager::CalcSaveLength(normalizeDecimalString(editRslt, 3),
                                                           ConfiguredUnit(PAPER_UNIT_LENGTH));
        row.editedLength = true;
        break;
      case 4:
        row.countPerUnit = editRslt;
        row.editedCount = true;
        break;
      default:
        // The placeholder is not a price. Leaving the switch here keeps the old price and sets
        // neither mark.
        if (unset) break;
        row.price = CCostCalculateManager::CalcSaveCost(editRslt);
        row.editedPrice = true;
        row.fix = true;
        break;
    }
  }
}

// Builds a new row from the add sheet and merges it, so adding a paper already in the list updates
// that row instead of making a second one.
void CMCostCalculateManager::UpdatePaperAddResult(const CMPaperUnitPrice* model) {
  PaperRow row;
  CString paperName;
  // The texts are written straight into the row, since it is dropped when this fails. A null model
  // is also caught here, so the lines below can use the model.
  if (!getPaperSaveString(model, &paperName, &row.paperSizeName, &row.width, &row.length, &row.countPerUnit, &row.price,
                          &row.paperTypeID, &row.paperSizeID)) {
    LogFacade(__LINE__, 8, "getPaperSaveString failed.");
    return;
  }
  // An other media is named by its identifier; the row keeps no type name for it.
  if (!model->paperType().isOther()) row.paperTypeName = paperName;
  // Set before the merge, which copies the mark to a listed row only when its price is marked as
  // edited.
  row.fix = true;
  UpdatePaperDispDataByChildDlg(row);
}

// Applies the edit sheet to an existing row. The model is checked first because its id is read
// before getPaperSaveString could refuse it.
void CMCostCalculateManager::UpdatePaperEditResult(const CMPaperUnitPrice* model) {
  if (!model) {
    LogFacade(__LINE__, 8, "invalid parameter.");
    return;
  }
  const int listId = static_cast<int>(model->id());
  CString paperName, paperSizeName, width, length, count, price, mediaTypeId, mediaSizeId;
  // The conversion comes before the row is taken out of the list, so a failure leaves the list as
  // it was. The texts go to local variables because the row is filled from the list afterwards,
  // which would overwrite them.
  if (!getPaperSaveString(model, &paperName, &paperSizeName, &width, &length, &count, &price, &mediaTypeId,
                          &mediaSizeId)) {
    LogFacade(__LINE__, 8, "getPaperSaveString failed.");
    return;
  }
  PaperRow row;
  // Starts from the listed row, so that fields the sheet does not set keep their values through
  // the edit.
  if (!m_manager->GetPaperDispData(listId, &row)) {
    CString message;
    message.Format("Not Found dispData. listId [%d].", listId);
    LogFacade(__LINE__, 10, message);
    return;
  }
  // Taken out and merged back: a row whose paper is now another one comes back as an added row
  // at the end, and the printers' old paper is deleted when the merged rows are applied.
  m_manager->DeletePaperDispData(listId);
  row.paperSizeID = mediaSizeId;
  if (!model->paperType().isOther()) row.paperTypeName = paperName;
  row.paperSizeName = paperSizeName;
  row.width = width;
  row.length = length;
  row.countPerUnit = count;
  row.price = price;
  row.fix = true;
  UpdatePaperDispDataByChildDlg(row);
}

// The type id and size id together identify a paper; the names are not compared. A match takes
// over the cells that differ, otherwise the row is appended.
void CMCostCalculateManager::UpdatePaperDispDataByChildDlg(const tagPAPER_COSTSETTING_FOR_DISP_t& row) {
  std::vector<PaperRow>& rows = m_manager->PaperDispRows();
  for (PaperRow& listed : rows) {
    if (listed.paperTypeID.str() != row.paperTypeID.str() || listed.paperSizeID.str() != row.paperSizeID.str()) continue;
    // Pairs each text with its edited mark so that one loop handles all four cells. A further cell
    // needs only another pair here.
    const struct {
      CString PaperRow::*text;
      bool PaperRow::*edited;
    } cells[] = {{&PaperRow::width, &PaperRow::editedWidth},
                 {&PaperRow::length, &PaperRow::editedLength},
                 {&PaperRow::countPerUnit, &PaperRow::editedCount},
                 {&PaperRow::price, &PaperRow::editedPrice}};
    for (const auto& cell : cells) {
      // Equal texts leave the mark alone. If the listed row has width 610 and no price, and the
      // new one has width 610 and price 12, only the price is copied and marked.
      if ((listed.*cell.text).str() == (row.*cell.text).str()) continue;
      listed.*cell.text = row.*cell.text;
      listed.*cell.edited = true;
    }
    // A price given to a row that had none is a price: without the mark the save would pass the
    // row by and drop the price.
    if (listed.editedPrice && row.fix) listed.fix = true;
    return;
  }
  PaperRow added = row;
  // One more than the last row's number, or 0 in an empty list: after rows 0, 2 and 3 it is 4. The
  // number that came with the row is replaced.
  added.listID = rows.empty() ? 0 : rows.back().listID + 1;
  added.add = true;
  // Cleared because a row taken out for an edit brings its old marks along.
  added.deleteData = false;
  rows.push_back(added);
}
