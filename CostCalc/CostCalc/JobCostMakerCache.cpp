// The job-cost maker's page: one page of set-up jobs of the current filter, priced on first read.
#include <algorithm>
#include <cstddef>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <new>
#include <system_error>
#include <string_view>
#include <thread>

#include "ActionLogWriter.h"
#include "CoreNumberText.h"
#include "CostCalcEventManager.h"
#include "JobCostMaker.h"
#include "JobPricingPool.h"
#include "JobRecordBuffer.h"
#include "JobSortKeys.h"
#include "PageCandidates.h"

namespace {

constexpr int kCountBlock = 10000;
constexpr size_t kSortValueSize = 256;
constexpr int kEventJobRepriced = 0;

void LogDebug(const std::string& message, int line) {
  CActionLogWriter::getInstance()->WriteErr(__FILE_NAME__, message.c_str(), static_cast<unsigned>(line), 0, 'd');
}

}  // namespace

int CJobCostMaker::DefaultPricingThreads() {
  // Two cores are left to the build's own thread, which hands the values to the caller, and to
  // its reader; one worker beside them would price no faster than the build's thread alone.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 4 ? static_cast<int>(std::min<unsigned>(cores - 2, kMostPricingThreads)) : 0;
}

bool CJobCostMaker::SortValueNeedsCosts(const char* sortKey) {
  if (!sortKey) return true;
  for (const char* key : {"Cost", "PaperCost", "InkCostTotal", "InkCostTotalEtc"})
    if (std::strcmp(sortKey, key) == 0) return true;
  return strncasecmp(sortKey, kInkCostDetailPrefix, std::strlen(kInkCostDetailPrefix)) == 0;
}

std::vector<size_t> CJobCostMaker::SortValueMembers(const char* sortKey) {
  using R = tagCCJOBCOST_DATA_t;
  if (!sortKey) return {};
  const std::string_view key(sortKey);
  const auto costFlags = {offsetof(R, paperCostFixed), offsetof(R, paperCostOverflowed)};
  auto with = [](std::initializer_list<size_t> first, std::initializer_list<size_t> more) {
    std::vector<size_t> all(first);
    all.insert(all.end(), more);
    return all;
  };
  if (key == "Cost") return with({offsetof(R, totalCost)}, costFlags);
  if (key == "PaperCost") return with({offsetof(R, paperCost)}, costFlags);
  if (key == "InkCostTotal") return with({offsetof(R, inkCost)}, costFlags);
  if (key == "InkCostTotalEtc") return with({offsetof(R, otherCost)}, costFlags);
  if (strncasecmp(sortKey, kInkCostDetailPrefix, std::strlen(kInkCostDetailPrefix)) == 0)
    return {offsetof(R, inkCostDetails)};
  if (strncasecmp(sortKey, "job_used_ink_", 13) == 0 && key != "job_used_ink_total") return {offsetof(R, inkUsedDetails)};
  static const std::pair<std::string_view, size_t> kMembers[] = {
      {"job_used_area", offsetof(R, usedArea)},
      {"job_used_size_width", offsetof(R, width)},
      {"job_used_size_height", offsetof(R, height)},
      {"job_used_ink_total", offsetof(R, inkUsedTotal)},
      {"job_time_at_processing", offsetof(R, processingTime)},
      {"job_time_at_completed", offsetof(R, duration)},
      {"job_impressions_completed", offsetof(R, impressions)},
      {"PrinterName", offsetof(R, printerName)},
      {"job_account_item_id1", offsetof(R, accountItemId1)},
      {"job_account_item_id2", offsetof(R, accountItemId2)},
      {"job_name", offsetof(R, jobName)},
      {"job_complete_state", offsetof(R, completeState)},
      {"job_data_size_name", offsetof(R, dataSizeName)},
      {"job_owner", offsetof(R, owner)},
      {"job_printquality", offsetof(R, printQuality)},
      {"job_description", offsetof(R, description)},
      {"job_printpurpose", offsetof(R, printPurpose)},
      {"job_inputbin_logical_name", offsetof(R, inputBinLogicalName)},
  };
  if (key == "job_media_type_name") return {offsetof(R, mediaTypeName), offsetof(R, printerId)};
  for (const auto& [name, offset] : kMembers)
    if (key == name) return {offset};
  // Any other key: the job's unrecognised field, or the mask by its printer.
  return {offsetof(R, printerId)};
}

