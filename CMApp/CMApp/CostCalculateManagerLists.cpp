// The short lists of the consumption, configured-cost and unpriced-item windows, built from the
// core's counters, unit costs and a finished tabulation.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "CLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "ManagerSettings.h"
#include "NumberText.h"

namespace {

std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

// The caller passes its own __LINE__, because __LINE__ used in here would log this helper's line
// for every message.
void LogWithContext(unsigned line, int code, char level, const char* context, const char* message) {
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, "", context, message);
}

// The first capability entry of `id` (by type id or size id) with a non-empty name.
const char* CapsName(const tagPRINTER_PAPER_t* entries, int count, const char* id, bool sizes) {
  // A null array or a count of zero runs no pass and yields null, so callers can zero the counts
  // after a failed caps read and still ask. The returned pointer leads into the entries and must
  // be used before ReleasePrinterCapsIF.
  for (int i = 0; entries && i < count; ++i) {
    const char* key = sizes ? entries[i].mediaSizeId : entries[i].mediaTypeId;
    if (std::strcmp(key, id) == 0 && entries[i].paperName[0]) return entries[i].paperName;
  }
  return nullptr;
}

// Turns a converted, displayable number back into a double, for the formatter to write with the
// mark it is given.
double ReadShown(const CString& text) { return ReadDecimal(text.str()); }

}  // namespace

// ---- consumption --------------------------------------------------------------------------------

void CCostCalculateManager::SetPrinterUsed(int index, CString item, CString value) {
  // The row is built before the lock is taken, so the lock covers only the store.
  CPrinterUsedData row{index, item, value};
  std::lock_guard<CLockObject> lock(m_lock);
  m_printerUsed.SetAt(index, row);
}

