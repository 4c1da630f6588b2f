// What the core needs to total and export job costs in the user's language: the flat lists of
// display texts, the localized CSV header, the job-log fetch before a tabulation, the export of
// its rows, and the check for another user's change of the printer list.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CEventHandle.h"
#include "CLogManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "CostTotal.h"
#include "ManagerSettings.h"

namespace {

// The job-cost columns of the CSV file before its ink-used fields, in file order.
constexpr int kJobLogColumns[] = {0, 1, 2, 24, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18};
// Slots for the titles that are not ink fields. InitJoblogDataHeader uses 18 of them before the
// ink-used fields and three more around the ink costs; the rest stay zeroed.
constexpr int kFixedElements = 48;

// Copies the whole text or nothing: N-1 characters fit, while a longer text empties the field and
// returns 34. No cut title or key can result.
template <size_t N>
int CopyField(char (&field)[N], const char* text) {
  const size_t n = strnlen(text, N);
  if (n >= N) {
    field[0] = '\0';
    return 34;  // too long, as a bounded copy reports it
  }
  std::memcpy(field, text, n + 1);
  return 0;
}

// The entries borrow the strings of the map. They hold until the map changes and must not be
// freed.
template <typename Entry>
std::vector<Entry> PairsOf(const std::map<std::string, std::string>& table) {
  std::vector<Entry> list;
  for (const auto& [key, text] : table) list.push_back({key.c_str(), text.c_str()});
  return list;
}

}  // namespace

// ---- flat lists of display texts ----------------------------------------------------------------

std::vector<PRINTER_RESULT_STRING_DATA> CCostCalculateManager::GetPrinterResultDataList() const {
  std::vector<PRINTER_RESULT_STRING_DATA> list;
  // Unlike the two lists below, this one owns duplicates of its strings, so it has to go back
  // through ReleasePrinterResultDataList.
  for (const auto& [key, text] : m_printerResults) list.push_back({strdup(key.c_str()), strdup(text.c_str())});
  return list;
}
std::vector<PRINTER_PURPOSE_STRING_DATA> CCostCalculateManager::GetPrinterPurposeDataList() const {
  return PairsOf<PRINTER_PURPOSE_STRING_DATA>(m_printerPurposes);
}
std::vector<LOGICAL_NAME_STRING_DATA> CCostCalculateManager::GetLogicalNameDataList() const {
  return PairsOf<LOGICAL_NAME_STRING_DATA>(m_logicalNames);
}
void CCostCalculateManager::ReleasePrinterResultDataList(std::vector<PRINTER_RESULT_STRING_DATA>& list) {
  for (PRINTER_RESULT_STRING_DATA& pair : list) {
    // The fields are const for their readers, but the strings came from strdup and are freed here.
    // Lists that borrow from a map must not be passed in.
    std::free(const_cast<char*>(pair.key));
    std::free(const_cast<char*>(pair.text));
  }
  list.clear();
}

// ---- the localized CSV header -------------------------------------------------------------------