int CJobCostMaker::Compare(const char* a, const char* b, bool numeric) {
  if (!a || !b) return 0;
  if (numeric) {
    const unsigned long long x = std::strtoull(a, nullptr, 10), y = std::strtoull(b, nullptr, 10);
    return x > y ? 1 : (x < y ? -1 : 0);
  }
  const int result = std::strncmp(a, b, kSortValueSize);
  return result > 0 ? 1 : (result < 0 ? -1 : 0);
}

int CJobCostMaker::CreateCache(int start, int pageSize, int* count, LANG_NUM language, const char* sortKey,
                               JOBLOG_SORT_ORDER order, SortValueCallback callback) {
  if (!count || start < 0 || pageSize < 0 || !m_db.GetRange || !m_db.ReleaseRange) return -1;
  if (!StartJobLogDB()) return -1;
  const bool sorting = sortKey && std::strcmp(sortKey, "NONE") != 0;
  if (sorting && !callback) {
    EndJobLogDB();
    return -1;
  }
  if (!sorting && m_filter.printer.allNames && m_filter.printer.allTerms) {
    std::vector<tagJOBLOGDB_VIEWDATA_t> views(static_cast<size_t>(pageSize));
    *count = 0;
    if (m_db.GetRange(&m_filter, static_cast<unsigned>(start), static_cast<unsigned>(pageSize), views.data(), count,
                      false) != 0) {
      m_db.ReleaseRange(views.data(), *count);
      EndJobLogDB();
      return -1;
    }
    createRangedJobCostDataCache(views.data(), *count, language);
    m_db.ReleaseRange(views.data(), *count);
    EndJobLogDB();
    return 0;
  }

  // Count first, so that the full read is allocated once.
  int n = 0;
  int result = 0;
  {
    std::vector<tagJOBLOGDB_VIEWDATA_t> block(kCountBlock);
    for (;;) {
      int32_t c = 0;
      result = m_db.GetRange(&m_filter, static_cast<unsigned>(n), kCountBlock, block.data(), &c, true);
      if (result != 0 || c < 1) break;
      n += c;
      m_db.ReleaseRange(block.data(), c);
    }
  }
  if (n == 0) {
    EndJobLogDB();
    return result;
  }
  // Jobs that fit one read are read once and the page is cut from that read. More are read a
  // block at a time, each job kept only as its sort value, and the page's jobs are taken from the
  // few kept meanwhile or read again once the order is known: the memory of a build does not grow
  // with the jobs' lines.
  const bool whole = n <= m_pageReadBlock;
  const int block = whole ? n : std::min(m_pageReadBlock, kManyJobsReadBlock);
  std::vector<tagJOBLOGDB_VIEWDATA_t> views(static_cast<size_t>(block));
  int m = n;
  std::vector<uint32_t> positions;
  const size_t pageEnd = static_cast<size_t>(start) + static_cast<size_t>(pageSize);
  std::unique_ptr<CPageCandidates> candidates;
  if (sorting && !whole && pageEnd <= m_mostPageCandidates)
    candidates = std::make_unique<CPageCandidates>(pageEnd, 2 * pageEnd + 16384, order, true);
  if (sorting || whole) {
    bool numeric = true;
    CJobSortKeys keys(sorting ? static_cast<size_t>(n) : 0);
    if (!ReadSortValues(n, block, language, sorting ? sortKey : nullptr, sorting ? callback : nullptr, &views, &keys,
                        &numeric, &m, candidates.get())) {
      EndJobLogDB();
      return -1;
    }
    // Only the jobs up to the page's end are cut.
    if (sorting) positions = keys.Order(order, numeric, pageEnd);
  }
  // The page is cut only when it starts within the jobs read: a start past the end would point
  // outside them.
  int k = std::min(pageSize, m - start);
  *count = k;
  if (k <= 0) {
    createRangedJobCostDataCache(nullptr, k, language);
    if (whole) m_db.ReleaseRange(views.data(), n);
    EndJobLogDB();
    return 0;
  }
  std::vector<tagJOBLOGDB_VIEWDATA_t> page;
  if (whole) {
    if (sorting) {
      // Views of the one read, shallow: their lines stay the read's until it is released.
      page.resize(static_cast<size_t>(k));
      for (int i = 0; i < k; ++i) page[static_cast<size_t>(i)] = views[positions[static_cast<size_t>(start + i)]];
      createRangedJobCostDataCache(page.data(), k, language);
    } else {
      createRangedJobCostDataCache(views.data() + start, k, language);
    }
    m_db.ReleaseRange(views.data(), n);
    EndJobLogDB();
    return 0;
  }
  if (candidates && candidates->Usable()) {
    // The page's jobs were kept while the values were read; their lines stay the candidates'.
    page.resize(static_cast<size_t>(k));
    bool all = true;
    for (int i = 0; all && i < k; ++i)
      all = candidates->ViewOf(positions[static_cast<size_t>(start + i)], &page[static_cast<size_t>(i)]);
    if (all) {
      createRangedJobCostDataCache(page.data(), k, language);
      EndJobLogDB();
      return 0;
    }
    page.clear();
  }
  candidates.reset();
  std::vector<uint32_t> wanted(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i)
    wanted[static_cast<size_t>(i)] =
        sorting ? positions[static_cast<size_t>(start + i)] : static_cast<uint32_t>(start + i);
  positions = {};
  if (!ReadPageViews(wanted, block, &views, &page)) {
    EndJobLogDB();
    return -1;
  }
  k = static_cast<int>(page.size());
  *count = k;
  createRangedJobCostDataCache(page.data(), k, language);
  m_db.ReleaseRange(page.data(), k);
  EndJobLogDB();
  return 0;
}

