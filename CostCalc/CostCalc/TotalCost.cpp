/*
 * Adds up the costs of the jobs that match a filter and, when a header is given, records one CSV
 * row per job on the way. Calculate fills the member totals and the recording; GetTotalCost and
 * Export then read them, so it has to run first. CalculateSelectedData is independent of those
 * totals: it sums chosen rows of the job cost maker into a property view set.
 */
#include "TotalCost.h"

#include <cstring>
#include <map>
#include <new>

#include "ActionLogWriter.h"
#include "CostCalcProgress.h"
#include "JobCostDataIterator.h"

namespace {

// Unsigned addition wraps, and a wrapped sum is smaller than the value just added. With the sum at
// its maximum, adding 2 gives 1, and 1 < 2 reports the wrap; adding 0 never does.
bool AddWrapped(uint64_t* sum, uint64_t value) {
  *sum += value;
  return *sum < value;
}

// A name of up to 255 bytes fits with its terminator and is kept whole; from 256 bytes on, only
// its first byte is kept.
void PutName(char (&field)[256], const std::string& name) {
  const std::string kept = name.size() < sizeof field ? name : name.substr(0, 1);
  std::memcpy(field, kept.c_str(), kept.size() + 1);
}

void PutCost(const CCost& cost, uint64_t* value, bool* fixed, bool* overflowed) {
  *value = cost.value();
  *fixed = cost.isFixed();
  *overflowed = cost.isOverflowed();
}

}  // namespace

CTotalCost::CTotalCost(CJobCostMaker* maker) : m_maker(maker ? maker : CJobCostMaker::GetJobCostMaker()) {}

