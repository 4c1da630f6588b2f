#include "CJoblogRecords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "CRizaJoblog.h"

namespace {

// The record is packed: its fields are read by copy.
uint64_t SizeOf(const tagJOBLOG_RECORD_t& record) {
  uint64_t size = 0;
  std::memcpy(&size, &record.size, sizeof size);
  return size;
}

bool Held(const tagJOBLOG_RECORD_t& record) {
  uint8_t* data = nullptr;
  std::memcpy(&data, &record.data, sizeof data);
  return data != nullptr || SizeOf(record) != 0;
}

// An empty record is left as it is: a large array's untouched pages then stay unmapped.
void FreeAll(tagJOBLOG_RECORD_t* records, uint32_t count) {
  for (uint32_t i = 0; records && i < count; ++i)
    if (Held(records[i])) CRizaJoblog::FreeRecord(&records[i]);
}

uintptr_t PageSize() {
  static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// The whole pages within [from, to), which hold only given-back (all-zero) records, go back to the
// system: read again they are zero, as those records are, and they take no memory meanwhile.
void ReturnPages(const void* from, const void* to) {
  const uintptr_t page = PageSize();
  const uintptr_t a = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
  const uintptr_t b = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
  if (a < b) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
}

}  // namespace

CJoblogRecords::~CJoblogRecords() {
  Clear();
  m_modifiedFields.reset();
}

void CJoblogRecords::FreeArray::operator()(void* p) const { std::free(p); }

namespace {

// Zeroed is the value-initialised record: calloc may stand in for new[]().
static_assert(std::is_trivially_default_constructible_v<tagJOBLOG_RECORD_t> &&
              std::is_trivially_destructible_v<tagJOBLOG_RECORD_t>);

template <typename T>
T* Zeroed(uint32_t count) {
  return static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
}

}  // namespace

bool CJoblogRecords::Reserve(uint32_t count) {
  if (count <= m_capacity && m_received) return true;
  Array<tagJOBLOG_RECORD_t> received(Zeroed<tagJOBLOG_RECORD_t>(count));
  Array<tagJOBLOG_RECORD_t> decrypted(Zeroed<tagJOBLOG_RECORD_t>(count));
  Array<tagJOBLOG_RECORD_t> modified(Zeroed<tagJOBLOG_RECORD_t>(count));
  Array<int64_t> times(Zeroed<int64_t>(count));
  if (!received || !decrypted || !modified || !times) return false;
  m_received = std::move(received);
  m_decrypted = std::move(decrypted);
  m_modified = std::move(modified);
  m_times = std::move(times);
  m_capacity = count;
  return true;
}

int CJoblogRecords::FetchRecords(_tagRizaConfig& config, const char* password, uint32_t from, uint32_t to,
                                 uint32_t count) {
  Clear();
  int result = count == 0 ? 6 : (Reserve(count) ? 0 : 7);
  if (result == 0) {
    uint32_t received = 0;
    result = CRizaJoblog::GetRecords(&config, password, from, to, count, m_received.get(), &received, &m_hints,
                                     &m_hintCount);
    if (result == 0) {
      m_receivedCount = received <= count ? received : count;
      return 0;
    }
    m_hints = nullptr;
    m_hintCount = 0;
  }
  DETCHLOG(m_log, "", result, 'e', "FetchRecords(): GetRecords() Error.");
  return result;
}

int CJoblogRecords::Unobfuscate(const char* printerId) {
  for (uint32_t i = 0; i < m_receivedCount; ++i) {
    const int result = CRizaJoblog::Unobfuscate(&m_received[i], &m_decrypted[i], printerId, m_hints, m_hintCount);
    if (result != 0) {
      FreeAll(m_decrypted.get(), i + 1);
      DETCHLOG(m_log, "", result, 'e', "Unobfuscate(): Unobfuscate() Error.");
      return result;
    }
  }
  m_decryptedCount = m_receivedCount;
  return 0;
}

std::shared_ptr<tagJoblogField_t> CJoblogRecords::NewFieldArray(uint64_t fieldCount) const {
  return std::shared_ptr<tagJoblogField_t>(new (std::nothrow) tagJoblogField_t[fieldCount ? fieldCount : 1](),
                                           std::default_delete<tagJoblogField_t[]>());
}

// After a reshaping of all decrypted records: numbers into the other forms, the invalid flag.
void CJoblogRecords::TakeNumbers(bool* invalidRecord) {
  m_modifiedCount = m_decryptedCount;
  bool invalid = false;
  for (uint32_t i = 0; i < m_modifiedCount; ++i) {
    if (SizeOf(m_modified[i]) == 0) {
      invalid = true;
      continue;
    }
    // A received form given back is not read or written again: its page may have gone back.
    if (!GivenBack(i)) m_received[i].number = m_modified[i].number;
    // Only a held decrypted form is looked up (and the others' pages stay untouched).
    if (Held(m_decrypted[i])) m_decrypted[i].number = m_modified[i].number;
  }
  if (invalidRecord) *invalidRecord = invalid;
  IndexNumbers();
}

int CJoblogRecords::ModifyRows(const CJoblogFields& fields, int32_t timeZoneOffset, bool* invalidRecord) {
  const uint64_t fieldCount = fields.Count();
  std::shared_ptr<tagJoblogField_t> outFields = NewFieldArray(fieldCount);
  uint64_t outFieldCount = 0;
  int result = outFields ? CRizaJoblog::ModifyRawRecord(m_decrypted.get(), m_decryptedCount, fields.Fields(),
                                                        fieldCount, timeZoneOffset, m_modified.get(), outFields.get(),
                                                        &outFieldCount, m_times.get())
                         : 7;
  if (result != 0) {
    // Lines made before the failure are given back too.
    FreeAll(m_modified.get(), m_decryptedCount);
    DETCHLOG(m_log, "", result, 'e', "ModifyRows(): ModifyRawRecord() Error.");
    if (invalidRecord) *invalidRecord = false;
    return result;
  }
  TakeNumbers(invalidRecord);
  m_modifiedFields = std::move(outFields);
  m_modifiedFieldCount = outFieldCount <= fieldCount ? outFieldCount : fieldCount;
  return 0;
}

int CJoblogRecords::CheckUnobfuscate(const char* printerId) {
  for (uint32_t i = 0; i < m_receivedCount; ++i) {
    tagJOBLOG_RECORD_t plain{};
    const int result = CRizaJoblog::Unobfuscate(&m_received[i], &plain, printerId, m_hints, m_hintCount);
    CRizaJoblog::FreeRecord(&plain);
    if (result != 0) {
      DETCHLOG(m_log, "", result, 'e', "Unobfuscate(): Unobfuscate() Error.");
      return result;
    }
  }
  return 0;
}

int CJoblogRecords::ModifyRowsInTurn(const char* printerId, const CJoblogFields& fields, int32_t timeZoneOffset,
                                     const uint32_t* keep, bool* invalidRecord, const Release* release) {
  // No record: the plug-in is asked as ModifyRows asks it, for the same answer.
  if (m_receivedCount == 0) {
    m_decryptedCount = 0;
    return ModifyRows(fields, timeZoneOffset, invalidRecord);
  }
  constexpr uint32_t kBlock = 1000;
  const uint64_t fieldCount = fields.Count();
  std::shared_ptr<tagJoblogField_t> outFields = NewFieldArray(fieldCount);
  uint64_t outFieldCount = 0;
  bool kept = false;
  // While every record so far is the next number and is stored as it is, record i is registered
  // record i: only every batch's last needs its received form, and the last registered one, which
  // is the last record so placed or one after them.
  bool inPlace = release != nullptr;
  uint32_t expected = release ? release->from : 0;
  uint32_t givenBackFrom = 0;  // the given-back received forms since the last one kept
  // A block's decrypted forms are made in one reused array; only the kept one moves to its place.
  Array<tagJOBLOG_RECORD_t> block(Zeroed<tagJOBLOG_RECORD_t>(kBlock));
  int result = outFields && block ? 0 : 7;
  uint32_t at = 0;
  for (; result == 0 && at < m_receivedCount; at += kBlock) {
    const uint32_t n = m_receivedCount - at < kBlock ? m_receivedCount - at : kBlock;
    for (uint32_t i = at; result == 0 && i < at + n; ++i) {
      result = CRizaJoblog::Unobfuscate(&m_received[i], &block[i - at], printerId, m_hints, m_hintCount);
      if (result != 0) FreeAll(block.get(), i + 1 - at);
    }
    if (result != 0) break;  // the check found none that fails: only memory can be short here
    result = CRizaJoblog::ModifyRawRecord(block.get(), n, fields.Fields(), fieldCount, timeZoneOffset,
                                          m_modified.get() + at, outFields.get(), &outFieldCount, m_times.get() + at);
    for (uint32_t i = at; i < at + n; ++i) {
      if (result == 0 && keep && !kept && m_modified[i].number == *keep) {
        kept = true;  // the first record so numbered, as the look-up finds it
        std::memcpy(&m_decrypted[i], &block[i - at], sizeof block[i - at]);
        std::memset(&block[i - at], 0, sizeof block[i - at]);
        continue;
      }
      CRizaJoblog::FreeRecord(&block[i - at]);
    }
    for (uint32_t i = at; result == 0 && inPlace && i < at + n; ++i) {
      const uint64_t size = SizeOf(m_modified[i]);
      inPlace = m_modified[i].number == expected && size != 0 && size <= release->largestStored;
      if (!inPlace) break;
      release->queue->GetNextNumber(expected, &expected);
      // The record before this one is not the last registered: unless it ends a batch, it goes.
      if (i == 0) continue;
      m_givenBackEnd = i;
      m_givenBackBatch = release->batch;
      if (i % release->batch != 0) {
        CRizaJoblog::FreeRecord(&m_received[i - 1]);
        if (i + 1 == at + n) ReturnPages(&m_received[givenBackFrom], &m_received[i]);
      } else {
        ReturnPages(&m_received[givenBackFrom], &m_received[i - 1]);
        givenBackFrom = i;
      }
    }
  }
  m_decryptedCount = m_receivedCount;
  if (result != 0) {
    // Lines made before the failure are given back too.
    FreeAll(m_modified.get(), at);
    FreeAll(m_decrypted.get(), m_decryptedCount);
    DETCHLOG(m_log, "", result, 'e', "ModifyRows(): ModifyRawRecord() Error.");
    if (invalidRecord) *invalidRecord = false;
    return result;
  }
  TakeNumbers(invalidRecord);
  m_modifiedFields = std::move(outFields);
  m_modifiedFieldCount = outFieldCount <= fieldCount ? outFieldCount : fieldCount;
  return 0;
}

void CJoblogRecords::IndexNumbers() {
  m_numberIndex.clear();
  m_consecutive = true;
  for (uint32_t i = 1; m_consecutive && i < m_modifiedCount; ++i)
    m_consecutive = m_modified[i].number == m_modified[0].number + i && m_modified[i].number > m_modified[0].number;
  if (m_consecutive) return;
  m_numberIndex.reserve(m_modifiedCount);
  for (uint32_t i = 0; i < m_modifiedCount; ++i) m_numberIndex.emplace_back(m_modified[i].number, i);
  std::sort(m_numberIndex.begin(), m_numberIndex.end());
}

long CJoblogRecords::IndexOf(uint32_t n) const {
  if (m_modifiedCount == 0) return -1;
  if (m_consecutive) {
    const uint32_t i = n - m_modified[0].number;
    return i < m_modifiedCount && m_modified[i].number == n ? static_cast<long>(i) : -1;
  }
  const auto at = std::lower_bound(m_numberIndex.begin(), m_numberIndex.end(), std::make_pair(n, 0u));
  return at != m_numberIndex.end() && at->first == n ? static_cast<long>(at->second) : -1;
}

const tagJOBLOG_RECORD_t* CJoblogRecords::GetOriginalRecordByNumber(uint32_t n) const {
  const long i = IndexOf(n);
  return i < 0 || GivenBack(static_cast<uint32_t>(i)) || !m_received[i].data ? nullptr : &m_received[i];
}

const tagJOBLOG_RECORD_t* CJoblogRecords::GetUnobfuscatedRecordByNumber(uint32_t n) const {
  const long i = IndexOf(n);
  // A record whose decrypted form was given back early is not held.
  if (i < 0 || static_cast<uint32_t>(i) >= m_decryptedCount || !m_decrypted[i].data) return nullptr;
  return &m_decrypted[i];
}

const tagJOBLOG_RECORD_t* CJoblogRecords::GetModifiedRecordByNumber(uint32_t n, int64_t* time) const {
  const long i = IndexOf(n);
  if (i < 0) return nullptr;
  if (time) *time = m_times[i];
  return &m_modified[i];
}

uint64_t CJoblogRecords::ResidentReceivedBytes() const {
  if (!m_received || m_capacity == 0) return 0;
  const uintptr_t page = PageSize();
  const uintptr_t a = reinterpret_cast<uintptr_t>(m_received.get()) & ~(page - 1);
  const uintptr_t b = reinterpret_cast<uintptr_t>(m_received.get() + m_capacity);
  std::vector<unsigned char> resident((b - a + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(a), b - a, resident.data()) != 0) return 0;
  uint64_t bytes = 0;
  for (unsigned char r : resident) bytes += (r & 1) ? page : 0;
  return bytes;
}

void CJoblogRecords::Clear() {
  FreeAll(m_received.get(), m_receivedCount);
  FreeAll(m_decrypted.get(), m_decryptedCount);
  FreeAll(m_modified.get(), m_modifiedCount);
  m_receivedCount = m_decryptedCount = m_modifiedCount = 0;
  m_givenBackEnd = 0;
  m_consecutive = false;
  m_numberIndex.clear();
  if (m_hints) CRizaJoblog::FreeHint(m_hints);
  m_hints = nullptr;
  m_hintCount = 0;
}
