// The application side of the core's job-cost page cache: the price books handed over before a
// build, the sort values the core asks for, and the rows the main table and the job-property
// window show.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CLogManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "FixedText.h"
#include "ManagerSettings.h"

namespace {

// These are 2^64-2 and 2^64-1 in decimal text, because sort values travel as strings. In an
// unsigned 64-bit ascending order a job without a price comes just before one whose paper cost
// overflowed.
constexpr const char* kSortMaxMissing = "18446744073709551614";   // no price: after every priced job
constexpr const char* kSortMaxOverflow = "18446744073709551615";  // paper cost overflowed: after those

// The test is on the text, not the number: "" and "0" count as missing, while "0.0" or "00" pass
// as a given size.
bool IsMissing(const char* size) { return size[0] == '\0' || std::strcmp(size, "0") == 0; }

// N is deduced from the array, so the bound passed on is the field's real size. A plain char
// pointer does not compile here.
template <size_t N>
void Put(char (&field)[N], const CString& text) {
  CopyToField(field, N, text.str());
}

// Finds a paper by exact, case-sensitive id with a linear scan. The result points into
// PaperNameIdList, so callers must not free it, and they must handle nullptr for an id the table
// does not hold.
const PAPER_NAME_ID* PaperRow(const char* id) {
  for (const PAPER_NAME_ID& row : PaperNameIdList)
    if (std::strcmp(id, row.mediaName) == 0) return &row;
  return nullptr;
}

// The text is fetched on the first call and kept until the process ends. A first call made before
// the string resources are ready would therefore fix whatever came back then.
const CString& MaskText() {
  static const CString text = CConfigManager::GetResourceString("ID_MASK_STRING");
  return text;
}
const CString& OverflowText() {
  static const CString text = CConfigManager::GetResourceString("ID_OVERFLOW_STRING");
  return text;
}

// "YYYY/MM/DD hh:mm:ss" in the configured order of year, month and day, with separator "/".
CString DateInConfiguredOrder(const char* text) {
  const std::string stamp = text;
  // Just the length and the two slashes are tested. An empty, shorter or differently separated
  // text goes back unchanged, and the substr calls below rely on the ten characters checked here.
  if (stamp.size() < 10 || stamp[4] != '/' || stamp[7] != '/') return text;
  const std::string year = stamp.substr(0, 4), month = stamp.substr(5, 2), day = stamp.substr(8, 2),
                    rest = stamp.substr(10);
  const CConfigManager* config = CConfigManager::getInstance();
  const std::string format = config ? config->GetDateWrap().str() : std::string();
  // With "2024/03/09 14:05:00" the parts are 2024, 03, 09 and " 14:05:00", giving "03/09/2024
  // 14:05:00". The rest keeps its leading space, so none is added.
  if (format == "MM/DD/YYYY") return (month + "/" + day + "/" + year + rest).c_str();
  if (format == "DD/MM/YYYY") return (day + "/" + month + "/" + year + rest).c_str();
  // A different format, or no configuration at all, keeps the year first.
  return text;
}

// The value of the first detail whose name equals the key without regard to case.
std::string DetailValue(const tagINK_COST_DETAILS_t& details, const char* key) {
  // A null array is treated as empty whatever its count says. The caller gets an empty string both
  // for an absent name and for an empty value.
  for (uint32_t i = 0; details.pairs && i < details.count; ++i)
    if (strcasecmp(details.pairs[i].key, key) == 0) return details.pairs[i].value;
  return {};
}

}  // namespace

// ---- counting and cache builds ------------------------------------------------------------------

namespace {
// The arrays must come from the malloc family, as they go back through free. Resetting the
// pointers makes a second call harmless, and the filter's other fields are left as they were.
void FreeFilter(tagJOBLOGDB_FILTER_t& filter) {
  std::free(filter.printers);
  std::free(filter.names);
  std::free(filter.terms);
  filter.printers = nullptr;
  filter.names = nullptr;
  filter.terms = nullptr;
}
}  // namespace

