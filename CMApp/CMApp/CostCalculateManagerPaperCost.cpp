// Paper unit costs of the unit-cost window: the printers' paper prices merged into the media
// tab's rows, their checks before a save, the commit of every printer's changed papers to the
// core, the name lists of the add sheet and the list of papers a tabulation found unpriced.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "CLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"
#include "ManagerSettings.h"

namespace {

using PaperRow = tagPAPER_COSTSETTING_FOR_DISP_t;
using PaperRecord = CCostCalculateManager::CPaperCostSettingData;

// The size id given to unpriced papers, which GetNoCostPaperDatas collects by media type alone.
constexpr const char* kGeneralPurposeSize = "general-purpose";
constexpr const char* kCutPaperKind = "CutPaper";
constexpr const char* kRollPaperKind = "RollPaper";
// Both the size of a text field in the core's records and the distance between names in its
// size-name lists.
constexpr size_t kCoreTextSize = 256;

// The line is a parameter because __LINE__ in here would give this helper's own line, not the
// caller's.
void LogPaper(unsigned line, int code, char level, const CString& printerId, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, printerId.str().c_str(), "", message);
}

// A text of the core's records, which need not end within their 256 bytes.
std::string CoreText(const char* text) { return FieldText(text, kCoreTextSize); }

// This text is both shown and used as a marker: WritePaperCost recognises an unset price by
// comparing with it. Storing and comparing must therefore go through the same resource.
CString UnsetText() { return CConfigManager::GetResourceString("ID_NONE_SETTING_STR"); }

// A paper's identity is its type id plus its size id. Names, sizes and prices play no part, so
// rows that differ only in those are merged.
bool SamePaper(const PaperRow& a, const PaperRow& b) {
  return a.paperTypeID.str() == b.paperTypeID.str() && a.paperSizeID.str() == b.paperSizeID.str();
}

// Empty or non-numeric text gives 0, and parsing stops at the first character that is not a digit,
// so "12.5" gives 12.
int64_t IntegerOf(const CString& text) { return std::strtoll(text.str().c_str(), nullptr, 10); }

CString DecimalText(int64_t value) { return std::to_string(value).c_str(); }

// The texts a manager's paper record and a display row carry alike.
constexpr std::pair<CString PaperRecord::*, CString PaperRow::*> kSharedTexts[] = {
    {&PaperRecord::paperName, &PaperRow::paperTypeName}, {&PaperRecord::paperSizeName, &PaperRow::paperSizeName},
    {&PaperRecord::width, &PaperRow::width},             {&PaperRecord::length, &PaperRow::length},
    {&PaperRecord::countPerUnit, &PaperRow::countPerUnit}, {&PaperRecord::price, &PaperRow::price},
    {&PaperRecord::mediaSizeId, &PaperRow::paperSizeID}, {&PaperRecord::mediaTypeId, &PaperRow::paperTypeID},
};


// The record a row is written to the core with.
PaperRecord RecordOf(const PaperRow& row) {
  // Only the shared texts and `used` are carried over. The row's listID and edit flags stay
  // behind, because the core identifies a paper by its ids.
  PaperRecord record;
  for (const auto& [recordText, rowText] : kSharedTexts) record.*recordText = row.*rowText;
  record.number = row.used;
  return record;
}

// The capability paper with that identifier (media types by type id, sizes by size id).
const tagPRINTER_PAPER_t* FindCapsPaper(const tagPRINTER_PAPER_t* papers, int count, const std::string& id,
                                        bool bySize) {
  // A null array is treated as empty, so callers can pass capabilities that were not delivered.
  // The first match wins.
  for (int i = 0; papers && i < count; ++i)
    if (CoreText(bySize ? papers[i].mediaSizeId : papers[i].mediaTypeId) == id) return &papers[i];
  return nullptr;
}

}  // namespace

// ---- collecting ---------------------------------------------------------------------------------

void CCostCalculateManager::CollectPaperCostSettingDataList(const std::vector<CString>& printerIds) {
  // The order matters: the merge appends to the display rows and reads the per-printer rows from
  // the model, so both must be emptied first and the model filled before the merge runs.
  ClearPaperAllSettingData();
  CollectPaperCostSettingDataEveryPrinter(printerIds);
  CreatePaperSettingDataForDisp();
}

void CCostCalculateManager::ClearPaperAllSettingData() {
  model.DeletePaperCosts();
  m_paperDispRows.clear();
}

// The caller sets the price and `fix` of a collected record's row.
tagPAPER_COSTSETTING_FOR_DISP_t CCostCalculateManager::PaperDispRowOf(const CPaperCostSettingData& record) {
  // Two names are kept apart: paperTypeName receives the resolved name, while paperName receives
  // `extra`, the name exactly as the core's cost record had it.
  PaperRow row;
  row.listID = record.listID;
  for (const auto& [recordText, rowText] : kSharedTexts) row.*rowText = record.*recordText;
  row.paperName = record.extra;
  row.used = record.number;
  return row;
}