void CCostCalculateManager::InitJoblogDataHeader(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header) {
  // Both records start zeroed, so without the core, or when it fills in nothing, the header is
  // built with the fixed columns alone.
  tagJOBCOST_RECORD_t used{}, costs{};
  if (m_costCalcLibWrapper.IsInitialized()) {
    if (CORE_FN(m_costCalcLibWrapper, GetMergedInkUsedFieldsIF)(&used) != 0)
      Log(__LINE__, 10, "GetMergedInkUsedFieldsIF() failed.");
    if (CORE_FN(m_costCalcLibWrapper, GetMergedInkCostFieldsIF)(&costs) != 0)
      Log(__LINE__, 10, "GetMergedInkCostFieldsIF() failed.");
  }
  // A count is used just when its array exists, which keeps the loops below from reading through a
  // null pointer.
  const uint32_t usedCount = used.elements ? used.count : 0, costCount = costs.elements ? costs.count : 0;
  // With six ink-used and six ink-cost fields this makes 6 + 6 + 48 = 60 slots.
  const size_t capacity = usedCount + costCount + kFixedElements;
  // The array stays with the header after this method and is not freed here. calloc leaves the
  // unused slots as empty strings.
  header.elements = static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(capacity, sizeof(tagJOBCOST_ELEMENT_t)));
  if (header.elements) {
    // The count must be set before the first SetRecord, which refuses an index at or beyond it.
    header.count = static_cast<int32_t>(capacity);
    header.lengthUnit = header.widthUnit = header.areaUnit = 1;
    int next = 0;
    // The order of the writes is the order of the columns in the file: job-log columns, ink used,
    // columns 19 and 20, ink costs, and column 21 last.
    for (int column : kJobLogColumns) SetRecord(header, column, &next);
    const CString usedTitle = CConfigManager::GetResourceString("IDS_CM147");
    for (uint32_t i = 0; i < usedCount; ++i) {
      // 13 is the length of job_used_ink_, so the part after it names the ink. A shorter key is
      // used whole, and the complete key is passed along as well.
      const char* key = used.elements[i].key;
      SetInkDetailHeaderRecord(&header.elements[next++], usedTitle, strnlen(key, 256) >= 13 ? key + 13 : key, key);
    }
    // Taken before the cost columns are added, it marks where they begin: 18 fixed columns and six
    // inks give 24.
    header.jobLogColumnCount = next;
    SetRecord(header, 19, &next);
    SetRecord(header, 20, &next);
    const CString costTitle = CConfigManager::GetResourceString("IDS_CM146");
    for (uint32_t i = 0; i < costCount; ++i) {
      const char* key = costs.elements[i].key;
      // The same for ink costs, where the prefix InkCostDetail_ has 14 characters.
      SetInkDetailHeaderRecord(&header.elements[next++], costTitle, strnlen(key, 256) >= 14 ? key + 14 : key, key);
    }
    SetRecord(header, 21, &next);
    header.groupValue = 2;
    // Counts the columns written since the mark: with six inks, 19 and 20, the six costs and 21
    // make nine.
    header.costColumnCount = next - header.jobLogColumnCount;
  } else {
    header.count = 0;
  }
  // The titles and keys were copied into the header, so the core's records can go. This also runs
  // when the header could not be allocated.
  if (m_costCalcLibWrapper.IsInitialized()) {
    CORE_FN(m_costCalcLibWrapper, ReleaseJobCostRecordIF)(&used);
    CORE_FN(m_costCalcLibWrapper, ReleaseJobCostRecordIF)(&costs);
  }
}

void CCostCalculateManager::SetRecord(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t& header, int columnId, int* next) {
  const CConfigManager* config = CConfigManager::getInstance();
  // A refused column writes nothing and does not advance the index, so the titles stay without
  // gaps.
  if (!config || !next || *next < 0 || *next >= header.count) return;
  const CString key = config->GetJobCostHeaderName(columnId);
  std::string text = config->GetJobCostHeaderLocalizeString(key).str();
  const char* formatId = nullptr;
  std::string argument;
  switch (columnId) {
    case 7:
      // The area title takes its unit from the class for square metres, not from the unit the user
      // has set for the window.
      formatId = "IDS_CM012";
      argument = CLengthAreaUnit(CLengthAreaUnit::UNIT_M2, CLengthAreaUnit::PHYSICAL_AREA)
                     .GetUnitString(CLengthAreaUnit::USAGE_RESULT);
      break;
    case 0: formatId = "IDS_CM005"; break;
    case 19: formatId = "IDS_CM020"; break;
    case 20: formatId = "IDS_CM021"; break;
    case 21: formatId = "IDS_CM022"; break;
    default: break;
  }
  // The file's cost titles name the currency as the window's columns do, never "Cost ()".
  if (columnId != 7) argument = config->GetCurrencyWrap().str();
  // Columns without a format id keep their plain localized title, and the argument goes unused.
  if (formatId) {
    const std::string format = CConfigManager::GetResourceString(formatId).str();
    // A translation that does not take the one argument keeps the column's own title.
    std::string filled;
    // The title changes just when the format accepts its argument. If not, FormatOrLog is called
    // for its log entry alone, and an empty translation is passed over silently.
    if (CheckedFormat(format, {argument}, &filled)) text = filled;
    else if (!format.empty()) FormatOrLog(format, {argument}, formatId);
  }
  tagJOBCOST_ELEMENT_t& element = header.elements[*next];
  CopyField(element.key, key);
  CopyField(element.value, text.c_str());
  element.type[0] = '\0';
  // The index moves on after the slot is filled, so it also tells the caller how many columns
  // exist.
  ++*next;
}

