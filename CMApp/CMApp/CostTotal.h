// The application's owner of one totals object of the core: the tabulation runs in it, its rows
// are exported from it, and the prices it found missing are read from it.
#pragma once

#include <cstdint>
#include <vector>

#include "CostCalculateManager.h"
#include "zarvetCoreCostCsvIF.h"

class CCostTotal {
 public:
  // A totals object of the core when the core is loaded; none otherwise.
  CCostTotal();
  virtual ~CCostTotal();
  CCostTotal(const CCostTotal&) = delete;
  CCostTotal& operator=(const CCostTotal&) = delete;

  // TotalCostCalculateIF on the held object; -1 when the core is not loaded.
  int Calculate(uint16_t language, const tagJOBLOGDB_FILTER_t* filter, const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header,
                const tagCCMap_t* paperNames, const PRINTER_RESULT_STRING_DATA* results, int resultCount,
                const PRINTER_PURPOSE_STRING_DATA* purposes, int purposeCount,
                const LOGICAL_NAME_STRING_DATA* logicalNames, int logicalNameCount,
                const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps, const char* missingPaperNameFormat, const char* maskText,
                const char* overflowText, const PAPER_NAME_ID_DATA* paperIds, int paperIdCount,
                const tagJOBLOGDB_CALLBACK_t* callbacks);
  // True when the core wrote the file.
  bool ExportCostTabulation(const char* path, const tagJOBCOST_RECORD_t* records, unsigned count) const;
  void GetTotalCost(CCostCalculateManager::CostTotalData* result) const;
  int GetUnsettingInkUnitPriceCount() const;
  int GetUnsettingPaperUnitPriceCount() const;
  void GetUnsettingInkUnitPriceInfoAt(int index, tagUNIT_PRICE_INFO_t* info) const;
  void GetUnsettingPaperUnitPriceInfoAt(int index, tagUNIT_PRICE_INFO_t* info) const;
  // The totals of the chosen jobs of the page into `data` (its details freed with
  // ReleasePropertyData): the core's result, logged when not 0; -1 (logged) without data or core.
  virtual int CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* data);
  virtual void ReleasePropertyData(tagPROPERTY_VIEW_DATA_SET_t* data);

 private:
  const CCostCalcLibWrapper* Core() const;
  TOTALCOST_HANDLE m_handle = nullptr;
};
