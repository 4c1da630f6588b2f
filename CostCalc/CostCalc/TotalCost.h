// Cost totals over every job of a job-log filter, for the cost tabulation (with the prices that
// pricing missed and, on request, one recorded CSV row per job), and over jobs selected in the
// job-cost list, per ink colour and media type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CostTabulationCsvData.h"
#include "JobCostData.h"
#include "JobCostMaker.h"

class CTotalCost {
 public:
  explicit CTotalCost(CJobCostMaker* maker = nullptr);
  virtual ~CTotalCost() = default;
  CTotalCost(const CTotalCost&) = delete;
  CTotalCost& operator=(const CTotalCost&) = delete;

  // 0, or -1 for a null filter, a walk that cannot start, or a cancel (the totals then hold the
  // jobs counted so far). Every sum and flag starts afresh. *csvStatus: 0, or the first failure
  // of the recording (-1 also for a header of no columns or a job whose columns cannot be found).
  int Calculate(LANG_NUM language, const tagJOBLOGDB_FILTER_t* filter, const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header,
                const JobCostCsvContext& context, const tagJOBLOGDB_CALLBACK_t* callbacks, int* csvStatus);
  void GetTotalCost(uint64_t* count, uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other,
                    uint64_t* inkUsed, uint64_t* usedArea, bool* paperOverflowed, bool* inkOverflowed,
                    bool* anyOverflowed) const;
  const MissingPaperList& GetUnsettingPaperUnitPrices() const { return m_unsetPapers; }
  const MissingInkList& GetUnsettingInkUnitPrices() const { return m_unsetInks; }
  int Export(const char* path, const tagJOBCOST_RECORD_t* rows, unsigned count);
  virtual int CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* set);
  // The recorded rows, or null when the last calculation recorded none.
  const CCostTabulationCsvData* CsvData() const { return m_pCsvData.get(); }

 private:
  CJobCostMaker* m_maker;
  uint64_t m_count = 0;
  uint64_t m_total = 0;
  uint64_t m_ink = 0;
  uint64_t m_paper = 0;
  uint64_t m_other = 0;
  uint64_t m_inkUsed = 0;
  uint64_t m_usedArea = 0;
  MissingPaperList m_unsetPapers;
  MissingInkList m_unsetInks;
  bool m_anyOverflowed = false;
  bool m_paperOverflowed = false;
  bool m_inkOverflowed = false;
  std::unique_ptr<CCostTabulationCsvData> m_pCsvData;
};
