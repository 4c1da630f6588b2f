// One reshaped record ready for the database: its time, number and text line.
#pragma once

#include <cstdint>
#include <vector>

#include "IDetchLogger.h"
#include "rizaJoblog.h"

class CDetchJobLog {
 public:
  CDetchJobLog(int64_t time, const tagJOBLOG_RECORD_t* record, IDetchLogger* log);

  int64_t GetTime() const { return m_time; }
  const unsigned char* GetRecord() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  uint64_t GetRecordSize() const { return m_bytes.size(); }
  uint32_t GetRecordNumber() const { return m_number; }
  // Cuts the record's longest values so that it takes at most `limit` bytes; false when it
  // cannot fit.
  bool FitInto(size_t limit);

 private:
  IDetchLogger* m_log;
  int64_t m_time;
  std::vector<unsigned char> m_bytes;
  uint32_t m_number = 0;
};