// Fills the list in a fixed order: the sheet count at index 0, the core's ink and paper rows from
// index 1, then total ink and total area. Returns -1 when the core is not ready, the core's own
// negative code on an error, 0 when there is nothing to show, and otherwise the number of rows the
// core gave, which can differ from the number of rows listed.
int CCostCalculateManager::CollectPrinterUsedList(CString printerId, CString address, CString connectType,
                                                  unsigned locationId, int nicIndex) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  {
    // Emptied before the core is asked, so an error or an empty answer leaves no rows of the
    // printer shown before. The block ends the lock early because SetPrinterUsed takes m_lock
    // itself for each row.
    std::lock_guard<CLockObject> lock(m_lock);
    m_printerUsed.RemoveAll();
  }
  tagPRINTER_USED_t* rows = nullptr;
  uint64_t sheets = 0, ink = 0, area = 0;
  const int n = CORE_FN(m_costCalcLibWrapper, GetAccumulatedInfoIF)(address, connectType, &rows, &sheets, &ink, &area,
                                                                    locationId, nicIndex);
  if (n < 1) {
    // The rows are released on the error and empty paths too, just as after a full pass.
    CORE_FN(m_costCalcLibWrapper, ReleaseAccumulatedInfoIF)(&rows);
    if (n < 0) {
      CString message;
      message.Format("Accumulated Info Collect Error. ErrNo[%d]", n);
      LogWithContext(__LINE__, 10, 'w', printerId, message);
      return n;
    }
    return 0;
  }
  SetPrinterUsed(0, Text("IDS_CM053").c_str(), std::to_string(sheets).c_str());
  const CLengthAreaUnit areaUnit = ConfiguredUnit(PAPER_UNIT_AREA);
  const std::string areaText = areaUnit.GetUnitString(CLengthAreaUnit::USAGE_RESULT);
  const std::string millilitres = Text("IDS_CM221");

  tagPRINTER_CAPS_t caps{};
  int capsInks = 0, capsTypes = 0, capsSizes = 0;
  // Missing caps cost only the readable media names: with capsTypes at 0 the search below finds
  // nothing and the row shows its media type id instead.
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &capsInks, &capsTypes, &capsSizes) < 0) {
    LogWithContext(__LINE__, 4, 'i', printerId, "Caps do not collected. Possibly Caps is 0 count.");
    capsTypes = 0;
  }
  // Index 0 already holds the sheet count.
  int r = 1;
  for (int i = 0; rows && i < n; ++i) {
    const tagPRINTER_USED_t& row = rows[i];
    // Ink values get three zeros appended as text, so "12" goes to Amount as "12000"; the ink
    // total further down is scaled the same way and must stay in step with this.
    if (row.kind == 0) {
      const std::string item = FormatOrLog(Text("IDS_CM051"), {GetInkName(row.name).str(), millilitres}, "IDS_CM051");
      SetPrinterUsed(r++, item.c_str(), Amount((std::string(row.value) + "000").c_str()));
    } else if (row.number <= 8) {
      // Only numbers up to 8 get here. A higher one is left out without advancing r, so the
      // indexes stay free of gaps. Number 8 is labelled with the area unit alone, the lower ones
      // with their number and media name.
      const char* capsName = nullptr;
      for (int t = 0; caps.mediaTypes && t < capsTypes && !capsName; ++t)
        if (std::strcmp(caps.mediaTypes[t].mediaTypeId, row.name) == 0) capsName = caps.mediaTypes[t].paperName;
      const std::string name = capsName ? capsName : row.name;
      const std::string item = row.number == 8
                                   ? FormatOrLog(Text("IDS_CM055"), {areaText}, "IDS_CM055")
                                   : FormatOrLog(Text("IDS_CM054"), {int64_t{row.number}, name}, "IDS_CM054");
      SetPrinterUsed(r++, item.c_str(), Amount(CalcViewUnitArea(row.value, areaUnit, true)));
    }
  }
  // The loop leaves r at the first free index. With two rows listed r is 3, so total ink goes to 3
  // and total area to 4.
  SetPrinterUsed(r, FormatOrLog(Text("IDS_CM050"), {millilitres}, "IDS_CM050").c_str(),
                 Amount((std::to_string(ink) + "000").c_str()));
  SetPrinterUsed(r + 1, FormatOrLog(Text("IDS_CM052"), {areaText}, "IDS_CM052").c_str(),
                 Amount(CalcViewUnitArea(std::to_string(area).c_str(), areaUnit, true)));
  // Released only now because the loop reads row names and values straight from the core's memory;
  // what the list needs has been formatted into strings by this point.
  CORE_FN(m_costCalcLibWrapper, ReleaseAccumulatedInfoIF)(&rows);
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  return n;
}

// ---- configured costs ---------------------------------------------------------------------------

void CCostCalculateManager::SetCostConf(int index, CString item, CString details, CString unitCost, CString allocate) {
  // The index is also stored in the row itself, so both must come from the same running number of
  // the caller.
  CCostConfData row{index, item, details, unitCost, allocate};
  std::lock_guard<CLockObject> lock(m_lock);
  m_costConf.SetAt(index, row);
}

// Without force a counter already above zero is kept: if 5 is held and the core reports 3, it
// stays 5. Numbers handed out since the last read are therefore not given out again after a new
// collection. A printer seen for the first time starts at 0 and so takes the given number.
void CCostCalculateManager::SetOtherCostExHideNumber(CString printerId, int number, bool force) {
  int& counter = m_otherCostNumbers[printerId.str()];
  if (force || counter <= 0) counter = number;
}

int CCostCalculateManager::GetOtherCostExHideNumber(const CString& printerId) const {
  // Uses find rather than the index operator, so that asking about an unknown printer gives 0
  // without creating an entry for it.
  auto it = m_otherCostNumbers.find(printerId.str());
  return it == m_otherCostNumbers.end() ? 0 : it->second;
}