void CCostCalculateManager::SetJobLogFilter() {
  // The old arrays have to be freed before the rebuild, because CreateJobLogDBFilter starts by
  // zeroing the structure and would lose their addresses.
  FreeFilter(m_filter);
  CreateJobLogDBFilter(FILTERING_TYPE_JOBLOG, m_filter);
  if (m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, SetCurrentJobLogFilterIF)(&m_filter);
}

void CCostCalculateManager::CreateJobLogDBFilter(FILTERING_TYPE type, tagJOBLOGDB_FILTER_t& filter) {
  // This overwrites the structure without freeing anything, so a caller that reuses a filter must
  // release its arrays first, as SetJobLogFilter does.
  filter = {};
  // The saved ticks must name what the core holds now, or a new printer or owner stays out.
  UpdatePrinterFilter(nullptr);
  UpdateSpanFilter();
  UpdateSectionFilter(OTHER_FILTER_TYPE_SECTION);
  UpdateSectionFilter(OTHER_FILTER_TYPE_ACCOUNTID2);
  UpdateOwnerFilter();
  const CConfigManager* config = CConfigManager::getInstance();
  // The ticks are read here, after the updates above have written them, and they come from the set
  // saved for this filtering type.
  GetSavedJoblogFilter(filter, config->GetPrinterFilter(type), config->GetSpanDateFilter(type),
                       config->GetSectionFilter(type), config->GetAccountId2Filter(type), config->GetOwnerFilter(type),
                       config->GetSelectedOtherFilterType(type));
}

// Counts jobs for ticks that are not yet in force: the filter is built in a local, freed after the
// call, and m_filter stays untouched. A negative result from the core is reported as 0.
unsigned CCostCalculateManager::GetJobLogCountWithFilter(const BasicFilterList& printers, const SpanFilterList& spans,
                                                         const BasicFilterList& sections,
                                                         const BasicFilterList& accountId2s,
                                                         const BasicFilterList& owners, OTHER_FILTER_TYPE type) const {
  if (!m_costCalcLibWrapper.IsInitialized()) return 0;
  tagJOBLOGDB_FILTER_t filter{};
  GetSavedJoblogFilter(filter, printers, spans, sections, accountId2s, owners, type);
  const int count = CORE_FN(m_costCalcLibWrapper, GetJobLogExportCountIF)(&filter);
  FreeFilter(filter);
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

// Uses the filter SetJobLogFilter built last, so ticks changed since then do not count until that
// method runs again.
unsigned CCostCalculateManager::GetJobLogCount() const {
  if (!m_costCalcLibWrapper.IsInitialized()) return 0;
  const int count = CORE_FN(m_costCalcLibWrapper, GetJobLogExportCountIF)(&m_filter);
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

// Builds the sorted page cache in a fixed order: printer list, price books, media names, then the
// jobs. It returns -1 without the core, the error of createPrinterCostDataCache if that step
// fails, and otherwise the result of CreateCacheIF.
int CCostCalculateManager::CreateCacheOnFilter(int start, int pageMax, int* jobCount, const char* sortKey,
                                               JOBLOG_SORT_ORDER order) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // The list of the previous build goes back to the core before its pointer is overwritten. The
  // new one is kept after this method ends, since CachedPrinter reads it during sorting and again
  // when rows are fetched.
  if (m_printers) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&m_printers);
  m_printers = nullptr;
  m_printerCount = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &m_printers);
  const uint16_t language = CurrentLanguageId();
  // The price books must be in place before the core prices jobs. On an error the method leaves
  // here, so the media names of the earlier build stay in use.
  if (const int result = createPrinterCostDataCache(m_printerCount, m_printers); result != 0) return result;
  CAPS_MEDIATYPE_PAPER_NAME_LIST caps{};
  CORE_FN(m_costCalcLibWrapper, GetCapsMediaTypePaperNameListIF)(&caps);
  // The names are copied into the manager before the core's own list is released two steps below.
  m_pageCaps = CopyCapsNames(caps);
  m_havePageCaps = true;
  CORE_FN(m_costCalcLibWrapper, ReleaseCapsMediaTypePaperNameListIF)(&caps);
  // While this call runs, the core asks CreateCacheCallback for the jobs' sort values. Whatever
  // that callback reads, such as m_printers, therefore has to be set by now.
  return CORE_FN(m_costCalcLibWrapper, CreateCacheIF)(start, pageMax, jobCount, language, sortKey, order,
                                                      &CCostCalculateManager::CreateCacheCallback);
}

