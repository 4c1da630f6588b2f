// The other-cost family of the unit-cost window: the printers' items collected into one merged
// list, its checks before a save, the commit of each printer's changed items with default names
// for the languages left unnamed, and the copy of unit costs between printers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"

namespace {

std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

void LogPrinter(unsigned line, int code, const char* printerId, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, 'e', "", printerId, message);
}

void LogPlain(unsigned line, int code, char level, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, "", "", message);
}

// Decides which rows a commit sends to the core; a new kind of edit has to be added here or its
// rows are skipped.
bool AnyEdit(const tagETC_COSTSETTING_FOR_DISP_t& row) {
  return row.editedName || row.editedPrice || row.editedAddUp || row.add || row.deleteData;
}


}  // namespace

// ---- collecting and merging ---------------------------------------------------------------------

void CCostCalculateManager::CollectOtherCostSettingDataList(const std::vector<CString>& printerIds) {
  // The order matters: the merge reads the per-printer rows from the model and appends to
  // m_etcDispRows, so both must be emptied first and the model filled before the merge.
  ClearEtcAllSettingData();
  CollectEtcCostSettingDataEveryPrinter(printerIds);
  CreateEtcSettingDataForDisp();
}

void CCostCalculateManager::ClearEtcAllSettingData() {
  model.DeleteOtherCosts();
  m_etcDispRows.clear();
}

void CCostCalculateManager::CollectEtcCostSettingDataEveryPrinter(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds) {
    std::vector<COtherCostSettingData> items;
    // The result is not checked, so a printer whose items cannot be read is stored with an empty
    // row list.
    GetOtherCostSettingData(id, &items);
    std::vector<tagETC_COSTSETTING_FOR_DISP_t> rows;
    rows.reserve(items.size());
    for (const COtherCostSettingData& item : items) {
      tagETC_COSTSETTING_FOR_DISP_t row{};
      // At this stage the id is the item's position in its own printer's cost list, so ids repeat
      // between printers. The merge gives its rows new ones.
      row.listId = item.listID;
      row.blank = item.blank;
      row.names = item.names;
      row.price = item.unitCost;
      row.addUp = item.recordType;
      rows.push_back(row);
    }
    if (!model.setEtcCostDisplayData(id.c_str(), &rows))
      LogPrinter(__LINE__, 10, id.c_str(), "setEtcCostDisplayData() failed.");
  }
}

// Appends the printer's other costs to items without clearing it first. False is returned only for
// a null list or a core that is not ready; a failed cost read is logged and still returns true.
bool CCostCalculateManager::GetOtherCostSettingData(CString printerId, std::vector<COtherCostSettingData>* items) {
  if (!items) {
    LogPlain(__LINE__, 8, 'e', "pOtherCostDataList is NULL");
    return false;
  }
  if (!m_costCalcLibWrapper.IsInitialized()) {
    LogPlain(__LINE__, 10, 'e', "m_costCalcLibWrapper is not Initialized.");
    return false;
  }
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF)(printerId, &cost, &inks, &papers, &others) < 0)
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 4, 'i', "", printerId,
                                         "Cost do not collected. Possibly Caps is 0 count.");
  SetOtherCostExHideNumber(printerId, cost.hiddenNumber, false);
  const std::string yes = Text("IDS_CM046"), no = Text("IDS_CM047");
  for (int i = 0; cost.etcs && i < others; ++i) {
    const tagPRINTER_ETC_t& etc = cost.etcs[i];
    COtherCostSettingData item;
    item.listID = i;
    item.names = etc.names;
    item.unitCost = std::to_string(etc.cost).c_str();
    // The core's "1" becomes the localized yes text and any other value the no text. The commit
    // turns it back by comparing with the same yes text, so both must use IDS_CM046.
    item.recordType = std::strcmp(etc.addUp, "1") == 0 ? yes.c_str() : no.c_str();
    items->push_back(item);
  }
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
  return true;
}

