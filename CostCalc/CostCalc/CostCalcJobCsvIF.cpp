// Exports of the job-cost CSV files and the cost totals: thin shells over the job-cost maker and
// CTotalCost.
#include <cstring>
#include <new>

#include "ActionLogWriter.h"
#include "JobCostMaker.h"
#include "TotalCost.h"
#include "zarvetCoreIF.h"

namespace {

// Turns flat C arguments into the maps and vectors that the job-cost maker and CTotalCost work on,
// and hands results back as status codes, filled structures and handles. The two entry points that
// take the application's tables both go through MakeContext, which fills a JobCostCsvContext local
// to the call. Cost totals keep their state in a CTotalCost behind a handle: TotalCostCreateIF
// makes it, later calls work on it, and TotalCostDisposeIF deletes it. Unit-price handles, and the
// texts read through them, have to be used before that object is disposed of.
CTotalCost* Totals(TOTALCOST_HANDLE handle) { return static_cast<CTotalCost*>(handle); }

// The application's tables as lookup maps; false when the caps list cannot be converted.
bool MakeContext(const PRINTER_RESULT_STRING_DATA* results, int resultCount,
                 const PRINTER_PURPOSE_STRING_DATA* purposes, int purposeCount,
                 const LOGICAL_NAME_STRING_DATA* logicalNames, int logicalNameCount,
                 const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps, const char* missingPaperNameFormat, const char* maskText,
                 const char* overflowText, const PAPER_NAME_ID_DATA* paperIds, int paperIdCount,
                 JobCostCsvContext* context) {
  // The four tables are converted before the caps list is tried, so a false result still leaves
  // these maps and the three texts set. ReqJobCostExportOnMainWindowIF goes on with such a
  // context, while TotalCostCalculateIF gives up.
  CJobCostMaker::ConvertToPrinterResultStringMap(&context->resultMap, results, resultCount);
  CJobCostMaker::ConvertToPrinterPurposeStringMap(&context->purposeMap, purposes, purposeCount);
  CJobCostMaker::ConvertToLogicalNameStringMap(&context->logicalNameMap, logicalNames, logicalNameCount);
  CJobCostMaker::ConvertToPaperNameIdDataMap(&context->paperIdMap, paperIds, paperIdCount);
  context->missingPaperNameFormat = missingPaperNameFormat;
  context->maskText = maskText;
  context->overflowText = overflowText;
  // A null caps pointer is caught before it is dereferenced and gives the same false as a failed
  // conversion.
  return caps && CCapsPaperNameUtility::ConvertToCapsMediaTypePaperMap(*caps, &context->capsMap);
}

// The result is a bare pointer taken out of the shared_ptr. It adds no owner and holds only while
// some shared_ptr still keeps the price.
template <typename Price>
Price* PriceAt(const std::vector<std::shared_ptr<Price>>& prices, int index) {
  // With three prices, indexes 0 to 2 pass, while 3 and -1 give null.
  if (index < 0 || static_cast<size_t>(index) >= prices.size()) return nullptr;
  return prices[static_cast<size_t>(index)].get();
}

// Stores pointers into the strings passed in and copies no text. The strings must outlive info, so
// the callers pass members of the price object and no temporaries.
void FillInfo(int kind, const std::string& printerId, const std::string& printerName, const std::string& name,
              const std::string* size, tagUNIT_PRICE_INFO_t* info) {
  info->kind = kind;
  info->printerId = printerId.c_str();
  info->printerName = printerName.c_str();
  info->name = name.c_str();
  if (size) info->size = size->c_str();
}

}  // namespace