bool CJobCostMaker::ReadSortValues(int n, int block, LANG_NUM language, const char* sortKey, SortValueCallback callback,
                                   std::vector<tagJOBLOGDB_VIEWDATA_t>* views, CJobSortKeys* keys, bool* numeric,
                                   int* read, CPageCandidates* candidates) {
  const bool whole = n <= block;
  const bool costs = callback && SortValueNeedsCosts(sortKey);
  char value[kSortValueSize];
  // Each job is priced for its value alone; only the value is kept.
  const TakeValue takeValue = [&](int position, const tagJOBLOGDB_VIEWDATA_t& view, const tagCCJOBCOST_DATA_t& record,
                                  const CJobPricingPool::Unrecognised* unrecognised) {
    std::memset(value, 0, sizeof value);
    callback(record, sortKey, unrecognised, value, kSortValueSize, numeric);
    value[kSortValueSize - 1] = '\0';
    keys->Add(value);
    if (candidates)
      candidates->Offer(static_cast<uint32_t>(position),
                        std::string_view(value, strnlen(value, CJobSortKeys::kValueLength)), *numeric, view);
  };
  if (callback && !whole && m_pricingThreads > 0 && block >= m_spreadPricingFrom) {
    bool started = false;
    const bool done =
        ReadSortValuesSpread(n, block, false, language, sortKey, costs, views, takeValue, read, &started);
    if (started) return done;
  }
  // Jobs of one read are read a part at a time as well, so that reading overlaps the pricing; the
  // parts land where the one read would have put them.
  const int part = std::clamp(2 * m_spreadPricingFrom, 1, kManyJobsReadBlock);
  if (callback && whole && m_pricingThreads > 0 && n >= m_spreadPricingFrom && n > part) {
    bool started = false;
    const bool done = ReadSortValuesSpread(n, part, true, language, sortKey, costs, views, takeValue, read, &started);
    if (started) return done;
  }
  CJobRecordBuffer records;
  CJobCostData job;
  job.KeepBuffersAcrossJobs();
  CJobPricingPool::Job priced;
  FoundParts found;
  int m = 0;
  while (m < n) {
    const int wantedCount = std::min(block, n - m);
    int32_t c = 0;
    if (m_db.GetRange(&m_filter, static_cast<unsigned>(m), static_cast<unsigned>(wantedCount), views->data(), &c,
                      false) != 0) {
      m_db.ReleaseRange(views->data(), c);
      return false;
    }
    c = std::clamp(c, 0, wantedCount);
    if (callback && whole && m_pricingThreads > 0 && c >= m_spreadPricingFrom) {
      // One read: its jobs priced on workers, their values taken here in order, with what finding
      // each job's parts logged written before what its pricing logs.
      std::vector<CJobPricingPool::Job> jobs(static_cast<size_t>(c));
      deferredlog::List logs;
      deferredlog::List* heldLogs = deferredlog::Set(&logs);
      for (size_t i = 0; i < jobs.size(); ++i) {
        FindJobParts(static_cast<int>(i), (*views)[i], language, &found, &jobs[i]);
        jobs[i].logEnd = logs.size();
      }
      deferredlog::Set(heldLogs);
      CJobPricingPool pool(m_pricingThreads, m_pricingChunk, costs);
      pool.ReadAhead(SortValueMembers(sortKey));
      pool.Run(jobs, logs, [&](size_t i, const tagCCJOBCOST_DATA_t& record,
                               const CJobPricingPool::Unrecognised* unrecognised) {
        takeValue(static_cast<int>(i), (*views)[i], record, unrecognised);
      });
      m = c;
      break;
    }
    for (int i = 0; callback && i < c; ++i) {
      const tagJOBLOGDB_VIEWDATA_t& view = (*views)[static_cast<size_t>(i)];
      FindJobParts(m + i, view, language, &found, &priced);
      const tagCCJOBCOST_DATA_t& record = *CJobPricingPool::Price(priced, &job, &records, costs);
      takeValue(m + i, view, record, &job.GetParsedData().unrecognisedData);
    }
    m += c;
    if (!whole) m_db.ReleaseRange(views->data(), c);
    if (c < wantedCount) break;
  }
  *read = m;
  return true;
}

