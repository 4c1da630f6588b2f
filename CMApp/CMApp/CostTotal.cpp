/*
 * Wraps one total-cost handle of the core library: the constructor creates it, the calculations
 * and queries pass it along, and the destructor disposes of it. Calculate comes first, since the
 * totals and the lists of unset prices are then read back through the same handle. Each method
 * looks the core up again and falls back to -1, false, 0 or doing nothing when it is not ready.
 */
#include "CostTotal.h"

#include <string>

#include "CLogManager.h"

// Null when there is no manager or its library is not initialized, which gives callers one test
// for both. The wrapper belongs to the manager, so callers only borrow the pointer.
const CCostCalcLibWrapper* CCostTotal::Core() const {
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  return manager && manager->GetLibWrapper().IsInitialized() ? &manager->GetLibWrapper() : nullptr;
}

CCostTotal::CCostTotal() {
  // The handle is created only here, so the library has to be initialized before a CCostTotal is
  // built.
  if (const CCostCalcLibWrapper* core = Core()) m_handle = CORE_FN(*core, TotalCostCreateIF)();
}

CCostTotal::~CCostTotal() {
  // The dispose function lives in the library, so the core is needed as well as the handle.
  const CCostCalcLibWrapper* core = Core();
  if (core && m_handle) CORE_FN(*core, TotalCostDisposeIF)(m_handle);
}

int CCostTotal::Calculate(uint16_t language, const tagJOBLOGDB_FILTER_t* filter,
                          const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, const tagCCMap_t* paperNames,
                          const PRINTER_RESULT_STRING_DATA* results, int resultCount,
                          const PRINTER_PURPOSE_STRING_DATA* purposes, int purposeCount,
                          const LOGICAL_NAME_STRING_DATA* logicalNames, int logicalNameCount,
                          const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps, const char* missingPaperNameFormat,
                          const char* maskText, const char* overflowText, const PAPER_NAME_ID_DATA* paperIds,
                          int paperIdCount, const tagJOBLOGDB_CALLBACK_t* callbacks) {
  const CCostCalcLibWrapper* core = Core();
  // Any other result is the core's own code, passed on unchanged.
  if (!core) return -1;
  return CORE_FN(*core, TotalCostCalculateIF)(m_handle, language, filter, header, paperNames, results, resultCount,
                                             purposes, purposeCount, logicalNames, logicalNameCount, caps,
                                             missingPaperNameFormat, maskText, overflowText, paperIds, paperIdCount,
                                             callbacks, nullptr);
}

bool CCostTotal::ExportCostTabulation(const char* path, const tagJOBCOST_RECORD_t* records, unsigned count) const {
  const CCostCalcLibWrapper* core = Core();
  // False stands for both a core that is not ready and an export that returned a nonzero code.
  return core && CORE_FN(*core, ReqJobCostExportIF)(m_handle, path, records, count) == 0;
}

void CCostTotal::GetTotalCost(CCostCalculateManager::CostTotalData* result) const {
  const CCostCalcLibWrapper* core = Core();
  // Without a core the result is left untouched, so the caller should initialize it beforehand.
  if (!core || !result) return;
  CORE_FN(*core, TotalCostGetTotalCostIF)(m_handle, &result->count, &result->total, &result->ink, &result->paper,
                                         &result->other, &result->inkUsed, &result->usedArea, &result->paperOverflowed,
                                         &result->inkOverflowed, &result->anyOverflowed);
  // The masks are derived from the counts, not delivered with the totals: a single ink without a
  // unit price sets inkMasked, and a count of 0 clears it.
  result->inkMasked = GetUnsettingInkUnitPriceCount() > 0;
  result->paperMasked = GetUnsettingPaperUnitPriceCount() > 0;
}

int CCostTotal::GetUnsettingInkUnitPriceCount() const {
  const CCostCalcLibWrapper* core = Core();
  // A 0 can also mean that the core is not ready, not just that no price is missing.
  return core ? CORE_FN(*core, TotalCostGetUnsettingInkUnitPriceCountIF)(m_handle) : 0;
}

int CCostTotal::GetUnsettingPaperUnitPriceCount() const {
  const CCostCalcLibWrapper* core = Core();
  return core ? CORE_FN(*core, TotalCostGetUnsettingPaperUnitPriceCountIF)(m_handle) : 0;
}

void CCostTotal::GetUnsettingInkUnitPriceInfoAt(int index, tagUNIT_PRICE_INFO_t* info) const {
  const CCostCalcLibWrapper* core = Core();
  if (!core || !info) return;
  *info = {};
  // The record was cleared above, so an index for which the core gives no handle yields an empty
  // record, not old contents.
  if (UNIT_PRICE_HANDLE price = CORE_FN(*core, TotalCostGetUnsettingInkUnitPriceAtIF)(m_handle, index))
    CORE_FN(*core, InkUnitPriceGetInfoIF)(price, info);
}

void CCostTotal::GetUnsettingPaperUnitPriceInfoAt(int index, tagUNIT_PRICE_INFO_t* info) const {
  const CCostCalcLibWrapper* core = Core();
  if (!core || !info) return;
  *info = {};
  // Paper handles go to the paper info function; the ink one above is for ink handles only.
  if (UNIT_PRICE_HANDLE price = CORE_FN(*core, TotalCostGetUnsettingPaperUnitPriceAtIF)(m_handle, index))
    CORE_FN(*core, PaperUnitPriceGetInfoIF)(price, info);
}

int CCostTotal::CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* data) {
  // The line number is a parameter because __LINE__ inside the lambda would report the same line
  // for each failure.
  const auto log = [](unsigned line, int code, const std::string& message) {
    CLogManager::getInstance()->WriteLog(__FILE__, line, code, 'e', "", "", message.c_str());
  };
  if (!data) {
    log(__LINE__, 8, "pPropertyData is NULL.");
    return -1;
  }
  const CCostCalcLibWrapper* core = Core();
  if (!core) {
    log(__LINE__, 10, "costCalsLibWrapper.IsInitialized() is false.");
    return -1;
  }
  const int result = CORE_FN(*core, SelectedCostCalculateIF)(m_handle, indexes, data);
  // A failure is logged and still returned, so a result of 6 is logged as "ret[6]" and the caller
  // also gets 6.
  if (result != 0) log(__LINE__, 10, "SelectedCostCalculateIF() failed. ret[" + std::to_string(result) + "]");
  return result;
}

// Counterpart of CalculateSelectedData: the core filled the record, so the core has to release it.
// Null data is accepted and ignored.
void CCostTotal::ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data) {
  const CCostCalcLibWrapper* core = Core();
  if (data && core) CORE_FN(*core, ReleasePropertyViewDataIF)(data);
}