ZARVET_EXPORT int ReqJobCostExportOnMainWindowIF(const char* path, const int* indexes, int indexCount,
                                                 const char** sizeTexts, int sizeTextCount,
                                                 const PRINTER_RESULT_STRING_DATA* results, int resultCount,
                                                 const PRINTER_PURPOSE_STRING_DATA* purposes, int purposeCount,
                                                 const LOGICAL_NAME_STRING_DATA* logicalNames, int logicalNameCount,
                                                 const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps,
                                                 const char* missingPaperNameFormat, const char* maskText,
                                                 const char* overflowText, const PAPER_NAME_ID_DATA* paperIds,
                                                 int paperIdCount, tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header) {
  if (!results || !purposes || !logicalNames || !caps || !paperIds || !maskText || !overflowText) return -1;
  JobCostCsvContext context;
  // The caps list may be empty here: every media type then takes the missing-name format.
  MakeContext(results, resultCount, purposes, purposeCount, logicalNames, logicalNameCount, caps,
              missingPaperNameFormat, maskText, overflowText, paperIds, paperIdCount, &context);
  // Two null pointers form an empty range, so a null array or a count of 0 or less gives an empty
  // vector. With indexes {4, 7} and a count of 2, the vector holds 4 and 7.
  std::vector<int> positions(indexes && indexCount > 0 ? indexes : nullptr,
                             indexes && indexCount > 0 ? indexes + indexCount : nullptr);
  // The vector copies the pointers and not the characters, so the caller's texts must stay alive
  // during the export.
  std::vector<const char*> texts(sizeTexts && sizeTextCount > 0 ? sizeTexts : nullptr,
                                 sizeTexts && sizeTextCount > 0 ? sizeTexts + sizeTextCount : nullptr);
  return CJobCostMaker::GetJobCostMaker()->ReqJobCostExportOnMainWindow(path, positions, texts, context, header);
}

// The prefix is what separates this call from GetMergedInkCostFieldsIF; both run the same maker
// method.
ZARVET_EXPORT int GetMergedInkUsedFieldsIF(tagJOBCOST_RECORD_t* out) {
  return CJobCostMaker::GetJobCostMaker()->GetMergedInkFields("job_used_ink_", out);
}

ZARVET_EXPORT int GetMergedInkCostFieldsIF(tagJOBCOST_RECORD_t* out) {
  return CJobCostMaker::GetJobCostMaker()->GetMergedInkFields("InkCostDetail_", out);
}

ZARVET_EXPORT void ReleaseJobCostRecordIF(tagJOBCOST_RECORD_t* record) {
  if (!record) {
    CActionLogWriter::getInstance()->WriteErr(__FILE_NAME__, "pJobCostRecord is NULL.", __LINE__, 0, 'd');
    return;
  }
  CJobCostMaker::destroyJobCostRecord(*record);
}

// A failed allocation of the object gives a null handle and no exception, so the caller has to
// test the result.
ZARVET_EXPORT TOTALCOST_HANDLE TotalCostCreateIF() { return new (std::nothrow) CTotalCost(); }

ZARVET_EXPORT void TotalCostDisposeIF(TOTALCOST_HANDLE handle) { delete Totals(handle); }

ZARVET_EXPORT int TotalCostCalculateIF(TOTALCOST_HANDLE handle, uint16_t language, const tagJOBLOGDB_FILTER_t* filter,
                                       const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header,
                                       const tagCCMap_t* paperNames, const PRINTER_RESULT_STRING_DATA* results,
                                       int resultCount, const PRINTER_PURPOSE_STRING_DATA* purposes,
                                       int purposeCount, const LOGICAL_NAME_STRING_DATA* logicalNames,
                                       int logicalNameCount, const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps,
                                       const char* missingPaperNameFormat, const char* maskText,
                                       const char* overflowText, const PAPER_NAME_ID_DATA* paperIds,
                                       int paperIdCount, const tagJOBLOGDB_CALLBACK_t* callbacks, int* csvStatus) {
  if (!handle || !paperNames || !caps || !maskText || !overflowText) return -1;
  JobCostCsvContext context;
  if (!MakeContext(results, resultCount, purposes, purposeCount, logicalNames, logicalNameCount, caps,
                   missingPaperNameFormat, maskText, overflowText, paperIds, paperIdCount, &context))
    return -1;
  std::map<std::string, std::string> paperNameMap;
  // A null entries pointer ends the loop at once and leaves the map empty, whatever count says.
  for (int32_t i = 0; paperNames->entries && i < paperNames->count; ++i) {
    const tagCCMapPair_t& pair = paperNames->entries[i];
    // Each text ends at its terminator or at the end of its field, so a completely filled field is
    // not read past. When a key occurs twice, the later pair replaces the earlier one.
    paperNameMap[std::string(pair.key, strnlen(pair.key, sizeof pair.key))] =
        std::string(pair.value, strnlen(pair.value, sizeof pair.value));
  }
  // The context holds only the address of this local map, which is gone once the function returns.
  context.paperNameMap = &paperNameMap;
  return Totals(handle)->Calculate(language, filter, header, context, callbacks, csvStatus);
}