void CJobCostMaker::FindJobParts(int position, const tagJOBLOGDB_VIEWDATA_t& view, LANG_NUM language,
                                 FoundParts* found, CJobPricingPool::Job* job) {
  job->index = position;
  job->line = view.data;
  job->fieldSetId = view.fieldSetId;
  if (!found->fieldSet || found->fieldSetId != view.fieldSetId) {
    found->fieldSet = m_fieldSets.FindFieldSet(view.fieldSetId);
    found->fieldSetId = view.fieldSetId;
  }
  // Jobs come a printer at a time: the id last found, with its terminator, matches nearly always,
  // without measuring the view's 256 bytes.
  const std::string& last = found->printerId;
  const bool same = found->book && last.size() < sizeof view.printerId &&
                    std::memcmp(view.printerId, last.c_str(), last.size() + 1) == 0;
  if (!same) {
    found->printerId.assign(view.printerId, strnlen(view.printerId, sizeof view.printerId));
    found->book = m_priceBooks.FindPrinterCostData(found->printerId, language);
  }
  // A job reused from the block before often holds these already: no count to move then.
  if (job->fieldSet != found->fieldSet) job->fieldSet = found->fieldSet;
  if (job->book != found->book) job->book = found->book;
}

namespace {

// One block of jobs read ahead: its views, and each job's field set and book with what finding
// them logged, held back for the building thread.
struct ReadBlock {
  std::vector<tagJOBLOGDB_VIEWDATA_t>* views = nullptr;
  int first = 0;
  int32_t count = 0;
  bool failed = false;  // the read failed; its `count` views are still to be released
  bool last = false;
  bool ready = false;   // read, and not yet taken by the building thread
  bool held = false;    // its views are still to be released
  std::vector<CJobPricingPool::Job> jobs;
  deferredlog::List logs;
};

}  // namespace

