#include "JobPricingPool.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

namespace {

// Spins before sleeping: the other side hands a chunk on within microseconds, far sooner than a
// sleeping thread wakes, and a wake-up call for every chunk costs the taking thread more than it
// saves.
constexpr int kSpinsBeforeSleep = 4000;
// A worker whose slot is still to be taken is ahead of the taking thread by a whole round of
// chunks: it sleeps soon, so that it leaves its core to the threads it waits for (the taker and
// the reader) and is woken once for the round, well before its slot is wanted again.
constexpr int kSpinsBeforeSleepAhead = 64;

// A worker late by this many spins is kept from its core rather than slow to wake: a chunk it has
// not begun by then is priced by the taking thread. Taking over sooner gives the taking thread,
// which hands on every job, work the workers would have done in time.
constexpr int kSpinsBeforeTakingOver = 4 * kSpinsBeforeSleep;
// How far ahead of the job handed on the calling thread fetches the next records' members.
constexpr size_t kReadAheadJobs = 6;

// A slot's word: the chunk number + 1 it last held in the low bits, with what became of it.
// Priced and waiting to be taken: no flag. Being priced, by its worker or by the taking thread
// that found it not yet begun: kPricing. Taken: kTaken, and the slot is free for its next chunk.
// 0 starts a run, UINT32_MAX stops it.
constexpr uint32_t kTaken = 1u << 31;
constexpr uint32_t kPricing = 1u << 30;
constexpr uint32_t kChunkBits = kPricing - 1;

std::atomic<bool> g_holdWorkers{false};
std::atomic<size_t> g_takenOver{0};

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

struct CJobPricingPool::Slot {
  // The slot's word (see kTaken). The worker waits on it for its chunk's turn, the taking thread
  // for its chunk; on a line of its own, as both poll it. 32 bits, so that a sleeper waits on this
  // word itself.
  alignas(64) std::atomic<uint32_t> filled{0};
  std::atomic<uint32_t> sleepers{0};