// Gives the core one price book per printer. It returns 0 on success, -2 for unusable arguments or
// a core that is not initialized, and -1 when a printer's costs or capabilities cannot be read.
int CCostCalculateManager::createPrinterCostDataCache(int count, tagPRINTER_INFO_t* printers) {
  // No printers counts as success. This is tested before the null check because an empty list may
  // come with a null pointer.
  if (count == 0) return 0;
  if (!printers || count < 0 || !m_costCalcLibWrapper.IsInitialized()) return -2;
  // The cache is cleared once, ahead of the loop. Clearing it inside would drop the books of the
  // printers already handed over.
  CORE_FN(m_costCalcLibWrapper, ClearPrinterCacheIF)();
  for (int i = 0; i < count; ++i) {
    tagPRINTER_INFO_t& printer = printers[i];
    tagUNIT_COST_t cost{};
    tagPRINTER_CAPS_t caps{};
    int inks = 0, papers = 0, others = 0, capsInks = 0, capsTypes = 0, capsSizes = 0;
    const int costResult = CORE_FN(m_costCalcLibWrapper, GetPrinterCostIF)(printer.printerId, &cost, &inks, &papers, &others);
    const int capsResult =
        CORE_FN(m_costCalcLibWrapper, GetPrinterCapsIF)(printer.printerId, &caps, &capsInks, &capsTypes, &capsSizes);
    // A price book read only in part would price that printer's jobs wrongly: hand over none.
    const bool read = costResult == 0 && capsResult == 0;
    // Both reads are needed, as the core takes costs and capabilities together in one call.
    if (read) {
      for (int p = 0; cost.papers && p < papers; ++p) {
        // The paper kind is looked up in the application's own table by size id and written into
        // the cost record before the hand-over. An id the table lacks gets kind 0.
        const PAPER_NAME_ID* row = PaperRow(cost.papers[p].mediaSizeId);
        cost.papers[p].paperKind = row ? row->paperKind : 0;
      }
      CORE_FN(m_costCalcLibWrapper, SetPrinterCostDataIF)(&printer, cost, caps, inks, papers, others, capsInks,
                                                          capsTypes, capsSizes, CurrentLanguageId());
    }
    // Both structures are released whether or not the reads succeeded, so whatever a failed read
    // had allocated is returned too. They start zeroed, and the hand-over above must come first
    // because it still uses their arrays.
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCapsIF)(&caps);
    CORE_FN(m_costCalcLibWrapper, ReleasePrinterCostIF)(&cost);
    // One unreadable printer ends the loop: the printers after it are not read, and
    // CreateCacheOnFilter passes on the -1 without building the page cache.
    if (!read) {
      CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'e', "", printer.printerId,
                                           "Read Cost/Caps File Error. Memory-Alloc possibility of Failed.");
      return -1;
    }
  }
  return 0;
}

// ---- sort values --------------------------------------------------------------------------------

CString CCostCalculateManager::GetCostSortValue(const char* cost, bool isSet, bool isOverflow) const {
  if (!cost) {
    Log(__LINE__, 8, "ppCostVal is NULL.");
    return {};
  }
  // A set price wins over the overflow flag. The flag just chooses which of the two end-of-list
  // values an unpriced job receives.
  if (isSet) return cost;
  return isOverflow ? kSortMaxOverflow : kSortMaxMissing;
}

// The id is compared exactly. The pointer is valid until the next CreateCacheOnFilter releases the
// list, so it must not be stored, and it is nullptr before the first build or for a printer
// outside the list.
const tagPRINTER_INFO_t* CCostCalculateManager::CachedPrinter(const char* printerId) const {
  for (int i = 0; m_printers && i < m_printerCount; ++i)
    if (std::strcmp(m_printers[i].printerId, printerId) == 0) return &m_printers[i];
  return nullptr;
}

