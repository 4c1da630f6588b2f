// The page build's pricing of jobs for their sort values, spread over worker threads: a chunk of
// jobs at a time is priced on a worker (or on the calling thread, where its worker has not begun
// it when its turn comes) while the calling thread hands the jobs priced before to the caller, in
// job order, each after the log records its pricing wrote. Books are only read
// meanwhile; the look-ups that would have added unset prices are replayed, in job order, on the
// calling thread once a run is done. What the caller sees, and what the books and logs hold
// afterwards, is what pricing the jobs one by one on the calling thread gives.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "DeferredLog.h"
#include "FieldSet.h"
#include "JobCostData.h"
#include "JobRecordBuffer.h"
#include "PrinterCostData.h"

class CJobPricingPool {
 public:
  struct Job {
    int index = 0;
    const char* line = nullptr;
    unsigned fieldSetId = 0;
    std::shared_ptr<CFieldSet> fieldSet;
    std::shared_ptr<CPrinterCostData> book;  // none: the job reads as a fresh one
    // The end of this job's records in the list held back while its field set and book were
    // found: they are written before what its pricing logs.
    size_t logEnd = 0;
  };
  using Unrecognised = std::map<std::string, std::string>;
  // Called on the calling thread for jobs[i], in order of i, with the job's unrecognised data.
  using Take = std::function<void(size_t i, const tagCCJOBCOST_DATA_t& record, const Unrecognised* unrecognised)>;

  // Up to `threads` workers, started by the first run and ended with the pool; `chunk` jobs
  // priced at a time by one worker. Without `priced` the jobs are only parsed (see Price).
  CJobPricingPool(int threads, size_t chunk, bool priced = true);
  ~CJobPricingPool();
  CJobPricingPool(const CJobPricingPool&) = delete;
  CJobPricingPool& operator=(const CJobPricingPool&) = delete;

  // Prices every job and hands each to `take`, writing first the records of `foundLogs` up to the
  // job's logEnd. Where no worker could be started the jobs are priced on the calling thread. An
  // exception of a worker's pricing or of `take` leaves here once every worker has stopped pricing.
  void Run(const std::vector<Job>& jobs, deferredlog::List& foundLogs, const Take& take);
  // The records' members `take` reads first (offsets into tagCCJOBCOST_DATA_t): a worker wrote
  // them, so the calling thread fetches them a few jobs ahead instead of waiting at each job.
  void ReadAhead(std::vector<size_t> members) { m_readAhead = std::move(members); }

  // One job priced as the page build prices it for its value, into a fresh record of `records`;
  // without `priced` its record is filled but for the costs, for a value that reads none of them.
  static tagCCJOBCOST_DATA_t* Price(const Job& job, CJobCostData* data, CJobRecordBuffer* records,
                                    bool priced = true);

  // Every pool's workers wait before each chunk while held (until their run stops), as a worker
  // kept from its core does.
  static void HoldWorkersForTesting(bool hold);
  // The chunks the calling threads of all pools priced themselves, their workers not having begun.
  static size_t ChunksTakenOverForTesting();

 private:
  struct Slot;
  using BookCopies = std::unordered_map<const CPrinterCostData*, std::shared_ptr<CPrinterCostData>>;
  bool Start();
  void Work(size_t worker);
  Slot& SlotOf(size_t chunk) const;
  uint32_t FreeFor(size_t chunk) const;
  void ReadAheadOf(const tagCCJOBCOST_DATA_t* record) const;
  void PriceChunk(size_t chunk, const std::shared_ptr<void>& owner, BookCopies* copies, Slot* slot);
  void StopRun();

  int m_threads;
  size_t m_chunk;
  std::vector<size_t> m_readAhead;
  bool m_priced;
  std::vector<std::unique_ptr<Slot>> m_slots;
  std::vector<std::thread> m_workers;
  size_t m_started = 0;  // workers running; fixed once the first run has started them
  const std::vector<Job>* m_jobs = nullptr;
  std::atomic<size_t> m_run{0};       // bumped to start a run; each worker follows it
  std::atomic<size_t> m_idle{0};      // workers done with the current run
  std::atomic<bool> m_stop{false};    // the run ends early
  std::atomic<bool> m_quit{false};    // the pool ends
};