void CCostCalculateManager::CollectPaperCostSettingDataEveryPrinter(const std::vector<CString>& printerIds) {
  const CString unset = UnsetText();
  // Each printer gets one list with priced papers first and unpriced ones after. A failed
  // collection is logged and the rest is still stored, so one printer can't stop the others.
  for (const CString& id : printerIds) {
    std::vector<PaperRow> rows;
    std::vector<CPaperCostSettingData> priced;
    if (!GetPaperCostSettingData(id, &priced)) LogPaper(__LINE__, 10, 'e', id, "GetPaperCostSettingData() failed.");
    for (const CPaperCostSettingData& record : priced) {
      rows.push_back(PaperDispRowOf(record));
      // `fix` marks a row that has a price. Unpriced rows below are not given it and show the
      // unset text in place of their price.
      rows.back().fix = true;
    }
    std::vector<CPaperCostSettingData> unpriced;
    if (!GetNoCostPaperDatas(id, &unpriced)) LogPaper(__LINE__, 10, 'e', id, "GetNoCostPaperDatas() failed.");
    for (const CPaperCostSettingData& record : unpriced) {
      rows.push_back(PaperDispRowOf(record));
      rows.back().price = unset;
    }
    if (!model.setPaperCostDisplayData(id, &rows)) LogPaper(__LINE__, 10, 'e', id, "setPaperCostDisplayData() failed.");
  }
}

// The null check comes first and needs no core. needsCore lets GetNoCostPaperDatas ask about the
// core only once it has something to look up.
bool CCostCalculateManager::CanCollectPapers(const CString& printerId, const void* list, bool needsCore) const {
  if (!list) {
    LogPaper(__LINE__, 8, 'e', "", "pPaperCostDataList is NULL");
    return false;
  }
  if (needsCore && !m_costCalcLibWrapper.IsInitialized()) {
    LogPaper(__LINE__, 7, 'e', printerId, "m_costCalcLibWrapper is not initialized.");
    return false;
  }
  return true;
}

bool CCostCalculateManager::GetPaperCostSettingData(CString printerId, std::vector<CPaperCostSettingData>* list) {
  if (!CanCollectPapers(printerId, list, true)) return false;
  tagUNIT_COST_t cost{};
  int inkCount = 0, paperCount = 0, otherCount = 0;
  // A negative result is logged as information and not treated as an error. The counts then
  // normally remain 0, so the loop adds nothing and the method still succeeds.
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF)(printerId, &cost, &inkCount, &paperCount, &otherCount) < 0)
    LogPaper(__LINE__, 4, 'i', printerId, "Cost do not collected. Possibly Caps is 0 count. ");
  tagPRINTER_CAPS_t caps{};
  int capsInks = 0, capsTypes = 0, capsSizes = 0;
  // Capabilities serve only to fill in missing names, so they are fetched only when there are
  // papers to name.
  const bool withCaps = paperCount > 0 && cost.papers;
  if (withCaps &&
      CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &capsInks, &capsTypes, &capsSizes) < 0)
    LogPaper(__LINE__, 4, 'i', printerId, "Caps do not collected. Possibly Caps is 0 count. ");
  for (int i = 0; withCaps && i < paperCount; ++i) {
    const tagPRINTER_PAPER_t& p = cost.papers[i];
    const std::string typeId = CoreText(p.mediaTypeId), sizeId = CoreText(p.mediaSizeId);
    const std::string paperName = CoreText(p.paperName), sizePaperName = CoreText(p.mediaSizePaperName);
    // The name in the cost record is preferred; the capability list is searched by type id only
    // when that is empty.
    std::string typeName = paperName;
    if (typeName.empty())
      if (const tagPRINTER_PAPER_t* t = FindCapsPaper(caps.mediaTypes, capsTypes, typeId, false))
        typeName = CoreText(t->paperName);
    std::string sizeName = sizePaperName;
    // The size name is looked up only if the paper has no name of its own either. A named paper
    // without a size name keeps an empty one.
    if (sizeName.empty() && paperName.empty())
      if (const tagPRINTER_PAPER_t* s = FindCapsPaper(caps.mediaSizes, capsSizes, sizeId, true))
        sizeName = CoreText(s->paperName);
    CPaperCostSettingData record;
    // The number is only unique within this printer. CreatePaperSettingDataForDisp renumbers the
    // merged rows.
    record.listID = i;
    record.paperName = typeName.c_str();
    record.paperSizeName = sizeName.c_str();
    record.width = DecimalText(p.width);
    record.length = DecimalText(p.length);
    record.countPerUnit = DecimalText(p.needNumber);
    // The price stays the core's integer here. GetPaperDispString converts it for display and
    // AnalyzePaperWrnData converts it back.
    record.price = DecimalText(p.cost);
    record.mediaSizeId = sizeId.c_str();
    record.mediaTypeId = typeId.c_str();
    record.extra = paperName.c_str();
    record.number = p.used;
    list->push_back(record);
  }
  // The capabilities are released only if they were requested, and only after the loop, because
  // the lookups read their arrays directly.
  if (withCaps) CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
  return true;
}

