// One stored job-log record in memory: its header values and its scrambled bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JobLogDBRecords.h"

class CJobLog {
 public:
  // Copies the bytes; a null record or a size <= 0 gives a record without bytes.
  CJobLog(int64_t time, uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId, uint32_t fieldSetId,
          const tagJOBLOG_DATA_t* data);

  int64_t GetExecTime() const { return m_time; }
  uint16_t GetAccountId1() const { return m_sectionId; }
  uint16_t GetAccountId2() const { return m_accountId2Id; }
  uint32_t GetOwnerMngId() const { return m_ownerId; }
  uint32_t GetFieldSetId() const { return m_fieldSetId; }
  const std::string& GetPrinterId() const { return m_printerId; }
  void SetPrinterId(const std::string& printerId) { m_printerId = printerId; }
  // True while a printer holds the record in its list; such a record is never destroyed by whoever
  // it was handed to.
  bool GetOnMemory() const { return m_onMemory; }
  void SetOnMemory(bool onMemory) { m_onMemory = onMemory; }

  // 0 with a new heap copy of the bytes (none for an empty record), freed by FreeJobLog; -1 for a
  // null argument or a failed allocation (size 0).
  int GetJobLog(tagJOBLOG_DATA_t* out) const;
  static void FreeJobLog(tagJOBLOG_DATA_t* data);
  // Copies the bytes into the caller's buffer of `out->size` bytes and sets the size to the
  // record's length; a record longer than the buffer zero-fills it instead. 0; -1 for a null
  // argument or buffer (size 0).
  int CopyJobLog(tagJOBLOG_DATA_t* out) const;

  const std::vector<unsigned char>& GetBytes() const { return m_bytes; }

 private:
  int64_t m_time;
  uint16_t m_sectionId;
  uint16_t m_accountId2Id;
  uint32_t m_ownerId;
  uint32_t m_fieldSetId;
  std::vector<unsigned char> m_bytes;
  std::string m_printerId;
  bool m_onMemory = false;
};