// Merges all printers' rows into one list keyed by the name in the current language. The first row
// found with a name supplies the names in the other languages too, and rows of one printer that
// share a name are merged as well.
void CCostCalculateManager::CreateEtcSettingDataForDisp() {
  int next = 0;
  for (const auto& [printerId, rows] : model.getEtcCostDisplayDataEveryPrinter()) {
    for (const tagETC_COSTSETTING_FOR_DISP_t& row : rows) {
      const CString name = ChooseEtcName(row.names);
      auto merged = std::find_if(m_etcDispRows.begin(), m_etcDispRows.end(),
                                 [&](const tagETC_COSTSETTING_FOR_DISP_t& m) { return ChooseEtcName(m.names).str() == name.str(); });
      if (merged == m_etcDispRows.end()) {
        tagETC_COSTSETTING_FOR_DISP_t copy = row;
        // Ids run from 0 over the merged list and are the ones that the error and warning reports
        // carry.
        copy.listId = next++;
        copy.editedName = copy.editedPrice = copy.editedAddUp = copy.add = copy.deleteData = false;
        m_etcDispRows.push_back(copy);
        continue;
      }
      // An empty text in a merged row says that the printers differ.
      if (merged->price.str() != row.price.str()) merged->price = "";
      if (merged->addUp.str() != row.addUp.str()) merged->addUp = "";
    }
  }
}

// ---- checks before a save -----------------------------------------------------------------------

bool CCostCalculateManager::AnalyzeEtcErrData(std::vector<std::pair<int, int>>* errors, bool* ok) const {
  if (!errors || !ok) {
    LogPlain(__LINE__, 8, 'e', "invalid parameter..");
    return true;
  }
  *ok = true;
  bool passed = true;
  for (const tagETC_COSTSETTING_FOR_DISP_t& row : m_etcDispRows) {
    // An empty price alone is no error, as the merge leaves one where printers differ. Only a
    // price that was edited to empty is, and it ends the check at once with ok set to false.
    if (row.price.IsEmpty() && row.editedPrice) {
      errors->emplace_back(row.listId, 2);
      *ok = false;
      return false;
    }
    const CString shown = WithPoint(GetDispEtcPriceString(row.price));
    // A price outside the limit is reported without stopping, so one call can list several such
    // rows; ok stays true for these.
    if (!shown.IsEmpty() && !CheckCostDataLimit(shown, LIMIT_OTHER_PRICE)) {
      errors->emplace_back(row.listId, 2);
      passed = false;
    }
  }
  return passed;
}

// The rows hold stored prices, which have no fraction: this reports only a price that reached a
// row in some other form.
bool CCostCalculateManager::AnalyzeEtcWrnData(std::vector<std::pair<int, int>>* warnings) {
  // Besides reporting, this changes the rows: a price with too many decimals is replaced by its
  // limited form, even when warnings is null. The result is false if any row was changed.
  bool passed = true;
  for (tagETC_COSTSETTING_FOR_DISP_t& row : m_etcDispRows) {
    // The check and the cut work on the text from WithPoint, and the limited value goes through
    // WithMark before it is stored back.
    const CString price = WithPoint(row.price);
    int allowed = 0;
    if (CheckDecimalLimit(price, LIMIT_OTHER_PRICE, &allowed)) continue;
    if (warnings) warnings->emplace_back(row.listId, 2);
    row.price = WithMark(GetDecimalLimitedValue(price, allowed));
    passed = false;
  }
  return passed;
}

// ---- commit -------------------------------------------------------------------------------------

void CCostCalculateManager::UpdateEtcSettingDataEveryPrinter() { model.UpdateEtcSettingDataEveryPrinter(m_etcDispRows); }