bool CCostCalculateManager::GetNoCostPaperDatas(CString printerId, std::vector<CPaperCostSettingData>* list) {
  if (!CanCollectPapers(printerId, list, false)) return false;
  // Entries are reduced to distinct media types, so a type found unpriced in several sizes gives
  // one record.
  std::vector<std::string> mediaTypes;
  for (const CNoCostPaperData& entry : m_noCostPapers)
    if (entry.printerId.str() == printerId.str() &&
        std::find(mediaTypes.begin(), mediaTypes.end(), entry.mediaTypeId.str()) == mediaTypes.end())
      mediaTypes.push_back(entry.mediaTypeId.str());
  // Having no unpriced papers is a success, reached without needing the core.
  if (mediaTypes.empty()) return true;
  if (!CanCollectPapers(printerId, list, true)) return false;
  tagPRINTER_CAPS_t caps{};
  int capsInks = 0, capsTypes = 0, capsSizes = 0;
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &capsInks, &capsTypes, &capsSizes) < 0)
    LogPaper(__LINE__, 4, 'i', printerId, "Caps do not collected. Possibly Caps is 0 count.");
  int n = 0;
  for (const std::string& type : mediaTypes) {
    const tagPRINTER_PAPER_t* t = FindCapsPaper(caps.mediaTypes, capsTypes, type, false);
    CPaperCostSettingData record;
    record.listID = n++;
    // With no name in the capabilities the type id stands in. GetPaperDispString notices a name
    // equal to the id and shows the unknown-paper text for it.
    record.paperName = t && t->paperName[0] ? CoreText(t->paperName).c_str() : type.c_str();
    // These are the defaults of an unpriced paper. CollectNoCostPaperDatas compares against the
    // same "0" and "-1", so the two places must change together.
    record.width = record.length = record.countPerUnit = "0";
    record.price = "-1";
    record.mediaSizeId = kGeneralPurposeSize;
    record.mediaTypeId = type.c_str();
    list->push_back(record);
  }
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  return true;
}

void CCostCalculateManager::CreatePaperSettingDataForDisp() {
  // Merged rows are numbered from 0 in the order in which papers first appear across the printers.
  int next = 0;
  for (const auto& [printerId, rows] : model.getPaperCostDisplayDataEveryPrinter()) {
    for (const PaperRow& r : rows) {
      auto m = std::find_if(m_paperDispRows.begin(), m_paperDispRows.end(),
                            [&](const PaperRow& row) { return SamePaper(row, r); });
      // The first printer with a paper supplies the whole row; later printers can only blank out
      // cells in it.
      if (m == m_paperDispRows.end()) {
        m_paperDispRows.push_back(r);
        m_paperDispRows.back().listID = next++;
        continue;
      }
      // A blank cell means the printers differ. With widths 210, 297 and 297 the second printer
      // blanks the cell, and the third can't restore it because 297 differs from the blank.
      for (auto field : {&PaperRow::width, &PaperRow::length, &PaperRow::countPerUnit, &PaperRow::price})
        if (((*m).*field).str() != (r.*field).str()) (*m).*field = "";
      // When some printers have a price and others don't, the row counts as priced with a blank
      // price. FindUnsettingPaperCostSettingData then skips it, and the checks before a save
      // include it.
      if (m->fix != r.fix) {
        m->price = "";
        m->fix = true;
      }
    }
  }
}

// ---- single rows --------------------------------------------------------------------------------

void CCostCalculateManager::CopyDispData(const tagPAPER_COSTSETTING_FOR_DISP_t& source,
                                         tagPAPER_COSTSETTING_FOR_DISP_t* target) const {
  if (!target) {
    LogPaper(__LINE__, 8, 'e', "", "pDst is NULL.");
    return;
  }
  *target = source;
}

bool CCostCalculateManager::GetPaperDispData(int listId, tagPAPER_COSTSETTING_FOR_DISP_t* row) const {
  if (!row) {
    LogPaper(__LINE__, 8, 'e', "", "invalid parameter.");
    return false;
  }
  // Rows are found by listID and not by position, since deleting a row leaves a gap in the
  // numbers.
  for (const PaperRow& r : m_paperDispRows) {
    if (r.listID != listId) continue;
    CopyDispData(r, row);
    return true;
  }
  return false;
}

// Turns a stored row into the texts on screen: names resolved, lengths in the configured units and
// the price with separators. The row itself is not changed. The checks before a save work on these
// texts.
bool CCostCalculateManager::GetPaperDispString(const tagPAPER_COSTSETTING_FOR_DISP_t& row, CString* mediaType,
                                               CString* paperSize, CString* width, CString* length,
                                               CString* price) const {
  if (!mediaType || !paperSize || !width || !length || !price) {
    LogPaper(__LINE__, 8, 'e', "", "invalid parameter.");
    return false;
  }
  *mediaType = row.paperTypeName;
  if (row.paperTypeName.IsEmpty() || row.paperTypeName.str() == row.paperTypeID.str())
    *mediaType = MakeUnknwonCapsPaperName(row.paperTypeID.str()).c_str();
  // Rows without a size id are looked up by their size name instead. If no name is found for that
  // key, the key itself is shown.
  const CString& sizeKey = row.paperSizeID.IsEmpty() ? row.paperSizeName : row.paperSizeID;
  *paperSize = GetPaperSizeNameFromID(sizeKey);
  if (paperSize->IsEmpty()) *paperSize = sizeKey;
  *width = ViewPaperLength(row.width, PAPER_UNIT_WIDTH);
  *length = ViewPaperLength(row.length, PAPER_UNIT_LENGTH);
  *price = row.fix ? GetDelimitCString(CalcViewCost(row.price, true), true, false, 3) : UnsetText();
  return true;
}