  template <typename Ready>
  void WaitFor(Ready ready, int spins = kSpinsBeforeSleep) {
    uint32_t seen = filled.load(std::memory_order_acquire);
    for (int spin = 0; !ready(seen) && spin < spins; ++spin) {
      Relax();
      seen = filled.load(std::memory_order_acquire);
    }
    while (!ready(seen)) {
      // Counted before the last look, which Set's store and count read order against.
      sleepers.fetch_add(1);
      seen = filled.load();
      if (!ready(seen)) filled.wait(seen);
      sleepers.fetch_sub(1);
      seen = filled.load(std::memory_order_acquire);
    }
  }
  void Set(uint32_t value) {
    filled.store(value);
    if (sleepers.load() != 0) filled.notify_all();
  }
  alignas(64) size_t done = 0;  // jobs priced; fewer than the chunk's after an error
  std::vector<CJobCostData> data;
  std::vector<CJobRecordBuffer> records;
  std::vector<tagCCJOBCOST_DATA_t*> priced;
  std::vector<const Unrecognised*> unrecognised;
  // Each job's log records end at logEnds[j] of logs.
  deferredlog::List logs;
  std::vector<size_t> logEnds;
  PriceLookUps lookUps;
  std::exception_ptr error;
};

CJobPricingPool::CJobPricingPool(int threads, size_t chunk, bool priced)
    : m_threads(std::max(threads, 1)), m_chunk(std::max<size_t>(chunk, 1)), m_priced(priced) {
  // Two slots a worker, its own: one being priced, one waiting to be taken. A worker's records
  // stay in its core's cache from job to job.
  for (int s = 0; s < 2 * m_threads; ++s) {
    auto slot = std::make_unique<Slot>();
    slot->data.resize(m_chunk);
    for (CJobCostData& data : slot->data) data.KeepBuffersAcrossJobs();
    slot->records.resize(m_chunk);
    slot->priced.resize(m_chunk);
    slot->unrecognised.resize(m_chunk);
    slot->logEnds.resize(m_chunk);
    m_slots.push_back(std::move(slot));
  }
}

CJobPricingPool::~CJobPricingPool() {
  m_quit = true;
  m_run.fetch_add(1);
  m_run.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

tagCCJOBCOST_DATA_t* CJobPricingPool::Price(const Job& job, CJobCostData* data, CJobRecordBuffer* records,
                                             bool priced) {
  // One job's data reused for many: set up anew with a book, its parse and prices are made afresh;
  // without one it must read as a fresh job does.
  if (job.book)
    data->SetUp(job.index, job.line, job.fieldSetId, job.fieldSet, job.book);
  else
    data->Reset();
  tagCCJOBCOST_DATA_t* record = records->Fresh();
  if (priced)
    data->GetJobCostData(record, CJobRecordBuffer::Pairs, records);
  else
    data->GetUnpricedJobCostData(record, CJobRecordBuffer::Pairs, records);
  return record;
}

void CJobPricingPool::ReadAheadOf(const tagCCJOBCOST_DATA_t* record) const {
  const char* bytes = reinterpret_cast<const char*>(record);
  for (const size_t member : m_readAhead) __builtin_prefetch(bytes + member, 0, 3);
}

CJobPricingPool::Slot& CJobPricingPool::SlotOf(size_t chunk) const {
  // Chunk k is worker k % n's, in its slot k / n % 2.
  return *m_slots[chunk % m_started * 2 + chunk / m_started % 2];
}

void CJobPricingPool::PriceChunk(size_t chunk, const std::shared_ptr<void>& owner, BookCopies* copies, Slot* slot) {
  const std::vector<Job>& jobs = *m_jobs;
  const size_t first = chunk * m_chunk, count = std::min(m_chunk, jobs.size() - first);
  slot->logs.clear();
  slot->lookUps.clear();
  slot->error = nullptr;
  deferredlog::List* heldLogs = deferredlog::Set(&slot->logs);
  PriceLookUps* heldLookUps = CPrinterCostData::DeferAdds(&slot->lookUps);
  size_t j = 0;
  try {
    Job own;
    const CPrinterCostData* bookOf = nullptr;
    for (; j < count; ++j) {
      // The job's field set under this worker's own count, and its book as this worker's copy: a
      // reference count every thread writes moves from core to core at each job.
      const Job& job = jobs[first + j];
      own.index = job.index;
      own.line = job.line;
      own.fieldSetId = job.fieldSetId;
      if (own.fieldSet.get() != job.fieldSet.get())
        own.fieldSet = job.fieldSet ? std::shared_ptr<CFieldSet>(owner, job.fieldSet.get()) : nullptr;
      if (job.book.get() != bookOf || !own.book != !job.book) {
        bookOf = job.book.get();
        own.book = nullptr;
        if (bookOf) {
          std::shared_ptr<CPrinterCostData>& copy = (*copies)[bookOf];
          if (!copy) copy = bookOf->WorkingCopy();
          own.book = copy;
        }
      }
      slot->priced[j] = Price(own, &slot->data[j], &slot->records[j], m_priced);
      slot->unrecognised[j] = &slot->data[j].GetParsedData().unrecognisedData;
      slot->logEnds[j] = slot->logs.size();
    }
  } catch (...) {
    slot->error = std::current_exception();
  }
  slot->done = j;
  CPrinterCostData::DeferAdds(heldLookUps);
  deferredlog::Set(heldLogs);
}

void CJobPricingPool::HoldWorkersForTesting(bool hold) { g_holdWorkers = hold; }

size_t CJobPricingPool::ChunksTakenOverForTesting() { return g_takenOver.load(); }

uint32_t CJobPricingPool::FreeFor(size_t chunk) const {
  // The slot's chunk a round of two before, taken; nothing before the first round.
  const size_t round = 2 * m_started;
  return chunk < round ? 0 : kTaken | static_cast<uint32_t>(chunk - round + 1);
}

void CJobPricingPool::Work(size_t worker) {
  // Owns nothing: the jobs' books and field sets outlive each run.
  const std::shared_ptr<void> owner = std::make_shared<char>();
  for (size_t seen = 0;;) {
    for (size_t run = m_run.load(); run == seen; run = m_run.load()) m_run.wait(run);
    seen = m_run.load();
    if (m_quit.load()) return;
    {
      // Copies of the books as they are now: a run's replayed look-ups may have added to them.
      BookCopies copies;
      const size_t chunks = (m_jobs->size() + m_chunk - 1) / m_chunk;
      for (size_t chunk = worker; chunk < chunks && !m_stop.load(); chunk += m_started) {
        // The slot is free once the chunk it held before, a round of two back, has been taken;
        // the chunk is this worker's unless the taking thread, finding it not begun, took it over.
        while (g_holdWorkers.load(std::memory_order_relaxed) && !m_stop.load()) std::this_thread::yield();
        Slot& slot = SlotOf(chunk);
        const uint32_t free = FreeFor(chunk), mine = static_cast<uint32_t>(chunk + 1);
        slot.WaitFor([&](uint32_t word) { return word == free || (word & kChunkBits) >= mine || m_stop.load(); },
                     kSpinsBeforeSleepAhead);
        if (m_stop.load()) break;
        uint32_t seen = free;
        if (!slot.filled.compare_exchange_strong(seen, kPricing | mine)) continue;
        PriceChunk(chunk, owner, &copies, &slot);
        slot.Set(static_cast<uint32_t>(chunk + 1));
      }
    }
    m_idle.fetch_add(1, std::memory_order_acq_rel);
    m_idle.notify_all();
  }
}

bool CJobPricingPool::Start() {
  if (!m_workers.empty()) return true;
  for (int t = 0; t < m_threads; ++t) {
    try {
      m_workers.emplace_back([this, t] { Work(static_cast<size_t>(t)); });
    } catch (const std::system_error&) {
      break;
    }
  }
  // The chunks are dealt out by the number of workers that did start; they wait for a run.
  m_started = m_workers.size();
  return m_started > 0;
}

void CJobPricingPool::StopRun() {
  m_stop = true;
  // A worker waiting for a slot to be taken sees the stop once the slot changes; the next run
  // starts with every slot free again.
  for (auto& slot : m_slots) slot->Set(UINT32_MAX);
  for (size_t idle = m_idle.load(); idle < m_started; idle = m_idle.load()) m_idle.wait(idle);
}

void CJobPricingPool::Run(const std::vector<Job>& jobs, deferredlog::List& foundLogs, const Take& take) {
  if (jobs.empty()) return;
  if (!Start()) {
    // No worker: every job is priced here, after its held-back records, into one record reused.
    CJobCostData& data = m_slots[0]->data[0];
    size_t found = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
      for (; found < jobs[i].logEnd; ++found) foundLogs[found]();
      const tagCCJOBCOST_DATA_t& record = *Price(jobs[i], &data, &m_slots[0]->records[0], m_priced);
      take(i, record, &data.GetParsedData().unrecognisedData);
    }
    return;
  }
  m_jobs = &jobs;
  m_idle = 0;
  m_stop = false;
  for (auto& slot : m_slots) slot->filled = 0;
  m_run.fetch_add(1);
  m_run.notify_all();
  // What the taken jobs' look-ups would have added, added once no worker reads the books.
  struct Replay {
    PriceLookUps lookUps;
    ~Replay() {
      try {
        CPrinterCostData::ReplayAdds(lookUps);
      } catch (...) {
        // Out of memory while unwinding: an entry not added now is added by its next look-up.
      }
    }
  } replay;
  // Every worker is done with the run however it ends; until then the books are only read.
  struct Stop {
    CJobPricingPool* pool;
    ~Stop() { pool->StopRun(); }
  } stop{this};
  const size_t chunks = (jobs.size() + m_chunk - 1) / m_chunk;
  size_t found = 0;
  // A worker kept from its chunk (its core given to another process) would hold up every job
  // after it: a chunk still not begun after a spin is priced here instead.
  const std::shared_ptr<void> owner = std::make_shared<char>();
  BookCopies copies;
  for (size_t chunk = 0; chunk < chunks; ++chunk) {
    Slot& slot = SlotOf(chunk);
    const uint32_t ready = static_cast<uint32_t>(chunk + 1), free = FreeFor(chunk);
    uint32_t seen = slot.filled.load(std::memory_order_acquire);
    for (int spin = 0; seen != ready && spin < kSpinsBeforeTakingOver; ++spin) {
      Relax();
      seen = slot.filled.load(std::memory_order_acquire);
    }
    if (seen == free && slot.filled.compare_exchange_strong(seen, kPricing | ready)) {
      PriceChunk(chunk, owner, &copies, &slot);
      g_takenOver.fetch_add(1, std::memory_order_relaxed);
    } else {
      slot.WaitFor([ready](uint32_t word) { return word == ready; });
    }
    const size_t first = chunk * m_chunk;
    size_t log = 0;
    for (size_t j = 0; j < std::min(kReadAheadJobs, slot.done); ++j) ReadAheadOf(slot.priced[j]);
    for (size_t j = 0; j < slot.done; ++j) {
      if (j + kReadAheadJobs < slot.done) ReadAheadOf(slot.priced[j + kReadAheadJobs]);
      for (; found < jobs[first + j].logEnd; ++found) foundLogs[found]();
      for (; log < slot.logEnds[j]; ++log) slot.logs[log]();
      take(first + j, *slot.priced[j], slot.unrecognised[j]);
    }
    replay.lookUps.insert(replay.lookUps.end(), std::make_move_iterator(slot.lookUps.begin()),
                          std::make_move_iterator(slot.lookUps.end()));
    if (slot.error) {
      // What the failed job's finding and pricing logged before it failed, as it would have come.
      if (first + slot.done < jobs.size())
        for (; found < jobs[first + slot.done].logEnd; ++found) foundLogs[found]();
      for (; log < slot.logs.size(); ++log) slot.logs[log]();
      std::rethrow_exception(slot.error);
    }
    slot.Set(kTaken | ready);
  }
}