bool CJobCostMaker::ReadSortValuesSpread(int n, int block, bool whole, LANG_NUM language, const char* sortKey,
                                         bool costs, std::vector<tagJOBLOGDB_VIEWDATA_t>* views, const TakeValue& take,
                                         int* read, bool* started) {
  // The next block is read, and its field sets and books found, on a reader thread while this one
  // hands the values of the block before to the caller and workers price it. Only the reader
  // calls the driver until it ends; a block's views are released once its values are taken, as
  // before, only later. Blocks of a whole read stay in `views` for the page and are not released.
  std::vector<tagJOBLOGDB_VIEWDATA_t> second(whole ? 0 : static_cast<size_t>(block));
  ReadBlock blocks[2];
  blocks[0].views = views;
  blocks[1].views = whole ? views : &second;
  // Where a block's views lie in its array: a whole read's at their positions.
  const auto at = [whole](const ReadBlock& rb) { return whole ? static_cast<size_t>(rb.first) : size_t{0}; };
  int failedEnd = 0;  // of a whole read that failed: the views to release, from the first
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;
  auto readAll = [&] {
    FoundParts found;
    int m = 0;
    for (size_t b = 0;; ++b) {
      ReadBlock& rb = blocks[b % 2];
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || !rb.ready; });
        if (stop) return;
      }
      if (rb.held) m_db.ReleaseRange(rb.views->data(), rb.count);
      rb.held = false;
      rb.logs.clear();
      deferredlog::List* heldLogs = deferredlog::Set(&rb.logs);
      const int wantedCount = std::min(block, n - m);
      int32_t c = 0;
      rb.first = m;
      rb.failed = m_db.GetRange(&m_filter, static_cast<unsigned>(m), static_cast<unsigned>(wantedCount),
                                rb.views->data() + at(rb), &c, false) != 0;
      rb.held = !whole;
      if (rb.failed) {
        rb.count = c;
        if (whole) failedEnd = m + std::clamp(c, 0, wantedCount);
      } else {
        c = std::clamp(c, 0, wantedCount);
        rb.count = c;
        rb.jobs.resize(static_cast<size_t>(c));
        for (size_t i = 0; i < rb.jobs.size(); ++i) {
          FindJobParts(m + static_cast<int>(i), (*rb.views)[at(rb) + i], language, &found, &rb.jobs[i]);
          rb.jobs[i].logEnd = rb.logs.size();
        }
        m += c;
      }
      deferredlog::Set(heldLogs);
      rb.last = rb.failed || c < wantedCount || m >= n;
      {
        std::lock_guard lock(mutex);
        rb.ready = true;
      }
      changed.notify_all();
      if (rb.last) return;
    }
  };
  std::thread reader;
  try {
    reader = std::thread(readAll);
  } catch (const std::system_error&) {
    return false;
  }
  *started = true;
  struct Join {
    std::thread* reader;
    std::mutex* mutex;
    std::condition_variable* changed;
    bool* stop;
    ~Join() {
      {
        std::lock_guard lock(*mutex);
        *stop = true;
      }
      changed->notify_all();
      reader->join();
    }
  };
  bool done = true;
  int m = 0;
  {
    Join join{&reader, &mutex, &changed, &stop};
    CJobPricingPool pool(m_pricingThreads, m_pricingChunk, costs);
    pool.ReadAhead(SortValueMembers(sortKey));
    for (size_t b = 0;; ++b) {
      ReadBlock& rb = blocks[b % 2];
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return rb.ready; });
      }
      if (rb.failed) {
        for (auto& write : rb.logs) write();
        done = false;
        break;
      }
      const auto takeJob = [&](size_t i, const tagCCJOBCOST_DATA_t& record,
                               const CJobPricingPool::Unrecognised* unrecognised) {
        take(rb.first + static_cast<int>(i), (*rb.views)[at(rb) + i], record, unrecognised);
      };
      pool.Run(rb.jobs, rb.logs, takeJob);
      m += rb.count;
      const bool last = rb.last;
      {
        std::lock_guard lock(mutex);
        rb.ready = false;
      }
      changed.notify_all();
      if (last) break;
    }
  }
  // The reader has ended: what it still holds is released here.
  for (ReadBlock& rb : blocks)
    if (rb.held) m_db.ReleaseRange(rb.views->data(), rb.count);
  // A whole read that failed is given back as one read that failed would be.
  if (whole && !done) m_db.ReleaseRange(views->data(), failedEnd);
  *read = m;
  return done;
}