// The position in the table is the index of the name slot, so 1033 gives slot 1, and a language
// not listed falls back to slot 0. Names are both read and written through this order; moving an
// entry would attach stored names to another language. The loop bound must grow with the table.
int CCostCalculateManager::EtcNameSlot(uint16_t languageId) {
  static constexpr uint16_t kSlots[] = {1041, 1033, 1036, 1031, 1040, 3082, 1046, 1049, 2052, 1042};
  for (int i = 0; i < 10; ++i)
    if (kSlots[i] == languageId) return i;
  return 0;
}

CString CCostCalculateManager::ChooseEtcName(const tagMEDIA_NAMES_t& names) const {
  // The length is bounded by the slot size, so a name that fills its slot with no terminator is
  // not read past the end.
  const char* slot = names.names[EtcNameSlot(CurrentLanguageId())];
  return CString(slot, strnlen(slot, sizeof names.names[0]));
}

void CCostCalculateManager::InsertEtcName(tagMEDIA_NAMES_t* names, CString name) const {
  if (!names) return;
  char* slot = names->names[EtcNameSlot(CurrentLanguageId())];
  // One byte is held back for the terminator; a longer name is cut to fit. Only the slot of the
  // current language changes, the other languages keep their names.
  const size_t n = std::min(name.GetLength(), sizeof names->names[0] - 1);
  std::memcpy(slot, name.c_str(), n);
  slot[n] = '\0';
}

// Lists inks, papers and other costs under one running index. True means that the core was ready,
// not that any row was found: failed cost or caps reads are logged and the list is built from what
// there is.
bool CCostCalculateManager::CollectCostConfList(CString printerId) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_costConf.RemoveAll();
  }
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  const bool costRead = CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF)(printerId, &cost, &inks, &papers, &others) == 0;
  if (!costRead) LogWithContext(__LINE__, 4, 'i', printerId, "Cost do not collected. Possibly Caps is 0 count.");
  // A failed read says nothing of the counter: keep the one the printer has.
  if (costRead) SetOtherCostExHideNumber(printerId, cost.hiddenNumber, false);
  tagPRINTER_CAPS_t caps{};
  int capsInks = 0, capsTypes = 0, capsSizes = 0;
  // The caps serve only as a source of names here, so a failed read zeroes the counts and the rows
  // are still made.
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printerId, &caps, &capsInks, &capsTypes, &capsSizes) != 0) {
    LogWithContext(__LINE__, 4, 'i', printerId, "Caps do not collected. Possibly Caps is 0 count.");
    capsTypes = capsSizes = 0;
  }
  const std::string allocate = Text("IDS_CM046"), millilitres = Text("IDS_CM221");
  int row = 0;
  for (int i = 0; cost.inks && i < inks; ++i) {
    const tagPRINTER_INK_t& ink = cost.inks[i];
    // An entry without the fix flag is skipped before row advances, so the listed indexes stay
    // consecutive.
    if (!ink.fix) continue;
    const std::string details =
        FormatOrLog(Text("IDS_CM044"), {int64_t{static_cast<int>(ink.tankSize)}, millilitres}, "IDS_CM044");
    SetCostConf(row++, GetInkName(ink.color), details.c_str(),
                Amount(CalcViewCost(std::to_string(ink.cost).c_str(), true)), allocate.c_str());
  }
  if (cost.papers) {
    const CLengthAreaUnit widthUnit = ConfiguredUnit(PAPER_UNIT_WIDTH), lengthUnit = ConfiguredUnit(PAPER_UNIT_LENGTH);
    const std::string widthText = widthUnit.GetUnitString(CLengthAreaUnit::USAGE_UNIT_COST);
    const std::string lengthText = lengthUnit.GetUnitString(CLengthAreaUnit::USAGE_UNIT_COST);
    const std::string mark = DecimalMark().str();
    for (int i = 0; i < papers; ++i) {
      const tagPRINTER_PAPER_t& paper = cost.papers[i];
      if (!paper.fix) continue;
      // The name is taken from the cost entry, then from the caps, and as a last resort the media
      // type id is shown.
      std::string item = paper.paperName;
      if (item.empty()) {
        const char* name = CapsName(caps.mediaTypes, capsTypes, paper.mediaTypeId, false);
        item = name ? name : paper.mediaTypeId;
      }
      // Here the common size names come first and the caps second. A size known to neither is left
      // blank in the details.
      std::string size = GetPaperSizeNameFromID(paper.mediaSizeId).str();
      if (size.empty()) {
        const char* name = CapsName(caps.mediaSizes, capsSizes, paper.mediaSizeId, true);
        size = name ? name : "";
      }
      // The conversion to the configured unit gives text, while the formatter wants a number to
      // place its own decimal mark, so each dimension is read back before it is formatted.
      const double width = ReadShown(CalcViewUnitLength(std::to_string(paper.width).c_str(), widthUnit,
                                                        CLengthAreaUnit::USAGE_UNIT_COST, false));
      const double length = ReadShown(CalcViewUnitLength(std::to_string(paper.length).c_str(), lengthUnit,
                                                         CLengthAreaUnit::USAGE_UNIT_COST, false));
      // Written with the configured mark by the formatter, never by switching the process locale.
      const std::string details =
          FormatOrLog(Text("IDS_CM045"), {size, width, length, widthText, lengthText, int64_t{paper.needNumber}},
                      "IDS_CM045", mark);
      SetCostConf(row++, item.c_str(), details.c_str(),
                  Amount(CalcViewCost(std::to_string(paper.cost).c_str(), true)), allocate.c_str());
    }
  }
  // Other costs are listed without a fix check and have no details. The last column is filled only
  // for an addUp of "1" and stays empty otherwise.
  for (int i = 0; cost.etcs && i < others; ++i) {
    const tagPRINTER_ETC_t& etc = cost.etcs[i];
    SetCostConf(row++, ChooseEtcName(etc.names), "", Amount(CalcViewCost(std::to_string(etc.cost).c_str(), true)),
                std::strcmp(etc.addUp, "1") == 0 ? allocate.c_str() : "");
  }
  // The caps must outlive the paper loop, since CapsName returns pointers into them.
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
  return true;
}