// Turns the column key into an enum once, so that SortValueOf can switch on it for each job
// instead of comparing strings. Named keys must match in letter case, detail prefixes need not.
CCostCalculateManager::SortValueSource CCostCalculateManager::SortValueSourceOf(const std::string& key) {
  using S = SortValueSource;
  // No named key begins with a detail's prefix, so the names are tried first.
  static const std::pair<const char*, S> kNamed[] = {
      {"Cost", S::Cost},
      {"job_used_area", S::UsedArea},
      {"job_used_size_width", S::UsedWidth},
      {"job_used_size_height", S::UsedHeight},
      {"job_used_ink_total", S::InkUsedTotal},
      {"job_time_at_processing", S::ProcessingTime},
      {"job_time_at_completed", S::Duration},
      {"job_impressions_completed", S::Impressions},
      {"PaperCost", S::PaperCost},
      {"InkCostTotal", S::InkCost},
      {"InkCostTotalEtc", S::OtherCost},
      {"PrinterName", S::PrinterName},
      {"job_account_item_id1", S::AccountItemId1},
      {"job_account_item_id2", S::AccountItemId2},
      {"job_name", S::JobName},
      {"job_complete_state", S::CompleteState},
      {"job_media_type_name", S::MediaTypeName},
      {"job_data_size_name", S::DataSizeName},
      {"job_owner", S::Owner},
      {"job_printquality", S::PrintQuality},
      {"job_description", S::Description},
      {"job_printpurpose", S::PrintPurpose},
      {"job_inputbin_logical_name", S::InputBinLogicalName},
  };
  // Whole names must be tried before the prefixes: job_used_ink_total also starts with the 13
  // characters job_used_ink_ and would otherwise be searched among the ink details.
  for (const auto& [name, source] : kNamed)
    if (key == name) return source;
  // A key shorter than its prefix is compared whole, so it never matches a detail.
  if (strncasecmp(key.c_str(), "InkCostDetail_", 14) == 0) return S::InkCostDetail;
  if (strncasecmp(key.c_str(), "job_used_ink_", 13) == 0) return S::InkUsedDetail;
  // The key may still be a column the core has passed along by name; SortValueOf then looks it up
  // in unrecognisedData.
  return S::Unrecognised;
}

