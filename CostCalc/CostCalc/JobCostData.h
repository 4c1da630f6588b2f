// One job of a printer's job log, priced from its printer's price book. The line is parsed and
// priced on first need; the job is handed out as the flat record the job-cost list reads, as cost
// and used-amount sets for totals, and as per-job totals for the tabulation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CostSet.h"
#include "FieldSet.h"
#include "PrinterCostData.h"
#include "UsedAmountSet.h"
#include "zarvetCoreIF.h"

// A member added here is also reset in CJobCostData::ClearParasedData.
struct ParsedData {
  std::map<std::string, std::string> unrecognisedData;
  std::string accountItemId1;
  std::string accountItemId2;
  std::string jobName;
  std::string completeState;
  std::string mediaTypeName;
  std::string dataSizeName;
  std::string owner;
  int64_t processingTime = 0;
  int64_t completedTime = 0;
  int32_t usedArea = 0;
  int32_t usedWidth = -1;
  int32_t usedHeight = -1;
  int32_t impressions = 0;
  std::string printQuality;
  std::string description;
  std::string printPurpose;
  std::string inputBinLogicalName;
  int32_t dataWidth = 0;
  int32_t dataHeight = 0;
  int32_t inkUsedTotal = 0;
  std::map<std::string, int32_t> inkUsed;
  // Bit i: the number of field id i came as a number (given), or came as none, empty or past its
  // 32 bits (missing, shown empty and priced as nothing). A column the field set lacks is neither.
  uint32_t givenNumbers = 0;
  uint32_t missingNumbers = 0;

  bool IsRollPaper() const;
  bool IsUserDefinitionSize() const { return dataSizeName == "UserDefinitionSize"; }
};

inline constexpr uint8_t kPaperCostDetermined = 1u << 0;
inline constexpr uint8_t kInkCostDetermined = 1u << 1;
inline constexpr uint8_t kOtherCostDetermined = 1u << 2;
inline constexpr uint8_t kPaperCostOverflowed = 1u << 3;
inline constexpr char kInkCostDetailPrefix[] = "InkCostDetail_";

struct CalcedData {
  int64_t paperCost = 0;
  int64_t inkCost = 0;
  int64_t otherCost = 0;
  std::map<std::string, int64_t> inkCostDetails;  // "InkCostDetail_<colour>"
  uint8_t flags = 0;
};

using MissingPaperList = std::vector<std::shared_ptr<CPaperUnitPrice>>;
// Where a record's ink detail pairs come from: `count` zero-filled pairs. Without one they are
// calloc'ed, for the record's reader to free.
using PairAllocator = tagCCMapPair_t* (*)(size_t count, void* context);
using MissingInkList = std::vector<std::shared_ptr<CInkUnitPrice>>;

class CJobCostData {
 public:
  static constexpr int kNewIndex = -99999;
  static constexpr int kResetIndex = -88888;
  static constexpr int kIteratorIndex = -7777;

  // Without a book the record keeps what it holds.
  void SetUp(int index, const char* line, unsigned fieldSetId, const std::shared_ptr<CFieldSet>& fieldSet,
             const std::shared_ptr<CPrinterCostData>& book);
  void SetPrinterCostData(std::shared_ptr<CPrinterCostData> book);
  void Reset();
  // For one object set up for job after job: its line, split values and maps keep their buffers
  // from one job to the next instead of being freed once the job is parsed.
  void KeepBuffersAcrossJobs() { m_keepBuffers = true; }
  void ParseJobLogIfNeeds();
  // All zeros without a book.
  void GetJobCostData(tagCCJOBCOST_DATA_t* record, PairAllocator pairs = nullptr, void* context = nullptr);
  // The record as GetJobCostData fills it, but with no costs: the line is parsed, not priced, and
  // nothing is looked up in the book. The costs, their flags and their lists stay zero, and the job
  // is priced on its next GetJobCostData.
  void GetUnpricedJobCostData(tagCCJOBCOST_DATA_t* record, PairAllocator pairs = nullptr, void* context = nullptr);
  std::map<std::string, std::string> GetUnKnownDataMap();
  int GetUnKnownDataCount();
  virtual CCostSet GetCostSet() const;
  virtual CUsedAmountSet GetUsedAmountSet() const;
  virtual const ParsedData& GetParsedData() const { return m_parsed; }
  // Recalculates and adds every price missing for this job to the lists (each at most once).
  void GetJobTotalData(uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other, uint64_t* inkUsed,
                       uint64_t* area, MissingPaperList* missingPapers, MissingInkList* missingInks,
                       bool* overflowed);