// Composes a title such as "Title(Ink)" from the column name and the ink's display name. The key
// field keeps the full key, not the shortened ink id.
void CCostCalculateManager::SetInkDetailHeaderRecord(tagJOBCOST_ELEMENT_t* element, const char* itemName,
                                                     const char* inkId, const char* keyName) {
  if (!element || !itemName || !inkId || !keyName) {
    Log(__LINE__, 8, "pHeaderRecord or pItemName or pInkId or pKeyName is NULL.");
    return;
  }
  const std::string title = std::string(itemName) + "(" + GetInkName(inkId).str() + ")";
  // A key that is too long is logged and left empty, and the title is still written; the caller is
  // not told.
  if (int r = CopyField(element->key, keyName); r != 0) Log(__LINE__, r, "U_STRCPY_S(Key) failed.");
  if (int r = CopyField(element->value, title.c_str()); r != 0) Log(__LINE__, r, "U_STRCPY_S(Value) failed.");
  element->type[0] = '\0';
}

// ---- fetch, export and the printer-list check ---------------------------------------------------

int CCostCalculateManager::CalcCostTotal(CCostTotal* total, bool fetch, std::multiset<std::string>* failedPrinters,
                                         const BasicFilterList& printers, const SpanFilterList& spans,
                                         const BasicFilterList& sections, const BasicFilterList& accountId2s,
                                         const BasicFilterList& owners, OTHER_FILTER_TYPE type,
                                         const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, CostTotalData* result) {
  if (!total) {
    Log(__LINE__, 8, "CalcCostTotal CostData is NULL.");
    return -1;
  }
  // Fetching comes first, so that logs just received can enter the tabulation. Without a fetch
  // failedPrinters is not touched.
  if (fetch) FetchDataFromPrinters(printers, failedPrinters);
  tagJOBLOGDB_FILTER_t filter{};
  GetSavedJoblogFilter(filter, printers, spans, sections, accountId2s, owners, type);
  const tagJOBLOGDB_CALLBACK_t callbacks = JobLogCallbacks();

  tagCCMap_t paperNames{static_cast<tagCCMapPair_t*>(std::calloc(kPaperNameIdCount, sizeof(tagCCMapPair_t))),
                        kPaperNameIdCount};
  // Maps each paper id to the name the user sees, in the same order as PaperNameIdList. snprintf
  // cuts names that exceed the field.
  for (int i = 0; paperNames.entries && i < kPaperNameIdCount; ++i) {
    std::snprintf(paperNames.entries[i].key, sizeof paperNames.entries[i].key, "%s", PaperNameIdList[i].mediaName);
    std::snprintf(paperNames.entries[i].value, sizeof paperNames.entries[i].value, "%s",
                  GetPaperSizeShownName(PaperNameIdList[i].mediaName).c_str());
  }

  // These lists stay in locals because Calculate receives pointers to their data. They must live
  // until it returns.
  std::vector<PRINTER_RESULT_STRING_DATA> results = GetPrinterResultDataList();
  std::vector<PRINTER_PURPOSE_STRING_DATA> purposes = GetPrinterPurposeDataList();
  std::vector<LOGICAL_NAME_STRING_DATA> logicalNames = GetLogicalNameDataList();
  CAPS_MEDIATYPE_PAPER_NAME_LIST caps{};
  // The flag decides twice: whether the names are passed to Calculate, and whether they are
  // released afterwards.
  const bool haveCaps = m_costCalcLibWrapper.IsInitialized() &&
                        CORE_FN(m_costCalcLibWrapper, GetCapsMediaTypePaperNameListIF)(&caps);
  static const CString missingPaperName = CConfigManager::GetResourceString("IDS_CM089");
  static const CString mask = CConfigManager::GetResourceString("ID_MASK_STRING");
  static const CString overflow = CConfigManager::GetResourceString("ID_OVERFLOW_STRING");

  const int calculated = total->Calculate(
      CurrentLanguageId(), &filter, header, &paperNames, results.data(), static_cast<int>(results.size()),
      purposes.data(), static_cast<int>(purposes.size()), logicalNames.data(), static_cast<int>(logicalNames.size()),
      haveCaps ? &caps : nullptr, missingPaperName, mask, overflow, m_paperNames.data(),
      static_cast<int>(m_paperNames.size()), &callbacks);
  // A failed calculation leaves the caller's result as it was, so the return value has to be
  // checked before reading it.
  if (calculated == 0) total->GetTotalCost(result);

  // The clean-up runs after success and failure alike. An early return added above would leak the
  // duplicated texts, the filter arrays and the paper names.
  ReleasePrinterResultDataList(results);
  ReleasePrinterPurposeDataList(purposes);
  ReleaseLogicalNameDataList(logicalNames);
  if (haveCaps) CORE_FN(m_costCalcLibWrapper, ReleaseCapsMediaTypePaperNameListIF)(&caps);
  std::free(filter.printers);
  std::free(filter.names);
  std::free(filter.terms);
  std::free(paperNames.entries);
  return calculated;
}