// Works in two stages. Numeric sources return from the first switch and leave *numeric as the
// caller set it, true; the remaining ones get false and return text.
std::string CCostCalculateManager::SortValueOf(const tagCCJOBCOST_DATA_t& job, const std::string& key,
                                               SortValueSource source,
                                               const std::map<std::string, std::string>* unrecognisedData,
                                               bool* numeric) const {
  // The Change methods rewrite a buffer in place and the job is const, so they work on a local
  // copy. Sorting by the converted text makes the order follow what the user reads rather than the
  // stored keys.
  auto converted = [this](const char* text, void (CCostCalculateManager::*change)(char*, unsigned long) const) {
    char copy[256] = {};
    const size_t n = strnlen(text, sizeof copy);
    // strnlen stops at 256, so 255 characters still fit with their terminator. A longer text is
    // logged and sorted unconverted.
    if (n >= sizeof copy) {
      CString message;
      message.Format("U_STRCPY_S falied. return [%d]", 34);
      Log(__LINE__, 10, message);
      return std::string(text);
    }
    std::memcpy(copy, text, n);
    (this->*change)(copy, sizeof copy);
    return std::string(copy);
  };
  // Uses the same fallbacks as CompleteWidthAndHeight: the job's own size, then the metric size of
  // the named paper, then the data size. The two must agree, or rows would be ordered by other
  // sizes than they show.
  auto size = [&](const char* value, bool width) {
    if (!IsMissing(value)) return std::string(value);
    if (const PAPER_NAME_ID* row = PaperRow(job.dataSizeName))
      return std::to_string(width ? row->widthMetric : row->heightMetric);
    return std::string(width ? job.dataWidth : job.dataHeight);
  };
  const bool paperSet = job.paperCostFixed != 0, inkSet = job.inkCostFixed != 0;
  using S = SortValueSource;
  switch (source) {
    // A total needs both the paper and the ink price. With one of them unset the job gets the
    // overflow value if the paper cost overflowed, and the missing value if not.
    case S::Cost: return GetCostSortValue(job.totalCost, paperSet && inkSet, job.paperCostOverflowed != 0).str();
    case S::UsedArea: return job.usedArea;
    case S::UsedWidth: return size(job.width, true);
    case S::UsedHeight: return size(job.height, false);
    case S::InkUsedTotal: return job.inkUsedTotal;
    case S::ProcessingTime: return std::to_string(job.processingTime);
    case S::Duration: return std::to_string(job.duration);
    case S::Impressions: return job.impressions;
    case S::PaperCost: return GetCostSortValue(job.paperCost, paperSet, job.paperCostOverflowed != 0).str();
    case S::InkCost: return GetCostSortValue(job.inkCost, inkSet, false).str();
    case S::OtherCost: return GetCostSortValue(job.otherCost, job.otherCostFixed != 0, false).str();
    // The whole key is compared, prefix included. A job that did not use this ink yields an empty
    // string, still flagged as numeric.
    case S::InkCostDetail: return DetailValue(job.inkCostDetails, key.c_str());
    case S::InkUsedDetail: return DetailValue(job.inkUsedDetails, key.c_str());
    default: break;
  }

  *numeric = false;
  // The sources handled above have all returned, so what arrives here is compared as text.
  switch (source) {
    case S::PrinterName: return job.printerName;
    case S::AccountItemId1: return job.accountItemId1;
    case S::AccountItemId2: return job.accountItemId2;
    case S::JobName: return job.jobName;
    case S::CompleteState: return converted(job.completeState, &CCostCalculateManager::ChangePrinterResult);
    case S::MediaTypeName:
      // The shown media name depends on the printer's capabilities. Without a printer id the
      // stored name is used as it is.
      return job.printerId[0] ? GetCapsPaperTypeName(job.printerId, job.mediaTypeName) : job.mediaTypeName;
    case S::DataSizeName: return GetPaperSizeShownName(job.dataSizeName).str();
    case S::Owner: return job.owner;
    case S::PrintQuality: return job.printQuality;
    case S::Description: return job.description;
    case S::PrintPurpose: return converted(job.printPurpose, &CCostCalculateManager::ChangePrinterPurpose);
    case S::InputBinLogicalName: return converted(job.inputBinLogicalName, &CCostCalculateManager::ChangeLogicalName);
    default: break;
  }
  // A printer that does not disclose its other fields sorts them all as the mask, so the order
  // tells nothing of their values.
  const tagPRINTER_INFO_t* printer = CachedPrinter(job.printerId);
  if (printer && printer->defaultFieldDisclosure != 0) return MaskText().str();
  if (!unrecognisedData) return {};
  // This lookup is exact in letter case, and a job that lacks the column sorts with an empty text.
  auto it = unrecognisedData->find(key);
  return it == unrecognisedData->end() ? std::string() : it->second;
}

// The core calls this as a plain function, so it is static and reaches the manager through
// getInstance. It returns false for null arguments and for a value that does not fit the buffer.
bool CCostCalculateManager::CreateCacheCallback(const tagCCJOBCOST_DATA_t& job, const char* pSortKey,
                                                const std::map<std::string, std::string>* unrecognisedData,
                                                char* pCriterionSort, unsigned long size, bool* pIsNumeric) {
  CCostCalculateManager* self = getInstance();
  if (!self) return false;
  if (!pSortKey || !pCriterionSort || !pIsNumeric) {
    self->Log(__LINE__, 8, "pSortKey or pCriterionSort or pIsNumeric is NULL.");
    return false;
  }
  *pIsNumeric = true;
  // The key is looked up once for all the jobs of a build, not for each.
  thread_local std::string lastKey;
  thread_local SortValueSource lastSource = SortValueSourceOf(lastKey);
  // The remembered key is kept per thread, so builds on different threads do not disturb each
  // other. Both variables must change together, or a key would be read with the source of another.
  if (lastKey != pSortKey) {
    lastKey = pSortKey;
    lastSource = SortValueSourceOf(lastKey);
  }
  const std::string value = self->SortValueOf(job, lastKey, lastSource, unrecognisedData, pIsNumeric);
  // The buffer as snprintf("%s") leaves it, copied rather than formatted: this runs for every job
  // of a sorted page build.
  const size_t length = strnlen(value.c_str(), value.size());
  // The terminator needs a byte too: with a buffer of 256, a value of 255 characters fits and one
  // of 256 fails. A size of 0 fails without the buffer being touched.
  if (length >= size) {
    if (size) {
      std::memcpy(pCriterionSort, value.data(), size - 1);
      pCriterionSort[size - 1] = '\0';
      // Clearing the first byte leaves an empty string, so a cut number cannot pass for a smaller
      // one.
      pCriterionSort[0] = '\0';
    }
    CString message;
    message.Format("U_SPRINTF_S() failed. bufsize[%lu] sortValue[%s]", size, value.c_str());
    self->Log(__LINE__, 8, message);
    return false;
  }
  std::memcpy(pCriterionSort, value.c_str(), length);
  pCriterionSort[length] = '\0';
  return true;
}

