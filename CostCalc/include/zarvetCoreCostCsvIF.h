// The core's CSV exports of priced jobs and its cost totals: the row records that cross the
// interface, the application's lookup tables, and the exports. Included by zarvetCoreIF.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCapsPaperNameUtility.h"
#include "JobLogDBInterface.h"
#include "PluginExport.h"
#include "zarvetCoreIF.h"

extern "C" {

// One CSV cell: the column key, the text written (a header row's localized title, a job row's
// value) and the value type for the writer: "", "datetime" (decimal Unix seconds), "timespan"
// (decimal seconds) or, in job rows, "number" for a numeric column's number.
struct tagJOBCOST_ELEMENT_t {
  char key[256];
  char value[256];
  char type[256];
};
static_assert(sizeof(tagJOBCOST_ELEMENT_t) == 768);

// One CSV row; the core's rows are calloc blocks freed with ReleaseJobCostRecordIF.
struct tagJOBCOST_RECORD_t {
  tagJOBCOST_ELEMENT_t* elements;
  uint32_t count;
};
static_assert(sizeof(tagJOBCOST_RECORD_t) == 16);

// The application's localized column titles (key, title, type per element) and the units the
// values are written in. Length and width codes: 1 cm, 2 m, 3 mm, 4 ft, 5 in (any other: the
// micrometres unchanged); area codes: 1 m2, 2 ft2 (any other: the square centimetres unchanged).
struct tagJOBCOST_EXPORT_LOCALIZED_FIELD_t {
  tagJOBCOST_ELEMENT_t* elements;
  int32_t count;
  int32_t jobLogColumnCount;  // the application's own
  uint32_t groupValue;        // the application's own
  int32_t costColumnCount;    // the application's own
  uint32_t lengthUnit;        // heights
  uint32_t widthUnit;         // widths
  uint32_t areaUnit;
};
static_assert(offsetof(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t, count) == 8);
static_assert(offsetof(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t, lengthUnit) == 24);
static_assert(offsetof(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t, areaUnit) == 32);
static_assert(sizeof(tagJOBCOST_EXPORT_LOCALIZED_FIELD_t) == 40);

// Key -> display text of job results, print purposes and input-bin logical names; the first
// entry of a key wins.
struct PRINTER_RESULT_STRING_DATA {
  const char* key;
  const char* text;
};
typedef PRINTER_RESULT_STRING_DATA PRINTER_PURPOSE_STRING_DATA;
typedef PRINTER_RESULT_STRING_DATA LOGICAL_NAME_STRING_DATA;
static_assert(sizeof(PRINTER_RESULT_STRING_DATA) == 16);

// One row of the application's paper-size table.
struct PAPER_NAME_ID_DATA {
  char* name;
  int32_t width;   // micrometres
  int32_t height;  // micrometres
  int32_t widthInch;   // thousandths of an inch
  int32_t heightInch;  // thousandths of an inch
};
static_assert(sizeof(PAPER_NAME_ID_DATA) == 24);

// A price the tabulation found missing; the texts point into the price object, valid while its
// totals object lives and is not recalculated.
struct tagUNIT_PRICE_INFO_t {
  int32_t kind;  // 0 ink, 1 paper
  const char* printerId;
  const char* printerName;
  const char* name;  // ink colour, or media type id
  const char* size;  // media size id (papers only)
};
static_assert(offsetof(tagUNIT_PRICE_INFO_t, printerId) == 8);
static_assert(sizeof(tagUNIT_PRICE_INFO_t) == 40);

// One ink colour or media type of a selection's totals. A cost value is 0 unless the cost is
// fixed and not overflowed.
struct tagPROPERTY_VIEW_DETAIL_t {
  char name[256];
  uint64_t cost;
  bool fixed;
  bool overflowed;
  uint64_t used;  // ink: microlitres; paper: square centimetres
};
static_assert(offsetof(tagPROPERTY_VIEW_DETAIL_t, cost) == 256);
static_assert(offsetof(tagPROPERTY_VIEW_DETAIL_t, fixed) == 264);
static_assert(offsetof(tagPROPERTY_VIEW_DETAIL_t, used) == 272);
static_assert(sizeof(tagPROPERTY_VIEW_DETAIL_t) == 280);

// The totals of the selected jobs; the two detail arrays are freed with ReleasePropertyViewDataIF.
struct tagPROPERTY_VIEW_DATA_SET_t {
  uint64_t totalCost;
  bool totalFixed;
  bool totalOverflowed;
  uint64_t totalUsed;  // always 0
  uint64_t inkCost;
  bool inkFixed;
  bool inkOverflowed;
  uint64_t inkUsed;
  uint64_t paperCost;
  bool paperFixed;
  bool paperOverflowed;
  uint64_t paperUsed;
  uint64_t otherCost;
  bool otherFixed;
  bool otherOverflowed;
  uint64_t otherUsed;  // always 0
  tagPROPERTY_VIEW_DETAIL_t* inkDetails;
  int32_t inkDetailCount;
  tagPROPERTY_VIEW_DETAIL_t* paperDetails;
  int32_t paperDetailCount;
};
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, totalUsed) == 16);
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, inkCost) == 24);
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, paperCost) == 48);
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, otherCost) == 72);
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, inkDetails) == 96);
static_assert(offsetof(tagPROPERTY_VIEW_DATA_SET_t, paperDetails) == 112);
static_assert(sizeof(tagPROPERTY_VIEW_DATA_SET_t) == 128);