void CCostCalculateManager::FetchDataFromPrinters(const std::vector<std::pair<std::string, bool>>& printers,
                                                  std::multiset<std::string>* failedPrinters) {
  // Cleared before the check of the core, so names from an earlier fetch do not survive a call
  // that ends at once.
  if (failedPrinters) failedPrinters->clear();
  if (!m_costCalcLibWrapper.IsInitialized()) return;
  tagPRINTER_INFO_t* managed = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &managed);
  CEventHandle jobEvent;  // held while the fetch runs
  if (!m_jobEventName.IsEmpty()) jobEvent.Open(m_jobEventName, 0);

  std::vector<tagPRINTER_INFO_t> chosen;
  for (int i = 0; managed && i < count; ++i) {
    if (!managed[i].regist) continue;
    // An empty filter means every registered printer, while a filter with entries but no tick
    // selects none. With A ticked and B not, A alone is asked.
    bool pick = printers.empty();
    for (const auto& [id, ticked] : printers)
      if (ticked && strcasecmp(id.c_str(), managed[i].printerId) == 0) pick = true;
    if (pick) chosen.push_back(managed[i]);
  }
  // The core reports failures by id, but the caller shows names. An id missing from the list gives
  // an empty name.
  auto nameOf = [&](const char* id) {
    for (int i = 0; managed && i < count; ++i)
      if (strcasecmp(managed[i].printerId, id) == 0) return std::string(managed[i].name);
    return std::string();
  };
  // With nothing chosen the core is not asked for logs and no failure is reported.
  if (!chosen.empty()) {
    if (CORE_FN(m_costCalcLibWrapper, ReqJobLogIF)(chosen.data(), static_cast<int>(chosen.size())) != 0) {
      Log(__LINE__, 5, "Send Failed. joblog Get Error.");
      // Nothing was asked of any of them: each one failed.
      if (failedPrinters)
        for (const tagPRINTER_INFO_t& p : chosen) failedPrinters->insert(p.name);
    } else {
      int reload = 0;
      // Receiving follows a successful request. An error here is logged and the method goes on,
      // because the printers that failed are still to be collected.
      if (CORE_FN(m_costCalcLibWrapper, RecvJobLogIF)(&reload) != 0) Log(__LINE__, 5, "Recv Failed. joblog Get Error.");
      if (reload) {
        // The entry is fetched first and tested, so a core without it leads to a log line instead
        // of a call through null.
        auto reloadList = CORE_FN(m_costCalcLibWrapper, ReLoadPrinterListIF);
        if (!reloadList) Log(__LINE__, 1, "ReLoadPrinterListIF is NULL.");
        else if (reloadList() != 0) Log(__LINE__, 10, "ReLoadPrinterListIF failed.");
      }
      if (failedPrinters) {
        char** ids = nullptr;
        const int failed = CORE_FN(m_costCalcLibWrapper, GetFailedPrintersToGetJobLogIF)(&ids);
        // A multiset keeps equal names apart, so two failed printers of the same name count as
        // two. A null id is entered as an empty name.
        for (int i = 0; ids && i < failed; ++i) failedPrinters->insert(ids[i] ? nameOf(ids[i]) : std::string());
        CORE_FN(m_costCalcLibWrapper, ReleaseFailedPrintersToGetJobLogIF)(&ids, failed > 0 ? failed : 0);
      }
    }
  }
  // Released last, since nameOf still reads this list while the failures are collected.
  if (managed) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&managed);
}