// ---- rows ---------------------------------------------------------------------------------------

void CCostCalculateManager::CompleteWidthAndHeight(tagCCJOBCOST_DATA_t* job) const {
  // The two sides are judged separately. If the width is "0" and the height "1200", the width
  // alone is filled in.
  const bool noWidth = IsMissing(job->width), noHeight = IsMissing(job->height);
  if (!noWidth && !noHeight) return;
  const PAPER_NAME_ID* row = PaperRow(job->dataSizeName);
  // A paper known to the table gives its metric size. For custom sizes or unknown names the
  // dimensions of the print data stand in.
  if (noWidth) Put(job->width, row ? CString(std::to_string(row->widthMetric).c_str()) : CString(job->dataWidth));
  if (noHeight) Put(job->height, row ? CString(std::to_string(row->heightMetric).c_str()) : CString(job->dataHeight));
}

void CCostCalculateManager::ConvertDetails(tagCCMapPair_t* pairs, uint32_t count, bool ink,
                                           const NumberMarks& marks) const {
  // A null array with a count of zero is normal for a job without ink details; it passes this test
  // and the loop does nothing.
  if (!pairs && count > 0) {
    Log(__LINE__, 0, "pInkInfo is NULL.");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // An empty amount is read as "0", so the cell shows a formatted zero instead of an empty text.
    const CString value = pairs[i].value[0] ? CString(pairs[i].value) : CString("0");
    Put(pairs[i].value, Amount(ink ? CalcViewInk(value, true) : CalcViewCost(value, true), marks));
  }
}

// Rewrites the raw fields in place as display text. It must run once per parsed job, because a
// second pass would take formatted amounts and translated names for raw values.
void CCostCalculateManager::ConvertForTable(tagCCJOBCOST_DATA_t* job) const {
  // Sixteen amounts a row: the marks are asked of the core once, not for each.
  const NumberMarks marks = CurrentNumberMarks();
  ChangePrinterResult(job->completeState, sizeof job->completeState);
  ConvertDetails(job->inkUsedDetails.pairs, job->inkUsedDetails.count, true, marks);
  ConvertDetails(job->inkCostDetails.pairs, job->inkCostDetails.count, false, marks);
  Put(job->usedArea, Amount(CalcViewUnitArea(job->usedArea, ConfiguredUnit(PAPER_UNIT_AREA), true), marks));
  Put(job->width,
      Amount(CalcViewUnitLength(job->width, ConfiguredUnit(PAPER_UNIT_WIDTH), CLengthAreaUnit::USAGE_RESULT, true),
             marks));
  Put(job->height,
      Amount(CalcViewUnitLength(job->height, ConfiguredUnit(PAPER_UNIT_LENGTH), CLengthAreaUnit::USAGE_RESULT, true),
             marks));
  Put(job->inkUsedTotal, Amount(CalcViewInk(job->inkUsedTotal, true), marks));
  Put(job->processingTimeText, DateInConfiguredOrder(job->processingTimeText));
  // The paper id is replaced by its name here, so whatever needs the id, such as
  // CompleteWidthAndHeight, has to run earlier. An id without a name stays visible as it is.
  if (const CString name = GetPaperSizeNameFromID(job->dataSizeName); !name.IsEmpty()) Put(job->dataSizeName, name);

  // The overflow text tells the user that a paper price exists but its cost grew too large; the
  // mask stands for no price.
  const CString& unpricedPaper = job->paperCostOverflowed ? OverflowText() : MaskText();
  const bool paperSet = job->paperCostFixed != 0, inkSet = job->inkCostFixed != 0;
  Put(job->paperCost, paperSet ? Amount(CalcViewCost(job->paperCost, true), marks) : unpricedPaper);
  Put(job->inkCost, inkSet ? Amount(CalcViewCost(job->inkCost, true), marks) : MaskText());
  // A missing ink price is checked first. With ink unset the total shows the mask even if the
  // paper overflowed; with ink set and the paper overflowed it shows the overflow text.
  Put(job->totalCost,
      !inkSet ? MaskText() : !paperSet ? unpricedPaper : Amount(CalcViewCost(job->totalCost, true), marks));
  Put(job->otherCost, job->otherCostFixed ? Amount(CalcViewCost(job->otherCost, true), marks) : MaskText());
  Put(job->mediaTypeName, GetCapsPaperTypeName(job->printerId, job->mediaTypeName).c_str());
  ChangePrinterPurpose(job->printPurpose, sizeof job->printPurpose);
  ChangeLogicalName(job->inputBinLogicalName, sizeof job->inputBinLogicalName);
}