ZARVET_EXPORT void TotalCostGetTotalCostIF(TOTALCOST_HANDLE handle, uint64_t* count, uint64_t* total, uint64_t* ink,
                                           uint64_t* paper, uint64_t* other, uint64_t* inkUsed, uint64_t* usedArea,
                                           bool* paperOverflowed, bool* inkOverflowed, bool* anyOverflowed) {
  // With a null handle the outputs stay untouched, so the caller has to set them beforehand if it
  // reads them regardless.
  if (handle)
    Totals(handle)->GetTotalCost(count, total, ink, paper, other, inkUsed, usedArea, paperOverflowed, inkOverflowed,
                                 anyOverflowed);
}

// Gives the range for TotalCostGetUnsettingPaperUnitPriceAtIF: with a count of 2, indexes 0 and 1
// are valid.
ZARVET_EXPORT int TotalCostGetUnsettingPaperUnitPriceCountIF(TOTALCOST_HANDLE handle) {
  return handle ? static_cast<int>(Totals(handle)->GetUnsettingPaperUnitPrices().size()) : 0;
}

ZARVET_EXPORT int TotalCostGetUnsettingInkUnitPriceCountIF(TOTALCOST_HANDLE handle) {
  return handle ? static_cast<int>(Totals(handle)->GetUnsettingInkUnitPrices().size()) : 0;
}

// The price stays owned by the shared_ptr in the list, so the caller must not free it. Its handle
// belongs in PaperUnitPriceGetInfoIF and not in the ink counterpart.
ZARVET_EXPORT UNIT_PRICE_HANDLE TotalCostGetUnsettingPaperUnitPriceAtIF(TOTALCOST_HANDLE handle, int index) {
  return handle ? PriceAt(Totals(handle)->GetUnsettingPaperUnitPrices(), index) : nullptr;
}

ZARVET_EXPORT UNIT_PRICE_HANDLE TotalCostGetUnsettingInkUnitPriceAtIF(TOTALCOST_HANDLE handle, int index) {
  return handle ? PriceAt(Totals(handle)->GetUnsettingInkUnitPrices(), index) : nullptr;
}

ZARVET_EXPORT void PaperUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info) {
  if (!price || !info) return;
  // The cast checks nothing at run time, so the handle must come from the paper list.
  const auto* paper = static_cast<const CPaperUnitPrice*>(price);
  FillInfo(1, paper->printerId, paper->printerName, paper->mediaTypeId, &paper->mediaSizeId, info);
}

ZARVET_EXPORT void InkUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info) {
  if (!price || !info) return;
  const auto* ink = static_cast<const CInkUnitPrice*>(price);
  // Kind 0 marks an ink price and kind 1 a paper price. An ink price has no size, so info->size
  // keeps what the caller had there, and the colour goes in as the name.
  FillInfo(0, ink->printerId, ink->printerName, ink->color, nullptr, info);
}

ZARVET_EXPORT int SelectedCostCalculateIF(TOTALCOST_HANDLE handle, const std::vector<int32_t>& indexes,
                                          tagPROPERTY_VIEW_DATA_SET_t* set) {
  return handle ? Totals(handle)->CalculateSelectedData(indexes, set) : -1;
}

// Both arrays must come from new[]. Clearing the pointers and counts makes a second release do
// nothing; the set itself remains the caller's.
ZARVET_EXPORT void ReleasePropertyViewDataIF(tagPROPERTY_VIEW_DATA_SET_t* set) {
  if (!set) return;
  delete[] set->inkDetails;
  set->inkDetails = nullptr;
  set->inkDetailCount = 0;
  delete[] set->paperDetails;
  set->paperDetails = nullptr;
  set->paperDetailCount = 0;
}

ZARVET_EXPORT int ReqJobCostExportIF(TOTALCOST_HANDLE handle, const char* path, const tagJOBCOST_RECORD_t* rows,
                                     unsigned count) {
  if (!handle) {
    CORE_LOG_ERROR(-1, "pInstance is nullptr.");
    return -1;
  }
  return Totals(handle)->Export(path, rows, count);
}

ZARVET_EXPORT void GetCostTotalIF(uint64_t* count, uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other,
                                  uint64_t* inkUsed, uint64_t* usedArea) {
  // Each output is optional: a null pointer is passed over.
  for (uint64_t* out : {count, total, ink, paper, other, inkUsed, usedArea})
    if (out) *out = 0;
}