// Converts from storage to display. CalcSaveLength in AnalyzePaperWrnData goes the opposite way,
// so both must use the same configured unit.
CString CCostCalculateManager::ViewPaperLength(const CString& stored, PAPER_UNIT kind) const {
  return GetDelimitCString(CalcViewUnitLength(stored, ConfiguredUnit(kind), CLengthAreaUnit::USAGE_UNIT_COST, true),
                           true, false, 3);
}

// Only the merged row goes; the printers' own rows in the model are untouched here. The remaining
// rows keep their numbers, and an unknown id does nothing.
void CCostCalculateManager::DeletePaperDispData(int listId) {
  auto row = std::find_if(m_paperDispRows.begin(), m_paperDispRows.end(),
                          [listId](const PaperRow& r) { return r.listID == listId; });
  if (row != m_paperDispRows.end()) m_paperDispRows.erase(row);
}

// Gives the listID of the first row without a price, or -1 if there is none.
int CCostCalculateManager::FindUnsettingPaperCostSettingData() const {
  for (const PaperRow& row : m_paperDispRows)
    if (!row.fix) return row.listID;
  return -1;
}

// ---- checks before a save -----------------------------------------------------------------------

bool CCostCalculateManager::AnalyzePaperErrData(const std::vector<CString>& printerIds,
                                                std::vector<std::pair<int, int>>* errors, bool* ok) const {
  if (!errors || !ok) {
    LogPaper(__LINE__, 8, 'e', "", "invalid parameter.");
    return true;
  }
  *ok = true;
  bool passed = true;
  // The column number doubles as the limit index, so the table's columns and the LIMIT_PAPER_
  // values must stay aligned. Blank text passes, because it stands for differing printers and not
  // for an input.
  auto check = [&](const PaperRow& row, const CString& text, int column) {
    if (text.IsEmpty() || CheckCostDataLimit(WithPoint(text), static_cast<LIMIT_INDEX>(column))) return;
    errors->emplace_back(row.listID, column);
    passed = false;
  };
  for (const PaperRow& row : m_paperDispRows) {
    // Rows without a price are not checked.
    if (!row.fix) continue;
    CString type, size, width, length, price;
    GetPaperDispString(row, &type, &size, &width, &length, &price);
    const CString& count = row.countPerUnit;
    const std::pair<const CString*, bool> cells[] = {
        {&width, row.editedWidth}, {&length, row.editedLength}, {&count, row.editedCount}, {&price, row.editedPrice}};
    // Columns 2 to 5 are width, length, count and price, hence the offset of 2 into the array. A
    // blank cell is an error only if the user edited it; otherwise it just means that the printers
    // differ.
    for (int column = 2; column <= 5; ++column) {
      if (!cells[column - 2].first->IsEmpty() || !cells[column - 2].second) continue;
      errors->emplace_back(row.listID, column);
      *ok = false;
      // An emptied cell stops the analysis at once and clears *ok. Values outside their limits are
      // gathered for all rows and leave *ok true, which lets the caller tell the two cases apart.
      return false;
    }
    check(row, width, LIMIT_PAPER_WIDTH);
    check(row, length, LIMIT_PAPER_LENGTH);
    check(row, count, LIMIT_PAPER_COUNT);
    check(row, price, LIMIT_PAPER_PRICE);
    // A new price is stored with every printer's own size and count where the printers differ,
    // so each of those values must pass too.
    if (!row.editedPrice || !(row.width.IsEmpty() || row.length.IsEmpty() || row.countPerUnit.IsEmpty())) continue;
    for (const CString& id : printerIds) {
      // The lookup only reads the store.
      const PaperRow* own =
          const_cast<CCostSettingModel&>(model).GetPaperDispDataFromEveryPrinter(id, row.paperTypeName, row.paperSizeName);
      // A printer that doesn't have this paper has no value to check.
      if (!own) continue;
      // Only blank cells need the printers' own values, as the others were checked above. Errors
      // go to the merged row, so one cell can be reported once for each printer that fails.
      if (width.IsEmpty()) check(row, ViewPaperLength(own->width, PAPER_UNIT_WIDTH), LIMIT_PAPER_WIDTH);
      if (length.IsEmpty()) check(row, ViewPaperLength(own->length, PAPER_UNIT_LENGTH), LIMIT_PAPER_LENGTH);
      if (count.IsEmpty()) check(row, own->countPerUnit, LIMIT_PAPER_COUNT);
    }
  }
  return passed;
}