bool CJobCostMaker::ReadPageViews(const std::vector<uint32_t>& positions, int block,
                                  std::vector<tagJOBLOGDB_VIEWDATA_t>* views,
                                  std::vector<tagJOBLOGDB_VIEWDATA_t>* page) {
  // (position, page index) by position: each read covers the page's jobs of one block.
  std::vector<std::pair<uint32_t, uint32_t>> wanted(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) wanted[i] = {positions[i], static_cast<uint32_t>(i)};
  std::sort(wanted.begin(), wanted.end());
  std::vector<tagJOBLOGDB_VIEWDATA_t> cut(positions.size());
  std::vector<bool> filled(positions.size(), false);
  size_t w = 0;
  while (w < wanted.size()) {
    const uint32_t first = wanted[w].first;
    size_t last = w;
    while (last + 1 < wanted.size() && wanted[last + 1].first - first < static_cast<uint32_t>(block)) ++last;
    const int span = static_cast<int>(wanted[last].first - first) + 1;
    int32_t c = 0;
    if (m_db.GetRange(&m_filter, first, static_cast<unsigned>(span), views->data(), &c, false) != 0) {
      m_db.ReleaseRange(views->data(), c);
      m_db.ReleaseRange(cut.data(), static_cast<int32_t>(cut.size()));
      return false;
    }
    c = std::clamp(c, 0, span);
    for (; w <= last && wanted[w].first - first < static_cast<uint32_t>(c); ++w) {
      tagJOBLOGDB_VIEWDATA_t& from = (*views)[wanted[w].first - first];
      cut[wanted[w].second] = from;
      filled[wanted[w].second] = true;
      from.data = nullptr;
    }
    m_db.ReleaseRange(views->data(), c);
    // Fewer jobs than counted: the rest of the page is not there any more.
    if (c < span) break;
  }
  page->clear();
  page->reserve(cut.size());
  for (size_t i = 0; i < cut.size(); ++i)
    if (filled[i]) page->push_back(cut[i]);
  return true;
}