// ---- unpriced items -----------------------------------------------------------------------------

void CCostCalculateManager::GetUnsettingUnitPriceInfos(const CCostTotal* total, std::vector<tagUNIT_PRICE_INFO_t>* infos) {
  // The output is cleared before total is checked, so a null total gives an empty list and not the
  // former one. Inks are appended before papers, an order that sorting later replaces.
  if (!infos) return;
  infos->clear();
  if (!total) return;
  for (int i = 0, n = total->GetUnsettingInkUnitPriceCount(); i < n; ++i) {
    tagUNIT_PRICE_INFO_t info{};
    total->GetUnsettingInkUnitPriceInfoAt(i, &info);
    infos->push_back(info);
  }
  for (int i = 0, n = total->GetUnsettingPaperUnitPriceCount(); i < n; ++i) {
    tagUNIT_PRICE_INFO_t info{};
    total->GetUnsettingPaperUnitPriceInfoAt(i, &info);
    infos->push_back(info);
  }
}

// Orders by printer name, then printer id, kind, item name and, for kind 1 only, size. The id
// keeps the items of two printers with the same name from mixing. Null texts compare as empty.
// Equal items must give false both ways, as std::sort needs a strict ordering; two items of kind 0
// that differ only in size count as equal.
bool CCostCalculateManager::CompareUnitPriceInfos(const tagUNIT_PRICE_INFO_t& a, const tagUNIT_PRICE_INFO_t& b) {
  auto cmp = [](const char* x, const char* y) { return std::strcmp(x ? x : "", y ? y : ""); };
  if (int c = cmp(a.printerName, b.printerName)) return c < 0;
  if (int c = cmp(a.printerId, b.printerId)) return c < 0;
  if (a.kind != b.kind) return a.kind < b.kind;
  if (int c = cmp(a.name, b.name)) return c < 0;
  return a.kind == 1 && cmp(a.size, b.size) < 0;
}