// Besides reporting, this changes the rows: values with too many decimals are cut to the allowed
// number and stored back. Running it a second time therefore works on the shortened values.
bool CCostCalculateManager::AnalyzePaperWrnData(std::vector<std::pair<int, int>>* warnings) {
  bool passed = true;
  auto warn = [&](const PaperRow& row, int column) {
    // The warning list is optional; without it the rows are still corrected and the result still
    // tells whether anything was changed.
    if (warnings) warnings->emplace_back(row.listID, column);
    passed = false;
  };
  for (PaperRow& row : m_paperDispRows) {
    if (!row.fix) continue;
    int decimals = 0;
    CString type, size, width, length, price;
    GetPaperDispString(row, &type, &size, &width, &length, &price);
    // The member pointer names the stored field behind each shown text, so one loop can correct
    // both lengths.
    const struct {
      CString shown;
      LIMIT_INDEX index;
      PAPER_UNIT unit;
      CString PaperRow::*stored;
    } lengths[] = {{width, LIMIT_PAPER_WIDTH, PAPER_UNIT_WIDTH, &PaperRow::width},
                   {length, LIMIT_PAPER_LENGTH, PAPER_UNIT_LENGTH, &PaperRow::length}};
    for (const auto& cell : lengths) {
      const CString text = WithPoint(cell.shown);
      if (CheckDecimalLimit(text, cell.index, &decimals)) continue;
      warn(row, cell.index);
      // The shown text is shortened first and then converted back, so the limit applies to
      // decimals in the user's unit and not to the stored number.
      row.*cell.stored = CalcSaveLength(WithMark(GetDecimalLimitedValue(text, decimals)), ConfiguredUnit(cell.unit));
    }
    // The count has no unit and is stored as it is shown, so it is shortened without any
    // conversion.
    if (!CheckDecimalLimit(row.countPerUnit, LIMIT_PAPER_COUNT, &decimals)) {
      warn(row, LIMIT_PAPER_COUNT);
      row.countPerUnit = GetDecimalLimitedValue(row.countPerUnit, decimals);
    }
    const CString shownPrice = WithPoint(price);
    if (!CheckDecimalLimit(shownPrice, LIMIT_PAPER_PRICE, &decimals)) {
      warn(row, LIMIT_PAPER_PRICE);
      row.price = CalcSaveCost(WithMark(GetDecimalLimitedValue(shownPrice, decimals)));
    }
  }
  return passed;
}

// ---- commit -------------------------------------------------------------------------------------

void CCostCalculateManager::UpdatePaperSettingDataEveryPrinter() { model.UpdatePaperSettingDataEveryPrinter(m_paperDispRows); }

// Reads each printer's rows from the model, not the merged rows. Edits in the merged rows must be
// passed on by UpdatePaperSettingDataEveryPrinter beforehand, or they are not written.
void CCostCalculateManager::CommitPaperCostSetting(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds) {
    std::vector<PaperRow> rows;
    if (!model.getPaperCostDisplayData(id, &rows)) {
      LogPaper(__LINE__, 10, 'e', id, "getPaperCostDisplayData() failed.");
      // A printer whose rows can't be read is skipped, and the rest are still committed.
      continue;
    }
    for (const PaperRow& row : rows) {
      // Only rows that are unpriced and untouched are left out. A priced row is written even
      // without an edit, because `fix` alone is enough.
      if (!(row.fix || row.editedWidth || row.editedLength || row.editedCount || row.editedPrice || row.add ||
            row.deleteData))
        continue;
      const CPaperCostSettingData record = RecordOf(row);
      if (row.add) {
        if (AddPaperCost(id, record) != 0) LogPaper(__LINE__, 10, 'e', id, "AddPaperCost() failed.");
      } else if (row.deleteData) {
        if (DeletePaperCost(id, record) != 0) LogPaper(__LINE__, 10, 'e', id, "DeletePaperCost() failed.");
      } else if (EditPaperCost(id, record) != 0) {
        // A failed write is logged and the loop goes on, so a commit can succeed for some papers
        // and fail for others. Nothing is rolled back here.
        LogPaper(__LINE__, 10, 'e', id, "EditPaperCost() failed.");
      }
    }
  }
}

int CCostCalculateManager::AddPaperCost(CString printerId, CPaperCostSettingData data) {
  return WritePaperCost(printerId, data, true);
}

int CCostCalculateManager::EditPaperCost(CString printerId, CPaperCostSettingData data) {
  return WritePaperCost(printerId, data, false);
}

// Adding and editing take the same arguments, so one body serves both and only the core function
// differs. Without an initialised core the result is -1.
int CCostCalculateManager::WritePaperCost(const CString& printerId, const CPaperCostSettingData& data, bool add) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // An unset price is recognised by its text. The core then gets -9999 with a last argument of 0;
  // a real price goes with 1.
  const bool unset = data.price.str() == UnsetText().str();
  const int64_t cost = unset ? -9999 : IntegerOf(data.price);
  auto write = add ? CORE_FN(m_costCalcLibWrapper, AddPaperCostUnitIF) : CORE_FN(m_costCalcLibWrapper, EditPaperCostUnitIF);
  // The size id comes before the type id. Both are texts, so swapping them would still compile. A
  // blank width, length or count is sent as 0.
  return static_cast<int>(write(printerId, data.mediaSizeId, data.mediaTypeId, IntegerOf(data.width),
                                IntegerOf(data.length), data.number, IntegerOf(data.countPerUnit), cost, unset ? 0 : 1));
}

int CCostCalculateManager::DeletePaperCost(CString printerId, CPaperCostSettingData data) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // The two ids alone select the paper to delete; size, count and price are not sent.
  return static_cast<int>(CORE_FN(m_costCalcLibWrapper, DeletePaperCostUnitIF)(printerId, data.mediaSizeId, data.mediaTypeId));
}

// ---- column headers and the add sheet's name lists ----------------------------------------------