// Two results are kept apart: the return value tells about the calculation, csvStatus about the
// recording. A failed recording does not stop the totals.
int CTotalCost::Calculate(LANG_NUM language, const tagJOBLOGDB_FILTER_t* filter,
                          const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, const JobCostCsvContext& context,
                          const tagJOBLOGDB_CALLBACK_t* callbacks, int* csvStatus) {
  int localStatus = 0;
  if (!csvStatus) csvStatus = &localStatus;
  if (!filter) {
    CORE_LOG_ERROR(-1, "pFilter is nullptr.");
    *csvStatus = -1;
    return -1;
  }
  // Cleared only after the filter check, so a call without a filter leaves the previous totals
  // readable.
  m_count = m_total = m_ink = m_paper = m_other = m_inkUsed = m_usedArea = 0;
  m_unsetPapers.clear();
  m_unsetInks.clear();
  // A new calculation reports its own wraps only.
  m_anyOverflowed = m_paperOverflowed = m_inkOverflowed = false;

  // The jobs are counted by a walk of their own before the totalling walk starts.
  uint64_t n = 0;
  int result = 0;
  {
    // Gets no callbacks, so the caller's are used by the totalling walk only. The block ends this
    // iterator before the second one is made.
    CJobCostDataIterator counter(filter, nullptr, m_maker);
    if ((result = counter.Initialize()) != 0) {
      CORE_LOG_ERROR(result, "Initialize() failed.");
      *csvStatus = -1;
      return -1;
    }
    while (counter.GetNextJobCostData(language)) ++n;
  }
  CJobCostDataIterator jobs(filter, callbacks, m_maker);
  if ((result = jobs.Initialize()) != 0) {
    CORE_LOG_ERROR(result, "Initialize() failed.");
    *csvStatus = -1;
    return -1;
  }
  // Progress is reported at every multiple of the step: 25 jobs give step 2 and calls at 2, 4 up
  // to 24, while 5 jobs give step 5 and a single call at the end.
  const uint64_t step = n < 10 ? n : n / 10;

  int status = 0;
  // Keeps the first error code, as later ones may only follow from it. Resetting the recording
  // makes the loop skip its CSV part and Export return -1.
  auto dropRecording = [&](int code, const char* message) {
    CORE_LOG_ERROR(code, message);
    if (status == 0) status = code;
    m_pCsvData.reset();
  };
  // Zeroed because DestroyRecord receives it after the loop even when no header was given.
  tagJOBCOST_RECORD_t headerRow{};
  JobCostCsvContext rowContext = context;
  if (header) {
    rowContext.lengthUnit = header->lengthUnit;
    rowContext.widthUnit = header->widthUnit;
    rowContext.areaUnit = header->areaUnit;
    m_pCsvData.reset(new (std::nothrow) CCostTabulationCsvData(m_maker));
    if (!m_pCsvData) {
      dropRecording(-1, "new CCostTabulationCsvData failed.");
    } else if (int rc = m_pCsvData->BeginRecording(); rc != 0) {
      dropRecording(rc, "BeginRecording() failed.");
    } else {
      m_pCsvData->BuildRecord(*header, headerRow);
      if (headerRow.count == 0)
        dropRecording(-1, "the CSV header has no columns.");
      else if ((rc = m_pCsvData->AddRecord(headerRow)) != 0)
        dropRecording(rc, "AddRecord() failed.");
    }
  } else {
    // Drops the recording of an earlier calculation, so that Export cannot write rows that do not
    // belong to these totals.
    m_pCsvData.reset();
  }

  CJobCostMaker::FieldIndexMap columns;
  std::vector<std::string> keys;
  bool haveMap = false;
  unsigned mapFieldSet = 0;
  const COSTCALC_PROGRESS_CALLBACK progress = costcalcprogress::ProgressFunction();
  uint64_t j = 0;
  while (CJobCostData* job = jobs.GetNextJobCostData(language)) {
    ++j;
    uint64_t total = 0, ink = 0, paper = 0, other = 0, inkUsed = 0, area = 0;
    bool paperOverflowed = false;
    // Both unset lists are handed to every job, so they gather entries over the whole walk.
    job->GetJobTotalData(&total, &ink, &paper, &other, &inkUsed, &area, &m_unsetPapers, &m_unsetInks,
                         &paperOverflowed);
    ++m_count;
    if (AddWrapped(&m_total, total)) m_anyOverflowed = true;
    if (AddWrapped(&m_ink, ink)) m_anyOverflowed = m_inkOverflowed = true;
    if (AddWrapped(&m_paper, paper)) m_anyOverflowed = m_paperOverflowed = true;
    m_other += other;
    m_inkUsed += inkUsed;
    m_usedArea += area;
    // A wrap inside one job's paper cost counts like a wrap of the paper sum.
    if (paperOverflowed) m_anyOverflowed = m_paperOverflowed = true;
    // The test for a zero step guards the modulo, since the totalling walk may meet a job after
    // the counting walk found none.
    if (progress && step > 0 && j % step == 0) progress(static_cast<unsigned long>(j));
    if (!m_pCsvData) continue;
    // The column map depends on the field set, so it is rebuilt only when a job's set differs from
    // the previous job's.
    if (!haveMap || job->GetFieldSetId() != mapFieldSet) {
      haveMap = m_pCsvData->createFieldIndexMap(headerRow, job->GetFieldSetId(), &columns, &keys);
      mapFieldSet = job->GetFieldSetId();
      if (!haveMap) {
        // A job without its row would make the file look complete while it is not.
        dropRecording(-1, "createFieldIndexMap() failed.");
        // The recording is gone at this point, so going on to AddRecord would use a null pointer.
        continue;
      }
    }
    if (int rc = m_pCsvData->AddRecord(headerRow, job, nullptr, rowContext, keys, columns); rc != 0)
      dropRecording(rc, "AddRecord() failed.");
  }
  // Waits until after the loop, because every row is built against the header row.
  CCostTabulationCsvData::DestroyRecord(headerRow);
  if (m_pCsvData) {
    if (int rc = m_pCsvData->EndRecording(); rc != 0) dropRecording(rc, "EndRecording() failed.");
  }
  *csvStatus = status;
  // A cancelled walk returns -1, but the totals gathered up to then stay readable.
  return jobs.IsCanceled() ? -1 : 0;
}

void CTotalCost::GetTotalCost(uint64_t* count, uint64_t* total, uint64_t* ink, uint64_t* paper, uint64_t* other,
                              uint64_t* inkUsed, uint64_t* usedArea, bool* paperOverflowed, bool* inkOverflowed,
                              bool* anyOverflowed) const {
  // All ten outputs are required; a single null leaves every one of them unwritten.
  if (!count || !total || !ink || !paper || !other || !inkUsed || !usedArea || !paperOverflowed || !inkOverflowed ||
      !anyOverflowed)
    return;
  *count = m_count;
  *total = m_total;
  *ink = m_ink;
  *paper = m_paper;
  *other = m_other;
  *inkUsed = m_inkUsed;
  *usedArea = m_usedArea;
  *paperOverflowed = m_paperOverflowed;
  *inkOverflowed = m_inkOverflowed;
  *anyOverflowed = m_anyOverflowed;
}

int CTotalCost::Export(const char* path, const tagJOBCOST_RECORD_t* rows, unsigned count) {
  // Rows exist only after a Calculate with a header whose recording did not fail.
  if (!m_pCsvData) {
    CORE_LOG_ERROR(-1, "m_pCsvData.get() is nullptr.");
    return -1;
  }
  return m_pCsvData->Export(path, rows, count);
}