void CJobCostMaker::createRangedJobCostDataCache(tagJOBLOGDB_VIEWDATA_t* views, int count, LANG_NUM language) {
  if (count <= 0 || !views) {
    LogDebug("in_count is less or equal to (0). in_count=" + corenumber::Format(count), __LINE__);
    return;
  }
  if (!StartJobLogDB()) return;
  clearJobCostCache();
  try {
    m_cache = std::vector<CJobCostData>(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    CORE_LOG_ERROR(0, ("new CJobCostData[] failed. in_count=" + corenumber::Format(count)).c_str());
    EndJobLogDB();
    return;
  }
  m_cachedCount = count;
  std::vector<unsigned> fieldSetIds;
  for (int i = 0; i < count; ++i) {
    const tagJOBLOGDB_VIEWDATA_t& view = views[i];
    if (std::find(fieldSetIds.begin(), fieldSetIds.end(), view.fieldSetId) == fieldSetIds.end())
      fieldSetIds.push_back(view.fieldSetId);
    auto fieldSet = m_fieldSets.FindFieldSet(view.fieldSetId);
    const std::string printerId(view.printerId, strnlen(view.printerId, sizeof view.printerId));
    auto book = m_priceBooks.FindPrinterCostData(printerId, language);
    if (book)
      m_cache[static_cast<size_t>(i)].SetUp(i, view.data, view.fieldSetId, fieldSet, book);
    else
      // A printer no longer registered has no book: its job stays unpriced, but keeps its field
      // set so that an export can still write its row, masked, as the job walk does.
      m_cache[static_cast<size_t>(i)].SetFieldSetId(view.fieldSetId);
    if (!fieldSet) continue;
    for (const auto& field : fieldSet->GetUnrecognisedFields())
      if (std::find(m_unknownNames.begin(), m_unknownNames.end(), field->GetFieldName()) == m_unknownNames.end())
        m_unknownNames.push_back(field->GetFieldName());
  }
  CreateInkDetailFieldList(fieldSetIds);
  EndJobLogDB();
}

void CJobCostMaker::CreateInkDetailFieldList(const std::vector<unsigned>& fieldSetIds) {
  m_inkUsedNames.clear();
  m_inkCostNames.clear();
  for (unsigned id : fieldSetIds) {
    auto fieldSet = m_fieldSets.FindFieldSet(id);
    if (!fieldSet) {
      CORE_LOG_ERROR(0, "pFieldSet is NULL.");
      continue;
    }
    for (const auto& field : fieldSet->GetInkUsedFields()) {
      if (!field) {
        CORE_LOG_ERROR(0, "pField is NULL.");
        continue;
      }
      const std::string& name = field->GetFieldName();
      if (std::find(m_inkUsedNames.begin(), m_inkUsedNames.end(), name) != m_inkUsedNames.end()) continue;
      m_inkUsedNames.push_back(name);
      m_inkCostNames.push_back(kInkCostDetailPrefix + name.substr(std::min(name.size(), kInkUsedPrefixLength)));
    }
  }
}

void CJobCostMaker::clearJobCostCache() {
  for (auto& job : m_cache) job.Reset();
  m_cache.clear();
  m_cache.shrink_to_fit();
  m_cachedCount = 0;
}

std::string CJobCostMaker::IllegalIndexTail(int index) const {
  return corenumber::Format(index) + " m_cachedCount=" + corenumber::Format(m_cachedCount);
}

void CJobCostMaker::ParseCostData(int index, tagCCJOBCOST_DATA_t* record) {
  if (ValidIndex(index)) {
    m_cache[static_cast<size_t>(index)].GetJobCostData(record);
    return;
  }
  CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. in_index=" + IllegalIndexTail(index)).c_str());
  if (record) std::memset(record, 0, sizeof *record);
}

CJobCostData* CJobCostMaker::GetJobCostDataAt(int index) {
  if (ValidIndex(index)) return &m_cache[static_cast<size_t>(index)];
  CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. index=" + IllegalIndexTail(index)).c_str());
  return nullptr;
}

std::map<std::string, std::string> CJobCostMaker::GetUnKnownDataMap(int index) {
  if (ValidIndex(index)) return m_cache[static_cast<size_t>(index)].GetUnKnownDataMap();
  CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. in_Index=" + IllegalIndexTail(index)).c_str());
  return {};
}

int CJobCostMaker::GetUnKnownDataCount(int index) {
  if (ValidIndex(index)) return m_cache[static_cast<size_t>(index)].GetUnKnownDataCount();
  CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. in_Index=" + IllegalIndexTail(index)).c_str());
  return -1;
}

int CJobCostMaker::GetCostSetAt(int index, CCostSet* out) const {
  if (!ValidIndex(index) || !out) {
    CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. index=" + IllegalIndexTail(index)).c_str());
    return -1;
  }
  *out = m_cache[static_cast<size_t>(index)].GetCostSet();
  return 0;
}

int CJobCostMaker::GetUsedAmountSetAt(int index, CUsedAmountSet* out) {
  if (!ValidIndex(index) || !out) {
    CORE_LOG_ERROR(0, ("m_jobCostDataCache is NULL or illegal index. index=" + IllegalIndexTail(index)).c_str());
    return -1;
  }
  *out = m_cache[static_cast<size_t>(index)].GetUsedAmountSet();
  return 0;
}

bool CJobCostMaker::CopyInkDetail(unsigned count, const tagCCMapPair_t* pairs, tagCCMapPair_t** copy) const {
  if (!pairs || !copy) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return false;
  }
  auto* target = static_cast<tagCCMapPair_t*>(std::calloc(count ? count : 1, sizeof(tagCCMapPair_t)));
  if (!target) {
    CORE_LOG_ERROR(0, "new CCMapPair[] failed.");
    return false;
  }
  for (unsigned i = 0; i < count; ++i) {
    const size_t keyLength = strnlen(pairs[i].key, sizeof pairs[i].key);
    const size_t valueLength = strnlen(pairs[i].value, sizeof pairs[i].value);
    if (keyLength >= sizeof target[i].key || valueLength >= sizeof target[i].value) {
      CORE_LOG_ERROR(0, keyLength >= sizeof target[i].key ? "U_STRCPY_S(key) failed." : "U_STRCPY_S(value) failed.");
      std::free(target);
      *copy = nullptr;
      return false;
    }
    std::memcpy(target[i].key, pairs[i].key, keyLength);
    std::memcpy(target[i].value, pairs[i].value, valueLength);
  }
  *copy = target;
  return true;
}