bool CCostCalculateManager::CollectPaperCostSettingDataHeader() {
  auto text = [](const char* id) { return CConfigManager::GetResourceString(id).str(); };
  auto unitText = [](PAPER_UNIT kind) { return ConfiguredUnit(kind).GetUnitString(CLengthAreaUnit::USAGE_UNIT_COST); };
  const CConfigManager* config = CConfigManager::getInstance();
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  // The order fixes the column numbers: width is 2, length 3, count 4 and price 5, which
  // AnalyzePaperErrData relies on. Inserting a column here means changing the checks too.
  const std::pair<int, std::string> columns[] = {
      {120, text("IDS_CM084")},
      {80, text("IDS_CM085")},
      {50, FormatOrLog(text("IDS_CM086"), {unitText(PAPER_UNIT_WIDTH)}, "IDS_CM086")},
      {50, FormatOrLog(text("IDS_CM087"), {unitText(PAPER_UNIT_LENGTH)}, "IDS_CM087")},
      {50, text("IDS_CM088")},
      {50, FormatOrLog(text("IDS_CM042"), {currency}, "IDS_CM042")},
  };
  int index = 0;
  for (const auto& [width, caption] : columns) SetListHeader(index++, width, caption.c_str(), &m_paperHeaders, 0);
  return true;
}

bool CCostCalculateManager::CollectPaperNameDataList(const std::vector<std::pair<CString, CString>>& printers) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  m_paperTypeNames.clear();
  m_rollSizesOnFile.clear();
  m_cutSizesOnFile.clear();
  auto addOnce = [](PaperSizeList& list, const std::string& sizeId, const std::string& kind) {
    // Sizes are unique by id across the printers, and the first printer's entry is kept. Nothing
    // is removed while the list is filled, so its size is the next free position.
    for (const auto& [key, entry] : list)
      if (entry.first.str() == sizeId) return;
    const int key = static_cast<int>(list.size());
    list[key] = {sizeId.c_str(), kind.c_str()};
  };
  for (const auto& printer : printers) {
    const CString& id = printer.first;
    tagPRINTER_CAPS_t caps{};
    int inks = 0, types = 0, sizes = 0;
    if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(id, &caps, &inks, &types, &sizes) < 0) {
      LogPaper(__LINE__, 4, 'i', id, "Caps do not collected. Possibly Caps is 0 count.");
      // Zeroed counts keep the loops below from reading capabilities after a failed call. The
      // structure is still handed back for release.
      types = sizes = 0;
    }
    for (int i = 0; caps.mediaTypes && i < types; ++i) {
      const std::string typeId = CoreText(caps.mediaTypes[i].mediaTypeId), name = CoreText(caps.mediaTypes[i].paperName);
      // The map is keyed by type id, so a later printer's name for the same type replaces the
      // earlier one.
      m_paperTypeNames[typeId] = name.empty() ? MakeUnknwonCapsPaperName(typeId).c_str() : name.c_str();
    }
    for (int i = 0; caps.mediaSizes && i < sizes; ++i) {
      const std::string sizeId = CoreText(caps.mediaSizes[i].mediaSizeId), kind = CoreText(caps.mediaSizes[i].paperName);
      // Only the exact kind "CutPaper" goes to the cut sizes; any other kind, including an empty
      // one, is filed with the rolls.
      addOnce(kind == kCutPaperKind ? m_cutSizesOnFile : m_rollSizesOnFile, sizeId, kind);
    }
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  }
  // These lists come from the core's size-name calls, while the on-file lists above come from the
  // capabilities. They are filled independently.
  m_rollSizes.clear();
  m_cutSizes.clear();
  // A later printer's name replaces an earlier one's at the same position.
  auto overlay = [](const tagCCVector_t& names, PaperSizeList& list, const char* kind) {
    // The names lie back to back in slots of 256 bytes, so name 2 starts at byte 512. The position
    // is also the key, which is why lists from several printers overlap instead of being appended.
    for (uint64_t i = 0; names.items && i < names.count; ++i)
      list[static_cast<int>(i)] = {CoreText(static_cast<const char*>(names.items) + i * kCoreTextSize).c_str(), kind};
  };
  for (const auto& printer : printers) {
    const CString& id = printer.first;
    tagCCVector_t roll{}, cut{};
    // Here zero means failure, unlike the capability call, which reports it with a negative
    // number. The vectors start zeroed, so a call that leaves them untouched adds no names.
    if (!CORE_FN(m_costCalcLibWrapper, GetRollPaperSizeNameListIF)(id, &roll))
      LogPaper(__LINE__, 8, 'w', id, "Roll Paper Size List is not collect Printer. ");
    if (!CORE_FN(m_costCalcLibWrapper, GetNormPaperSizeNameListIF)(id, &cut))
      LogPaper(__LINE__, 8, 'w', id, "Normal Paper Size List is not collect Printer. ");
    overlay(roll, m_rollSizes, kRollPaperKind);
    overlay(cut, m_cutSizes, kCutPaperKind);
    CORE_FN(m_costCalcLibWrapper, ReleaseRollPaperSizeNameListIF)(&roll);
    CORE_FN(m_costCalcLibWrapper, ReleaseNormPaperSizeNameListIF)(&cut);
  }
  return true;
}

// ---- after the printers' information was acquired again -----------------------------------------