// ---- the main window's export of selected rows of the job-cost list ------------------------------
// `indexes` are positions in the current page, `sizeTexts[i]` the paper-size text the list shows
// for indexes[i] (null: the job's own). The missing-paper-name format's "%s" takes the media type
// id. 0, -1, or the exporter's code; a failed export leaves no file.
ZARVET_EXPORT int ReqJobCostExportOnMainWindowIF(const char* path, const int* indexes, int indexCount,
                                                 const char** sizeTexts, int sizeTextCount,
                                                 const PRINTER_RESULT_STRING_DATA* results, int resultCount,
                                                 const PRINTER_PURPOSE_STRING_DATA* purposes, int purposeCount,
                                                 const LOGICAL_NAME_STRING_DATA* logicalNames, int logicalNameCount,
                                                 const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps,
                                                 const char* missingPaperNameFormat, const char* maskText,
                                                 const char* overflowText, const PAPER_NAME_ID_DATA* paperIds,
                                                 int paperIdCount, tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header);
// The merged ink-amount ("job_used_ink_...") or ink-cost ("InkCostDetail_...") columns with their
// keys as titles; out is freed with ReleaseJobCostRecordIF.
ZARVET_EXPORT int GetMergedInkUsedFieldsIF(tagJOBCOST_RECORD_t* out);
ZARVET_EXPORT int GetMergedInkCostFieldsIF(tagJOBCOST_RECORD_t* out);
ZARVET_EXPORT void ReleaseJobCostRecordIF(tagJOBCOST_RECORD_t* record);

// ---- cost totals ------------------------------------------------------------------------------------
// A totals handle lives from TotalCostCreateIF to TotalCostDisposeIF, which also removes the
// recorded rows' temporary file.
typedef void* TOTALCOST_HANDLE;
typedef void* UNIT_PRICE_HANDLE;

ZARVET_EXPORT TOTALCOST_HANDLE TotalCostCreateIF();
ZARVET_EXPORT void TotalCostDisposeIF(TOTALCOST_HANDLE handle);
// Totals every job of the filter; with a header it records one CSV row per job for
// ReqJobCostExportIF. 0, or -1 for missing arguments, a failed walk or a cancel. *csvStatus (may
// be null) is 0 when the rows were recorded or none were asked for.
ZARVET_EXPORT int TotalCostCalculateIF(TOTALCOST_HANDLE handle, uint16_t language, const tagJOBLOGDB_FILTER_t* filter,
                                       const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header,
                                       const tagCCMap_t* paperNames, const PRINTER_RESULT_STRING_DATA* results,
                                       int resultCount, const PRINTER_PURPOSE_STRING_DATA* purposes,
                                       int purposeCount, const LOGICAL_NAME_STRING_DATA* logicalNames,
                                       int logicalNameCount, const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps,
                                       const char* missingPaperNameFormat, const char* maskText,
                                       const char* overflowText, const PAPER_NAME_ID_DATA* paperIds,
                                       int paperIdCount, const tagJOBLOGDB_CALLBACK_t* callbacks, int* csvStatus);
ZARVET_EXPORT void TotalCostGetTotalCostIF(TOTALCOST_HANDLE handle, uint64_t* count, uint64_t* total, uint64_t* ink,
                                           uint64_t* paper, uint64_t* other, uint64_t* inkUsed, uint64_t* usedArea,
                                           bool* paperOverflowed, bool* inkOverflowed, bool* anyOverflowed);
ZARVET_EXPORT int TotalCostGetUnsettingPaperUnitPriceCountIF(TOTALCOST_HANDLE handle);
ZARVET_EXPORT int TotalCostGetUnsettingInkUnitPriceCountIF(TOTALCOST_HANDLE handle);
// Null for an index outside 0 .. count - 1.
ZARVET_EXPORT UNIT_PRICE_HANDLE TotalCostGetUnsettingPaperUnitPriceAtIF(TOTALCOST_HANDLE handle, int index);
ZARVET_EXPORT UNIT_PRICE_HANDLE TotalCostGetUnsettingInkUnitPriceAtIF(TOTALCOST_HANDLE handle, int index);
ZARVET_EXPORT void PaperUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info);
ZARVET_EXPORT void InkUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info);
// The totals of jobs of the current page; free the details with ReleasePropertyViewDataIF.
ZARVET_EXPORT int SelectedCostCalculateIF(TOTALCOST_HANDLE handle, const std::vector<int32_t>& indexes,
                                          tagPROPERTY_VIEW_DATA_SET_t* set);
ZARVET_EXPORT void ReleasePropertyViewDataIF(tagPROPERTY_VIEW_DATA_SET_t* set);
// Writes the byte-order mark, the summary rows (their values) and the rows the last calculation
// recorded; 0, or the failing step's code with no file left at the path.
ZARVET_EXPORT int ReqJobCostExportIF(TOTALCOST_HANDLE handle, const char* path, const tagJOBCOST_RECORD_t* rows,
                                     unsigned count);
// The totals of the records the job-cost maker keeps by list index; it keeps none, so all 0.
ZARVET_EXPORT void GetCostTotalIF(uint64_t* count, uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other,
                                  uint64_t* inkUsed, uint64_t* usedArea);

}  // extern "C"