// Sends each printer's changed rows to the core one at a time. Nothing is rolled back or returned:
// a failure is logged and the work goes on with the next row or printer, so a commit can succeed
// in part.
void CCostCalculateManager::CommitEtcCostSetting(const std::vector<CString>& printerIds) {
  const std::string yes = Text("IDS_CM046"), defaultFormat = Text("IDS_CM095");
  for (const CString& id : printerIds) {
    std::vector<tagETC_COSTSETTING_FOR_DISP_t> rows;
    if (!model.getEtcCostDisplayData(id.c_str(), &rows)) {
      LogPrinter(__LINE__, 10, id.c_str(), "getEtcCostDisplayData() failed.");
      continue;
    }
    for (const tagETC_COSTSETTING_FOR_DISP_t& row : rows) {
      if (!AnyEdit(row)) continue;
      COtherCostSettingData item;
      item.listID = row.listId;
      item.blank = row.blank;
      item.names = row.names;
      item.unitCost = row.price;
      // Anything but the yes text, an empty one included, is sent as "2".
      item.recordType = !row.addUp.IsEmpty() && row.addUp.str() == yes ? "1" : "2";
      // Every changed row takes a number, named or not.
      const std::string defaultName =
          FormatOrLog(defaultFormat, {int64_t{GetOtherCostExHideNumber(id, 1)}}, "IDS_CM095");
      if (row.add) {
        // Only empty slots are filled, so the names that were entered stay and the remaining
        // languages share one default.
        FillDefaultNames(&item.names, defaultName);
        if (AddOtherCost(id, item) == -1) LogPlain(__LINE__, 10, 'e', "AddOtherCost() failed.");
      } else if (row.deleteData) {
        // The core knows the item by the name it has, not by a default name given here.
        if (DeleteOtherCost(id, item) == -1) LogPlain(__LINE__, 10, 'e', "DeleteOtherCost() failed.");
      } else {
        FillDefaultNames(&item.names, defaultName);
        if (EditOtherCost(id, item) == -1) LogPlain(__LINE__, 10, 'e', "EditOtherCost() failed.");
      }
    }
  }
}

void CCostCalculateManager::FillDefaultNames(tagMEDIA_NAMES_t* names, const std::string& name) {
  // A slot counts as unnamed when its first byte is zero. CopyToField gets the slot's size, which
  // bounds the copy for a long default name.
  for (auto& slot : names->names)
    if (slot[0] == '\0') CopyToField(slot, sizeof slot, name);
}

// The localized text for no setting becomes -9999. Otherwise leading digits are read and the rest
// ignored: "120" gives 120, "12.5" gives 12 and an empty text gives 0.
int64_t CCostCalculateManager::OtherCostValue(const CString& price) {
  if (price.str() == Text("ID_NONE_SETTING_STR")) return -9999;
  return std::strtoll(price.c_str(), nullptr, 10);
}

// Goes to the core, unlike the overload further down that takes a value and changes the model's
// cached costs. -1 also stands for a core that is not ready.
int CCostCalculateManager::AddOtherCost(CString printerId, COtherCostSettingData item) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  return static_cast<int>(CORE_FN(m_costCalcLibWrapper, AddEtcCostUnitIF)(printerId, &item.names,
                                                                          OtherCostValue(item.unitCost), item.recordType));
}

int CCostCalculateManager::EditOtherCost(CString printerId, COtherCostSettingData item) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  return static_cast<int>(CORE_FN(m_costCalcLibWrapper, EditEtcCostUnitIF)(
      printerId, &item.names, OtherCostValue(item.unitCost), item.recordType));
}

int CCostCalculateManager::DeleteOtherCost(CString printerId, COtherCostSettingData item) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // Only the name in the current language is passed, so item.names must still hold the name the
  // core has.
  return static_cast<int>(CORE_FN(m_costCalcLibWrapper, DeleteEtcCostUnitIF)(printerId, ChooseEtcName(item.names)));
}

// Returns the number held and then advances the counter. With 4 held and a step of 1 the caller
// gets 4 and the next call 5. An unknown printer starts at 0.
int CCostCalculateManager::GetOtherCostExHideNumber(CString printerId, int step) {
  int& number = m_otherCostNumbers[printerId.str()];
  const int held = number;
  number = held + step;
  return held;
}

// ---- the setting-data table, headers and the cache's other costs --------------------------------