int CTotalCost::CalculateSelectedData(const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t* set) {
  if (!set) return -1;
  CCostSet costs(CCost(0, true, false), CCost(0, true, false), CCost(0, true, false), {});
  CUsedAmountSet used;
  struct PaperTotal {
    CCost cost;
    CUsedAmount used;
  };
  std::map<std::string, PaperTotal> papers;
  for (int32_t index : indexes) {
    // The row is read first: a job of the page is parsed and priced on its first read.
    std::unique_ptr<tagCCJOBCOST_DATA_t> record(new (std::nothrow) tagCCJOBCOST_DATA_t);
    // This return comes before anything is written to the set.
    if (!record) return -1;
    std::memset(record.get(), 0, sizeof *record);
    m_maker->ParseCostData(index, record.get());
    CCostSet jobCosts;
    CUsedAmountSet jobUsed;
    // The comma expression adds the job's costs and yields false, so that the chain goes on to
    // read the used amounts.
    if (m_maker->GetCostSetAt(index, &jobCosts) != 0 || (costs += jobCosts, false) ||
        m_maker->GetUsedAmountSetAt(index, &jobUsed) != 0) {
      // Both ways out of the loop body release the ink details of the parsed record.
      ReleaseInkDetailInfoIF(record.get());
      continue;
    }
    used += jobUsed;
    // The length is bounded by the field, so a name that fills it without a terminator is still
    // read correctly.
    const std::string media(record->mediaTypeName, strnlen(record->mediaTypeName, sizeof record->mediaTypeName));
    // The first job of a medium creates the entry with its own values, so only later jobs are
    // added: paper costs of 300 and 200 on the same medium give 300, then 500.
    auto [it, added] = papers.try_emplace(media, PaperTotal{jobCosts.paper(), jobUsed.paper()});
    if (!added) {
      it->second.cost += jobCosts.paper();
      it->second.used += jobUsed.paper();
    }
    ReleaseInkDetailInfoIF(record.get());
  }
  CCost total = costs.paper();
  total += costs.ink();
  total += costs.etc();
  PutCost(total, &set->totalCost, &set->totalFixed, &set->totalOverflowed);
  set->totalUsed = 0;
  PutCost(costs.ink(), &set->inkCost, &set->inkFixed, &set->inkOverflowed);
  set->inkUsed = used.ink().value();
  PutCost(costs.paper(), &set->paperCost, &set->paperFixed, &set->paperOverflowed);
  set->paperUsed = used.paper().value();
  PutCost(costs.etc(), &set->otherCost, &set->otherFixed, &set->otherOverflowed);
  set->otherUsed = 0;

  const std::vector<std::string> colors = costs.GetinkDetailColorList();
  // The trailing parentheses zero the entries, so a colour without a cost or an amount shows 0.
  // With no colours the array is empty but not null; null means that the allocation failed.
  set->inkDetails = new (std::nothrow) tagPROPERTY_VIEW_DETAIL_t[colors.size()]();
  set->inkDetailCount = 0;
  // Set before the allocation check, so that the early return leaves no stale paper pointer in the
  // set.
  set->paperDetails = nullptr;
  set->paperDetailCount = 0;
  if (!set->inkDetails) return -1;
  for (const std::string& color : colors) {
    tagPROPERTY_VIEW_DETAIL_t& detail = set->inkDetails[set->inkDetailCount++];
    PutName(detail.name, color);
    if (const CCost* cost = costs.inkDetail(color)) PutCost(*cost, &detail.cost, &detail.fixed, &detail.overflowed);
    if (const CUsedAmount* amount = used.inkDetail(color)) detail.used = amount->value();
  }
  set->paperDetails = new (std::nothrow) tagPROPERTY_VIEW_DETAIL_t[papers.size()]();
  if (!set->paperDetails) {
    // Undoes the ink array, so that a failure here hands over neither list. On success both arrays
    // leave through the set.
    delete[] set->inkDetails;
    set->inkDetails = nullptr;
    set->inkDetailCount = 0;
    return -1;
  }
  // The map is ordered by key, so the paper details come out sorted by media name, not in the
  // order of selection.
  for (const auto& [media, paper] : papers) {
    tagPROPERTY_VIEW_DETAIL_t& detail = set->paperDetails[set->paperDetailCount++];
    PutName(detail.name, media);
    PutCost(paper.cost, &detail.cost, &detail.fixed, &detail.overflowed);
    detail.used = paper.used.value();
  }
  return 0;
}