void CCostCalculateManager::UpdatePaperTabList(const std::vector<CString>& printerIds) {
  // The copy must be made first, because collecting clears the display rows and with them the
  // user's unsaved edits.
  const std::vector<PaperRow> previous = m_paperDispRows;
  CollectPaperCostSettingDataList(printerIds);
  std::vector<PaperRow> kept;
  for (const PaperRow& rebuilt : m_paperDispRows) {
    // The rebuilt list supplies the order, but the previous row is kept, with its edits and its
    // listID.
    auto was = std::find_if(previous.begin(), previous.end(), [&](const PaperRow& p) { return SamePaper(p, rebuilt); });
    if (was != previous.end()) kept.push_back(*was);
  }
  // New numbers start above the highest one kept so that they can't collide: if the kept rows have
  // 0 and 2, the next row gets 3.
  int highest = -1;
  for (const PaperRow& row : kept) highest = std::max(highest, row.listID);
  for (const PaperRow& p : previous) {
    // Papers the rebuild no longer contains, such as rows the user has just added, are put at the
    // end. The result holds the previous papers in a new order.
    if (std::any_of(m_paperDispRows.begin(), m_paperDispRows.end(), [&](const PaperRow& r) { return SamePaper(r, p); }))
      continue;
    kept.push_back(p);
    kept.back().listID = ++highest;
  }
  m_paperDispRows = std::move(kept);
}

// ---- papers a tabulation found without a price --------------------------------------------------

void CCostCalculateManager::DeleteNoCostPaperDataListByPrinterId(CString printerId) {
  std::erase_if(m_noCostPapers, [&](const CNoCostPaperData& p) { return p.printerId.str() == printerId.str(); });
}

void CCostCalculateManager::DeleteNoCostPaperDataListBackupByPrinterId(CString printerId) {
  // The backup is a separate list, so deleting from the working list leaves it alone, and the
  // other way round.
  std::erase_if(m_noCostPapersBackup, [&](const CNoCostPaperData& p) { return p.printerId.str() == printerId.str(); });
}

void CCostCalculateManager::DeleteNoCostPaperDataListByPrinterIds(const std::vector<CString>& printerIds) {
  for (const CString& id : printerIds) DeleteNoCostPaperDataListByPrinterId(id);
}

// ---- the setting-data list of paper records -----------------------------------------------------

void CCostCalculateManager::SetPaperCostSettingData(int id, CString paperName, CString paperSizeName, CString width,
                                                    CString length, CString countPerUnit, CString price,
                                                    CString mediaSizeId, CString mediaTypeId, CString extra,
                                                    int64_t used, int editType) {
  CPaperCostSettingData record;
  // The id is both the key in the list and the record's own number, and the two must stay equal.
  record.listID = id;
  record.editType = editType;
  record.paperName = paperName;
  record.paperSizeName = paperSizeName;
  record.width = width;
  record.length = length;
  record.countPerUnit = countPerUnit;
  record.price = price;
  record.mediaSizeId = mediaSizeId;
  record.mediaTypeId = mediaTypeId;
  record.extra = extra;
  record.number = used;
  // The record is built before locking, so the lock covers only the store.
  std::lock_guard<CLockObject> lock(m_lock);
  m_paperSettingData.SetAt(id, record);
}

void CCostCalculateManager::CollectNoCostPaperDatas(const std::vector<std::pair<CString, CString>>& printers) {
  for (const auto& printer : printers) {
    std::vector<CPaperCostSettingData> unpriced;
    // The papers are collected before the lock is taken, so it is not held during calls to the
    // core. A printer that fails is skipped.
    if (!GetNoCostPaperDatas(printer.first, &unpriced)) continue;
    std::lock_guard<CLockObject> lock(m_lock);
    for (CPaperCostSettingData& record : unpriced) {
      int key = 0;
      CPaperCostSettingData same;
      if (!FindPaperSettingData(record.mediaSizeId, record.mediaTypeId, &key, &same)) {
        // The count serves as the next free key. That relies on keys running from 0 without gaps:
        // with three records the new one gets 3.
        record.listID = static_cast<int>(m_paperSettingData.GetCount());
        m_paperSettingData.SetAt(record.listID, record);
        continue;
      }
      // The printers differ wherever a value is not the unpriced paper's default.
      const struct {
        CString CPaperCostSettingData::*value;
        bool CPaperCostSettingData::*multiValue;
        const char* unset;
      } fields[] = {{&CPaperCostSettingData::width, &CPaperCostSettingData::widthIsMultiValue, "0"},
                    {&CPaperCostSettingData::length, &CPaperCostSettingData::lengthIsMultiValue, "0"},
                    {&CPaperCostSettingData::countPerUnit, &CPaperCostSettingData::countPerUnitIsMultiValue, "0"},
                    {&CPaperCostSettingData::price, &CPaperCostSettingData::priceValueIsMultiValue, "-1"}};
      for (const auto& field : fields) {
        // The unpriced record holds nothing but defaults, so comparing with the default is the
        // same as comparing the two records. A stored price of "500" against "-1" becomes blank
        // and is flagged as differing; a stored "-1" stays.
        if ((same.*field.value).str() == field.unset) continue;
        same.*field.value = "";
        same.*field.multiValue = true;
      }
      // `same` is a copy, so the changes take effect only when it is written back under its key.
      m_paperSettingData.SetAt(key, same);
    }
  }
}

