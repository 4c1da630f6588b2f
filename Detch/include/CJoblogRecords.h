// One fetched run of records in three parallel forms: as received (encrypted), decrypted and
// reshaped into one text line each, with the hints that came with them. Look-ups by number work
// only after ModifyRows, which gives every form the number of its reshaped record.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CJoblogFields.h"
#include "CJoblogQueue.h"
#include "IDetchLogger.h"
#include "rizaJoblog.h"

class CJoblogRecords {
 public:
  explicit CJoblogRecords(IDetchLogger* log) : m_log(log) {}
  ~CJoblogRecords();
  CJoblogRecords(const CJoblogRecords&) = delete;
  CJoblogRecords& operator=(const CJoblogRecords&) = delete;

  int FetchRecords(_tagRizaConfig& config, const char* password, uint32_t from, uint32_t to, uint32_t count);
  int Unobfuscate(const char* printerId);
  int ModifyRows(const CJoblogFields& fields, int32_t timeZoneOffset, bool* invalidRecord);
  // Unobfuscate and ModifyRows for a run that keeps only the reshaped lines: every record is
  // decrypted once to find the first that fails (as Unobfuscate), then again a block at a time to be
  // reshaped (as ModifyRows), so that the decrypted forms are never held all at once. Only the
  // decrypted record numbered `keep` (when given) stays for GetUnobfuscatedRecordByNumber.
  int CheckUnobfuscate(const char* printerId);
  // For a set that is registered whole from its first record on, the records stored as the
  // registered records numbered `batch`, 2 * `batch`, ... and the last: the received forms of the
  // others are given back as soon as their place among the registered records is certain (records
  // numbered one after the other from `from` along `queue`, each of a size that is stored as it is).
  // The pages of the array that then hold only given-back forms go back to the system.
  struct Release {
    const CJoblogQueue* queue;
    uint32_t from;
    uint32_t batch;
    uint64_t largestStored;
  };
  int ModifyRowsInTurn(const char* printerId, const CJoblogFields& fields, int32_t timeZoneOffset,
                       const uint32_t* keep, bool* invalidRecord, const Release* release = nullptr);

  const tagJOBLOG_RECORD_t* GetOriginalRecordByNumber(uint32_t n) const;
  const tagJOBLOG_RECORD_t* GetUnobfuscatedRecordByNumber(uint32_t n) const;
  const tagJOBLOG_RECORD_t* GetModifiedRecordByNumber(uint32_t n, int64_t* time) const;
  // Where the time of a reshaped record this set handed out is held.
  const int64_t* TimeOf(const tagJOBLOG_RECORD_t* modified) const { return &m_times[modified - m_modified.get()]; }
  void Clear();

  const tagJoblogHint_t* Hints() const { return m_hints; }
  uint64_t HintCount() const { return m_hintCount; }
  std::shared_ptr<const tagJoblogField_t> ModifiedFields() const { return m_modifiedFields; }
  uint64_t ModifiedFieldCount() const { return m_modifiedFieldCount; }
  uint32_t Capacity() const { return m_capacity; }
  uint32_t ReceivedCount() const { return m_receivedCount; }
  // How much of the received forms' array is in memory, in whole pages.
  uint64_t ResidentReceivedBytes() const;

 private:
  // Index of the first reshaped record numbered `n`; -1 when none. Constant time for a run of
  // consecutive numbers (the usual case), else a binary search of the number index.
  long IndexOf(uint32_t n) const;
  void IndexNumbers();
  // Whether the received form at `i` was given back (its page may have gone back to the system).
  bool GivenBack(uint32_t i) const { return i < m_givenBackEnd && (i + 1) % m_givenBackBatch != 0; }
  void TakeNumbers(bool* invalidRecord);
  std::shared_ptr<tagJoblogField_t> NewFieldArray(uint64_t fieldCount) const;
  bool Reserve(uint32_t count);

  // The forms' arrays come zeroed from calloc: a large one is then mapped pages that take no memory
  // until written, so the forms written only after the fetch add nothing while its answers are held.
  struct FreeArray {
    void operator()(void* p) const;
  };
  template <typename T>
  using Array = std::unique_ptr<T[], FreeArray>;

  IDetchLogger* m_log;
  Array<tagJOBLOG_RECORD_t> m_received;
  Array<tagJOBLOG_RECORD_t> m_decrypted;
  Array<tagJOBLOG_RECORD_t> m_modified;
  std::shared_ptr<const tagJoblogField_t> m_modifiedFields;
  Array<int64_t> m_times;
  tagJoblogHint_t* m_hints = nullptr;
  uint64_t m_hintCount = 0;
  uint64_t m_modifiedFieldCount = 0;
  uint32_t m_capacity = 0;
  uint32_t m_receivedCount = 0;
  uint32_t m_decryptedCount = 0;
  uint32_t m_modifiedCount = 0;
  // Set by ModifyRows: whether the reshaped records are numbered first, first + 1, ... without a
  // gap or wrap; otherwise (number, index) pairs sorted by number, the lower index first.
  bool m_consecutive = false;
  // Set by ModifyRowsInTurn with a release: the received forms before `m_givenBackEnd` that do not
  // end a batch were given back.
  uint32_t m_givenBackEnd = 0;
  uint32_t m_givenBackBatch = 1;
  std::vector<std::pair<uint32_t, uint32_t>> m_numberIndex;
};