bool CJobCostMaker::CopyJobCostData(const tagCCJOBCOST_DATA_t& source, tagCCJOBCOST_DATA_t* target) const {
  if (!target) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return false;
  }
  std::memcpy(target, &source, sizeof source);
  tagCCMapPair_t* copy = nullptr;
  if (!CopyInkDetail(source.inkCostDetails.count, source.inkCostDetails.pairs, &copy)) {
    CORE_LOG_ERROR(0, "CopyInkDetail(cost) failed.");
    copy = nullptr;
  }
  target->inkCostDetails.pairs = copy;
  target->inkCostDetails.count = copy ? source.inkCostDetails.count : 0;
  copy = nullptr;
  if (!CopyInkDetail(source.inkUsedDetails.count, source.inkUsedDetails.pairs, &copy)) {
    CORE_LOG_ERROR(0, "CopyInkDetail(used) failed.");
    copy = nullptr;
  }
  target->inkUsedDetails.pairs = copy;
  target->inkUsedDetails.count = copy ? source.inkUsedDetails.count : 0;
  return true;
}

void CJobCostMaker::PrinterCostDataChanged(const std::string& printerId, std::shared_ptr<CPrinterCostData> book) {
  if (m_cachedCount <= 0) {
    CORE_LOG_ERROR(0, "m_jobCostDataCache is NULL.");
    return;
  }
  for (int i = 0; i < m_cachedCount; ++i) {
    CJobCostData& job = m_cache[static_cast<size_t>(i)];
    if (job.GetPrinterID() != printerId) continue;
    job.SetPrinterCostData(book);
    int index = i;
    CCostCalcEventManager::GetEventManager()->Fire(kEventJobRepriced, &index);
  }
}