bool CCostCalculateManager::JobCostExport(CCostTotal& total, const char* path, const tagJOBCOST_RECORD_t* records,
                                          unsigned count) {
  // The core must be initialized although the export goes through the total object. Both causes
  // share one log message.
  if (!path || !m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 8, "JobCostExport invalid argument");
    return false;
  }
  return total.ExportCostTabulation(path, records, count);
}

// Returns 0 when the printer list is unchanged, 1 when another user changed it and -1 on an error
// or without the core. Other results are passed on without a log entry.
int CCostCalculateManager::CallCompPrinterDatas() {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 10, "IF Call Error.");
    Log(__LINE__, 10, "Compare Error.");
    return -1;
  }
  const CConfigManager* config = CConfigManager::getInstance();
  const CString language = config ? config->GetInitialLanguage() : CString();
  const int result = CORE_FN(m_costCalcLibWrapper, CompPrinterDatasIF)(language, "");
  if (result == 0) Log(__LINE__, 10, "Printer List is not Changed by other user.", 'i');
  else if (result == 1) Log(__LINE__, 10, "Printer List is Changed by other user.", 'i');
  else if (result == -1) Log(__LINE__, 10, "Compare Error.");
  return result;
}

// ---- flat maps ----------------------------------------------------------------------------------

bool ConvertFromMapClassToStructure(const std::map<std::string, std::string>& map, tagCostCalcMap_t* out) {
  if (!out) return false;
  *out = {};
  // An empty map is a success with null pairs and count 0, so callers must not take null pairs for
  // a failure.
  if (map.empty()) return true;
  auto* pairs = static_cast<tagCostCalcMapPair_t*>(std::calloc(map.size(), sizeof(tagCostCalcMapPair_t)));
  if (!pairs) return false;
  // The array is attached before it is filled, so that FreeMap can release everything if a copy
  // fails midway.
  out->pairs = pairs;
  for (const auto& [key, value] : map) {
    tagCostCalcMapPair_t& pair = pairs[out->count];
    pair.key = strdup(key.c_str());
    pair.value = strdup(value.c_str());
    // Counted before the check, so a pair with one copied half is included when FreeMap runs; free
    // accepts the null half.
    ++out->count;
    if (!pair.key || !pair.value) {
      FreeMap(out);
      return false;
    }
  }
  return true;
}

// For maps built by ConvertFromMapClassToStructure, whose strings and array come from
// malloc-family calls. The reset of pointer and count lets it be called again on the same map.
void FreeMap(tagCostCalcMap_t* map) {
  if (!map) return;
  for (uint32_t i = 0; map->pairs && i < map->count; ++i) {
    std::free(const_cast<char*>(map->pairs[i].key));
    std::free(const_cast<char*>(map->pairs[i].value));
    map->pairs[i] = {};
  }
  std::free(map->pairs);
  map->pairs = nullptr;
  map->count = 0;
}