void CCostCalculateManager::SetOtherCostSettingData(int id, CString blank, const tagMEDIA_NAMES_t& names,
                                                    CString price, bool priceFlag, CString addUp, bool addUpFlag,
                                                    CString printerId, const tagPRINTER_ETC_t* original,
                                                    int editType) {
  COtherCostSettingData item;
  item.listID = id;
  item.editType = editType;
  item.blank = blank;
  item.names = names;
  item.unitCost = price;
  item.recordType = addUp;
  item.editedPrice = priceFlag;
  item.editedAddUp = addUpFlag;
  // The original item is kept under its printer's id, and only when both the id and the item are
  // given.
  if (!printerId.IsEmpty() && original) item.originalItems[printerId.str()] = *original;
  std::lock_guard<CLockObject> lock(m_lock);
  m_otherCostSettings.SetAt(id, item);
}

void CCostCalculateManager::ModOtherCostSettingData(COtherCostSettingData item) {
  std::lock_guard<CLockObject> lock(m_lock);
  int key = item.listID;
  COtherCostSettingData held;
  // Replaces an entry only if its id is already in the table; an unknown id is ignored and not
  // added.
  if (m_otherCostSettings.Lookup(key, held)) m_otherCostSettings.SetAt(key, item);
}

void CCostCalculateManager::CollectOtherCostSettingDataHeader() {
  const CConfigManager* config = CConfigManager::getInstance();
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  // Column 0 has an empty title and stands for the blank field that precedes name, price and
  // allocation in each row.
  SetListHeader(0, 0, "", &m_otherCostHeaders, 0);
  SetListHeader(1, 150, Text("IDS_CM040").c_str(), &m_otherCostHeaders, 0);
  SetListHeader(2, 50, FormatOrLog(Text("IDS_CM042"), {currency}, "IDS_CM042").c_str(), &m_otherCostHeaders, 0);
  SetListHeader(3, 100, Text("IDS_CM043").c_str(), &m_otherCostHeaders, 0);
}

int CCostCalculateManager::AddOtherCost(CString printerId, const tagMEDIA_NAMES_t& names, int64_t value,
                                        CString addUp) {
  // Any result of the model other than 0 is reported as -1, the same failure value the core
  // overloads give.
  return model.AddOtherCost(printerId.c_str(), &names, value, addUp.c_str()) == 0 ? 0 : -1;
}

int CCostCalculateManager::DeleteOtherCost(CString printerId, CString name) {
  return model.DeleteOtherCost(printerId.c_str(), name.c_str()) == 0 ? 0 : -1;
}

void CCostCalculateManager::DeleteOtherCosts(const std::vector<CString>& printerIds) { model.DeleteOtherCosts(printerIds); }

// ---- copy between printers ----------------------------------------------------------------------

void CCostCalculateManager::CopyCopyCostData(CString sourceId, const std::vector<CString>& targetIds, bool ink, bool paper,
                                             bool other) {
  // With no targets or no ready core nothing is copied and the unpriced-paper records stay as they
  // are.
  if (targetIds.empty() || !m_costCalcLibWrapper.IsInitialized()) return;
  constexpr size_t kIdSize = 256;
  const size_t count = targetIds.size();
  // One block holds all the ids in slots of 256 bytes, and ids points into it: the third id starts
  // at byte 512. The core call takes an array of writable char pointers, which the CString list
  // cannot supply directly.
  char* texts = static_cast<char*>(std::calloc(count, kIdSize));
  char** ids = static_cast<char**>(std::calloc(count, sizeof(char*)));
  if (texts && ids) {
    size_t i = 0;
    for (const CString& id : targetIds) {
      ids[i] = texts + i * kIdSize;
      CopyToField(ids[i], kIdSize, id.str());  // longer ids are cut to fit
      ++i;
    }
    CORE_FN(m_costCalcLibWrapper, CopyUnitCostIF)(sourceId, ids, static_cast<int>(count), ink, paper, other);
  }
  // Both blocks are freed only after the core call, as ids leads into texts. If one allocation
  // failed, the call was skipped and free accepts the null pointer.
  std::free(ids);
  std::free(texts);
  if (!texts || !ids || !paper) return;
  // Reached only when papers were part of the copy. The targets' records of unpriced papers may no
  // longer hold then, so they are dropped from the list and its backup alike; a copy of inks or
  // other costs alone leaves them.
  for (const CString& id : targetIds) {
    DeleteNoCostPaperDataListByPrinterId(id);
    DeleteNoCostPaperDataListBackupByPrinterId(id);
  }
}