  int GetIndex() const { return m_index; }
  // The field set of the job's line; an unpriced job keeps it too, so its CSV row has columns.
  unsigned GetFieldSetId() const { return m_fieldSetId; }
  void SetFieldSetId(unsigned id) { m_fieldSetId = id; }
  const std::string& GetPrinterID() const { return m_printerId; }
  bool HasPrinterCostData() const { return m_book != nullptr; }
  const CalcedData& GetCalcedData() const { return m_calced; }

  static char* TimeToString(long seconds, char* buffer, unsigned long size);
  // A line's values, kept with their buffers from one line to the next.
  struct LineValues {
    std::vector<std::string_view> values;  // into the line, or into `texts`
    std::vector<std::string> texts;        // a quoted line's values
    std::string rescaled;
  };
  static void ParseJobLog(const std::string& line, const CFieldSet* fieldSet, ParsedData* parsed,
                          LineValues* values = nullptr);
  static void CalcCost(CPrinterCostData* book, const ParsedData& parsed, CalcedData* calced,
                       MissingPaperList* missingPapers, MissingInkList* missingInks);
  static int64_t CalcPaperCost(CPrinterCostData* book, const std::string& mediaType, const std::string& sizeName,
                               int32_t usedArea, bool rollPaper, bool userDefinitionSize, int32_t usedWidth,
                               bool* undetermined, bool* overflowed, MissingPaperList* missing);
  static int64_t CalcOtherCostSum(const CPrinterCostData* book);
  // With `refill`, *details may hold an earlier job's entries: they end as this job's alone.
  static int64_t CalcInkCostSingleDetail(CPrinterCostData* book, const std::map<std::string, int32_t>& inkUsed,
                                         std::map<std::string, int64_t>* details, bool* undetermined,
                                         MissingInkList* missing, bool refill = false);
  // Without `priced` the record's costs, their flags and lists are left as the caller set them.
  static void MakeJobCostData(const CJobCostData& job, tagCCJOBCOST_DATA_t* record, PairAllocator pairs = nullptr,
                              void* context = nullptr, bool priced = true);
  static void MakeInkCostDetailStrings(CPrinterCostData* book, const ParsedData& parsed, const CalcedData& calced,
                                       std::string* usedList, std::string* costList);
  static void MakeInkCostDetail(const CalcedData& calced, tagCCJOBCOST_DATA_t* record, PairAllocator pairs = nullptr,
                                void* context = nullptr);
  static void MakeInkUsedDetail(const ParsedData& parsed, tagCCJOBCOST_DATA_t* record, PairAllocator pairs = nullptr,
                                void* context = nullptr);
  static void ClearParasedData(ParsedData* parsed);
  static void ClearCalcedData(CalcedData* calced);

 private:
  struct PendingLine {
    std::string text;
    unsigned fieldSetId = 0;
    std::shared_ptr<CFieldSet> fieldSet;
  };

  std::string m_printerId;
  std::string m_printerName;
  int m_index = kNewIndex;
  unsigned m_fieldSetId = 0;
  std::unique_ptr<PendingLine> m_pending;
  ParsedData m_parsed;
  CalcedData m_calced;
  std::shared_ptr<CPrinterCostData> m_book;
  bool m_isParsed = false;
  bool m_keepBuffers = false;
  LineValues m_values;  // with m_keepBuffers
};