void CCostCalculateManager::SortUnitPriceInfos(std::vector<tagUNIT_PRICE_INFO_t>& infos) {
  std::sort(infos.begin(), infos.end(), CompareUnitPriceInfos);
}

// Finds the texts to show for an unpriced paper. The type name comes from the caps, else the id is
// shown; the size name comes from the common names, then the caps, else the id. When the core is
// not ready both outputs are left as they were. The caps are read anew on each call, so once for
// each paper row of the list.
void CCostCalculateManager::DeterminMediaTypeNameAndSizeName(const tagUNIT_PRICE_INFO_t& info,
                                                             std::string* mediaTypeName, std::string* sizeName) const {
  if (!m_costCalcLibWrapper.IsInitialized() || !mediaTypeName || !sizeName) return;
  mediaTypeName->clear();
  sizeName->clear();
  tagPRINTER_CAPS_t caps{};
  int capsInks = 0, capsTypes = 0, capsSizes = 0;
  if (CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(info.printerId ? info.printerId : "", &caps, &capsInks,
                                                      &capsTypes, &capsSizes) != 0) {
    LogWithContext(__LINE__, 4, 'i', info.printerId ? info.printerId : "",
                   "Caps do not collected. Possibly Caps is 0 count.");
    capsTypes = capsSizes = 0;
  }
  const char* name = info.name ? info.name : "";
  const char* size = info.size ? info.size : "";
  // Points into caps, so it is copied to the output string before the caps are released.
  const char* typeName = CapsName(caps.mediaTypes, capsTypes, name, false);
  *mediaTypeName = typeName ? typeName : name;
  *sizeName = GetPaperSizeNameFromID(size).str();
  if (sizeName->empty()) {
    const char* capsSize = CapsName(caps.mediaSizes, capsSizes, size, true);
    *sizeName = capsSize ? capsSize : size;
  }
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
}

void CCostCalculateManager::SetCostNoneConf(int index, CString printerName, CString kind, CString details) {
  CCostNoneConfData row{index, printerName, kind, details};
  std::lock_guard<CLockObject> lock(m_lock);
  m_costNoneConf.SetAt(index, row);
}

// Rebuilds two things together: the displayed rows and m_noCostPapers, the record that
// CountNoCostPaperDataList and DeleteNoCostPaperDataList work on. A null total ends with no
// displayed rows.
void CCostCalculateManager::MakeCostNoneConfList(const CCostTotal* total) {
  std::vector<tagUNIT_PRICE_INFO_t> infos;
  GetUnsettingUnitPriceInfos(total, &infos);
  SortUnitPriceInfos(infos);
  {
    std::lock_guard<CLockObject> lock(m_lock);
    m_costNoneConf.RemoveAll();
  }
  // The loop only appends papers, so without this the entries of an earlier tabulation would still
  // be counted.
  ClearNoCostPaperDataList();
  int r = 0;
  for (const tagUNIT_PRICE_INFO_t& info : infos) {
    const char* printerName = info.printerName ? info.printerName : "";
    if (info.kind == 0) {
      // For an ink whose name is not found, the text that GetInkName returns is shown as it is,
      // without the IDS_CM218 format around it.
      bool notFound = false;
      const CString name = GetInkName(info.name ? info.name : "", &notFound);
      const std::string details = notFound ? name.str() : FormatOrLog(Text("IDS_CM218"), {name.str()}, "IDS_CM218");
      SetCostNoneConf(r++, printerName, Text("IDS_CM078").c_str(), details.c_str());
    } else if (info.kind == 1) {
      std::string typeName, sizeName;
      DeterminMediaTypeNameAndSizeName(info, &typeName, &sizeName);
      const std::string details = FormatOrLog(Text("IDS_CM219"), {typeName, sizeName}, "IDS_CM219");
      // The size is recorded as "general-purpose" and not as info.size, so a later count or delete
      // must pass that same text to match. Entries are not merged: one media type unpriced in two
      // sizes is recorded twice and counts as 2. A blank type is shown in the list but not
      // recorded.
      if (!IsBlank(info.name)) m_noCostPapers.push_back({info.printerId ? info.printerId : "", info.name, "general-purpose"});
      SetCostNoneConf(r++, printerName, Text("IDS_CM079").c_str(), details.c_str());
    }
  }
}