// Fills the structure for one cached job, as raw values or as display text. The ink details belong
// to the core, so the caller must pass the job to ReleaseInkDetailInfo when done.
void CCostCalculateManager::GetJobCostData(int index, tagCCJOBCOST_DATA_t* job, bool raw) {
  if (!job || !m_costCalcLibWrapper.IsInitialized()) return;
  // Zeroing drops earlier detail pointers without freeing them. A structure used before must
  // therefore be released before it is passed in again.
  std::memset(job, 0, sizeof *job);
  CORE_FN(m_costCalcLibWrapper, ParseCostDataIF)(index, job);
  // The name in the current printer list replaces the parsed one. For a printer no longer in that
  // list the parsed name stays.
  if (const tagPRINTER_INFO_t* printer = CachedPrinter(job->printerId)) Put(job->printerName, printer->name);
  // This must precede the conversion, which turns the sizes into formatted text and the paper id
  // into a name.
  CompleteWidthAndHeight(job);
  if (!raw) ConvertForTable(job);
}

void CCostCalculateManager::ReleaseInkDetailInfo(tagCCJOBCOST_DATA_t* job) const {
  if (job && m_costCalcLibWrapper.IsInitialized()) CORE_FN(m_costCalcLibWrapper, ReleaseInkDetailInfoIF)(job);
}