// The callers hold m_lock, as this method doesn't take it. Both outputs are overwritten while
// searching, so after a false result they hold the last record visited and must not be used.
bool CCostCalculateManager::FindPaperSettingData(const CString& mediaSizeId, const CString& mediaTypeId, int* key,
                                                 CPaperCostSettingData* record) const {
  for (DummyPOSITION* pos = m_paperSettingData.GetStartPosition(); pos;) {
    m_paperSettingData.GetNextAssoc(pos, *key, *record);
    if (record->mediaSizeId.str() == mediaSizeId.str() && record->mediaTypeId.str() == mediaTypeId.str()) return true;
  }
  return false;
}

void CCostCalculateManager::AddOriginalItemToPaperCostSettingDataList(CString printerId,
                                                                      const tagPRINTER_PAPER_t& paper) {
  std::lock_guard<CLockObject> lock(m_lock);
  int key = 0;
  CPaperCostSettingData record;
  if (!FindPaperSettingData(CoreText(paper.mediaSizeId).c_str(), CoreText(paper.mediaTypeId).c_str(), &key, &record))
    return;
  // The first original of each printer is kept: emplace refuses a second one, and the record is
  // then not written back. UpdatePaperCosts uses these originals to restore papers that were not
  // edited.
  if (record.originalItems.emplace(printerId.str(), paper).second) m_paperSettingData.SetAt(key, record);
}

void CCostCalculateManager::PrinterInfoFetchedForPapers(const std::vector<std::pair<CString, CString>>&,
                                                        const std::vector<CPaperCostSettingData>& fetched) {
  // The printers are not needed, because fetched records are matched by paper ids.
  ResetPartialValuesOfPaperCostSettingDataList(fetched);
}

void CCostCalculateManager::ResetPartialValuesOfPaperCostSettingDataList(
    const std::vector<CPaperCostSettingData>& fetched) {
  std::lock_guard<CLockObject> lock(m_lock);
  for (DummyPOSITION* pos = m_paperSettingData.GetStartPosition(); pos;) {
    int key = 0;
    CPaperCostSettingData record;
    // This moves `pos` on before the record is changed. SetAt below reuses an existing key, so it
    // replaces a record and doesn't add one during the walk.
    m_paperSettingData.GetNextAssoc(pos, key, record);
    auto source = std::find_if(fetched.begin(), fetched.end(), [&](const CPaperCostSettingData& f) {
      return f.mediaSizeId.str() == record.mediaSizeId.str() && f.mediaTypeId.str() == record.mediaTypeId.str();
    });
    // Papers that were not fetched keep their values.
    if (source == fetched.end()) continue;
    ResetPartialValuesOfPaperCostSettingData(&record, *source);
    m_paperSettingData.SetAt(key, record);
  }
}

void CCostCalculateManager::ResetPartialValuesOfPaperCostSettingData(CPaperCostSettingData* target,
                                                                     const CPaperCostSettingData& fetched) {
  if (!target) return;
  auto take = [](CString& value, const CString& source, bool multiValue) {
    // A blank fetched value flagged as multiple says only that the printers differ, so the current
    // value stays. A blank without the flag is a real value and is taken over.
    if (!multiValue || !source.IsEmpty()) value = source;
  };
  take(target->width, fetched.width, fetched.widthIsMultiValue);
  take(target->length, fetched.length, fetched.lengthIsMultiValue);
  take(target->countPerUnit, fetched.countPerUnit, fetched.countPerUnitIsMultiValue);
  take(target->price, fetched.price, fetched.priceValueIsMultiValue);
}

bool CCostCalculateManager::IsUnsettingPaperCost(const CPaperCostSettingData& record) const {
  // A blank price means differing printers and is not reported as unset. A price such as the "-1"
  // of an unpriced paper goes on to the minus check.
  return !record.price.IsEmpty() && CheckMinus(record.price);
}

int CCostCalculateManager::UpdatePaperCosts(const std::vector<CString>& printerIds,
                                            const std::vector<CPaperCostSettingData>& records) {
  // Prices and unpriced entries of these printers are removed first, and the records then rebuild
  // them. A paper whose record has an edit type other than 0 or 2 is not added again.
  model.DeletePaperCosts(printerIds);
  DeleteNoCostPaperDataListByPrinterIds(printerIds);
  for (const CPaperCostSettingData& record : records) {
    // Edit type 2 gives all the printers the record's values. Blank texts become 0 in the
    // conversion.
    if (record.editType == 2) {
      for (const CString& id : printerIds)
        model.AddPaperCost(id, record.mediaSizeId, record.mediaTypeId, IntegerOf(record.width), IntegerOf(record.length),
                           IntegerOf(record.countPerUnit), IntegerOf(record.price));
    } else if (record.editType == 0) {
      for (const auto& [id, paper] : record.originalItems) {
        // A negative cost marks an unpriced paper, so it returns to the unpriced list and gets no
        // price in the model. That list takes the type id before the size id, the reverse of
        // AddPaperCost.
        if (paper.cost < 0) {
          m_noCostPapers.push_back({id.c_str(), CoreText(paper.mediaTypeId).c_str(), CoreText(paper.mediaSizeId).c_str()});
          continue;
        }
        model.AddPaperCost(id.c_str(), CoreText(paper.mediaSizeId).c_str(), CoreText(paper.mediaTypeId).c_str(),
                           paper.width, paper.length, paper.needNumber, paper.cost);
      }
    }
  }
  return 0;
}