namespace {
// The predicate holds references to the caller's strings, so it must be used while they live; both
// users below pass it straight to an algorithm. All three ids must match exactly, case included.
auto SamePaper(const CString& printerId, const CString& mediaType, const CString& mediaSize) {
  return [&](const CCostCalculateManager::CNoCostPaperData& p) {
    return p.printerId.str() == printerId.str() && p.mediaTypeId.str() == mediaType.str() &&
           p.mediaSizeId.str() == mediaSize.str();
  };
}
}  // namespace

int CCostCalculateManager::CountNoCostPaperDataList(CString printerId, CString mediaType, CString mediaSize) const {
  return static_cast<int>(
      std::count_if(m_noCostPapers.begin(), m_noCostPapers.end(), SamePaper(printerId, mediaType, mediaSize)));
}

void CCostCalculateManager::DeleteNoCostPaperDataList(CString printerId, CString mediaType, CString mediaSize) {
  // Removes every matching entry, repeated ones too, so the count for the same three ids is 0
  // afterwards.
  std::erase_if(m_noCostPapers, SamePaper(printerId, mediaType, mediaSize));
}

// ---- headers ------------------------------------------------------------------------------------

bool CCostCalculateManager::CollectCostUsedResultHeader() {
  const CConfigManager* config = CConfigManager::getInstance();
  // Without a configuration the currency is empty and the headers are still made.
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  SetListHeader(0, 250, Text("IDS_CM040").c_str(), &m_costUsedResultHeaders, 0);
  SetListHeader(1, 50, Text("IDS_CM074").c_str(), &m_costUsedResultHeaders, 0);
  SetListHeader(2, 60, FormatOrLog(Text("IDS_CM075"), {currency}, "IDS_CM075").c_str(), &m_costUsedResultHeaders, 0);
  return true;
}

bool CCostCalculateManager::CollectPrinterUsedListHeader() {
  SetListHeader(0, 250, Text("IDS_CM040").c_str(), &m_printerUsedHeaders, 0);
  SetListHeader(1, 50, Text("IDS_CM049").c_str(), &m_printerUsedHeaders, 0);
  return true;
}

// The columns stand in the order in which SetCostConf takes its texts: item, details, unit cost,
// allocation. Change the two together.
bool CCostCalculateManager::CollectCostConfHeader() {
  const CConfigManager* config = CConfigManager::getInstance();
  const std::string currency = config ? config->GetCurrencyWrap().str() : std::string();
  SetListHeader(0, 150, Text("IDS_CM040").c_str(), &m_costConfHeaders, 0);
  SetListHeader(1, 150, Text("IDS_CM041").c_str(), &m_costConfHeaders, 0);
  SetListHeader(2, 50, FormatOrLog(Text("IDS_CM042"), {currency}, "IDS_CM042").c_str(), &m_costConfHeaders, 0);
  SetListHeader(3, 50, Text("IDS_CM043").c_str(), &m_costConfHeaders, 0);
  return true;
}

// Same order as the texts of SetCostNoneConf: printer, kind, details.
bool CCostCalculateManager::CollectCostNoneConfHeader() {
  SetListHeader(0, 100, Text("IDS_CM057").c_str(), &m_costNoneConfHeaders, 0);
  SetListHeader(1, 50, Text("IDS_CM040").c_str(), &m_costNoneConfHeaders, 0);
  SetListHeader(2, 150, Text("IDS_CM201").c_str(), &m_costNoneConfHeaders, 0);
  return true;
}