// Copies a job into a row that holds no pointer to the ink detail arrays, so the job can be
// released straight afterwards. Amounts and names are taken over unconverted; width and height
// alone are completed and formatted here.
void CCostCalculateManager::ConvertJobCostDataToJobCostListData(const tagCCJOBCOST_DATA_t& job, int rowIndex,
                                                                CJobCostListData* row) {
  if (!row) return;
  row->listID = rowIndex;
  row->costNumber = job.index;
  row->cost = job.totalCost;
  row->printerName = job.printerName;
  row->printerId = job.printerId;
  row->accountItemId1 = job.accountItemId1;
  row->accountItemId2 = job.accountItemId2;
  row->jobName = job.jobName;
  row->completeState = job.completeState;
  row->mediaTypeName = job.mediaTypeName;
  row->dataSizeName = job.dataSizeName;
  row->usedArea = job.usedArea;
  // The job is const, so the sizes are completed in a scratch structure. It receives just the five
  // fields CompleteWidthAndHeight reads; a new field used there has to be copied here as well.
  tagCCJOBCOST_DATA_t sizes{};
  std::memcpy(sizes.width, job.width, sizeof sizes.width);
  std::memcpy(sizes.height, job.height, sizeof sizes.height);
  std::memcpy(sizes.dataSizeName, job.dataSizeName, sizeof sizes.dataSizeName);
  std::memcpy(sizes.dataWidth, job.dataWidth, sizeof sizes.dataWidth);
  std::memcpy(sizes.dataHeight, job.dataHeight, sizeof sizes.dataHeight);
  // memcpy takes the arrays as they are, so the terminators are set by hand before the two sizes
  // are read as strings.
  sizes.width[sizeof sizes.width - 1] = sizes.height[sizeof sizes.height - 1] = '\0';
  CompleteWidthAndHeight(&sizes);
  row->usedWidth = Amount(CalcViewUnitLength(sizes.width, ConfiguredUnit(PAPER_UNIT_WIDTH), CLengthAreaUnit::USAGE_RESULT, true));
  row->usedHeight =
      Amount(CalcViewUnitLength(sizes.height, ConfiguredUnit(PAPER_UNIT_LENGTH), CLengthAreaUnit::USAGE_RESULT, true));
  row->inkUsedTotal = job.inkUsedTotal;
  row->owner = job.owner;
  row->processingTime = job.processingTimeText;
  row->completedTime = job.durationText;
  row->impressions = job.impressions;
  row->printQuality = job.printQuality;
  row->description = job.description;
  row->printPurpose = job.printPurpose;
  row->inputBinLogicalName = job.inputBinLogicalName;
  row->paperCost = job.paperCost;
  row->inkCostTotal = job.inkCost;
  row->inkCostTotalEtc = job.otherCost;
  auto copyDetails = [this](const tagINK_COST_DETAILS_t& details, std::map<std::string, std::string>* out,
                            const char* missing) {
    // A count without an array is logged and leaves the row's map as it was, while the rest of the
    // row is still filled.
    if (details.count > 0 && !details.pairs) {
      Log(__LINE__, 0, missing);
      return;
    }
    // If a name occurs twice among the details, the later value replaces the earlier one.
    for (uint32_t i = 0; i < details.count; ++i) (*out)[details.pairs[i].key] = details.pairs[i].value;
  };
  copyDetails(job.inkCostDetails, &row->inkCostDetail, "pInkCostInfo is NULL.");
  copyDetails(job.inkUsedDetails, &row->inkUsedDetail, "pInkUsedInfo is NULL.");
  row->paperCostFixed = job.paperCostFixed != 0;
  row->inkCostFixed = job.inkCostFixed != 0;
  row->otherCostFixed = job.otherCostFixed != 0;
  row->paperCostOverflowed = job.paperCostOverflowed != 0;
  row->outputWidth = job.dataWidth;
  row->outputHeight = job.dataHeight;
}

// Parses the job straight from the cache, so the printer name stays as parsed and is not refreshed
// from the printer list.
bool CCostCalculateManager::GetJobCostListData(int index, std::shared_ptr<CJobCostListData>* row) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  tagCCJOBCOST_DATA_t job{};
  CORE_FN(m_costCalcLibWrapper, ParseCostDataIF)(index, &job);
  auto detached = std::make_shared<CJobCostListData>();
  ConvertJobCostDataToJobCostListData(job, -99999, detached.get());
  // The row is complete by now, so the core's ink details can be released before it is handed out.
  // With a null row pointer the work is dropped and the result is still true.
  ReleaseInkDetailInfo(&job);
  if (row) *row = detached;
  return true;
}

bool CCostCalculateManager::GetJobCostListDataForJobProperty(int index, std::shared_ptr<CJobCostListData>* row) {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  tagCCJOBCOST_DATA_t job{};
  // Raw mode is needed because the row conversion below formats the sizes itself; text already
  // formatted would be converted twice. Unlike GetJobCostListData, this path takes the printer
  // name from the current list.
  GetJobCostData(index, &job, true);
  auto detached = std::make_shared<CJobCostListData>();
  ConvertJobCostDataToJobCostListData(job, -99999, detached.get());
  ReleaseInkDetailInfo(&job);
  if (row) *row = detached;
  return true;
}

void CCostCalculateManager::GetUnknownData(int index, std::map<std::string, std::string>* out) {
  if (!out) return;
  // Merges into the caller's map: equal names are overwritten and other entries stay, so a map
  // used for several jobs has to be cleared between them.
  for (const auto& [name, value] : GetUnKnownDataMap(index)) (*out)[name] = value;
}

bool CCostCalculateManager::CopyJobCostData(const tagCCJOBCOST_DATA_t* source, tagCCJOBCOST_DATA_t* target) const {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  // The core reports success as 0, which is turned into true here.
  return CORE_FN(m_costCalcLibWrapper, CopyJobCostDataIF)(source, target) == 0;
}
