// One printer id with a record time: the oldest and the newest record of the database.
#pragma once

#include <cstdint>
#include <string>

class CJobLogRecordTime {
 public:
  static constexpr size_t kEntrySize = 520;
  static constexpr size_t kIdUnits = 256;

  void SetRecordTime(const std::string& printerId, int64_t time) {
    m_printerId = printerId;
    m_time = time;
  }
  const std::string& GetPrinterId() const { return m_printerId; }
  int64_t GetExecuteTime() const { return m_time; }
  // An empty id with time 0 means "none".
  bool IsSet() const { return !m_printerId.empty() || m_time != 0; }
  void Clear() { SetRecordTime("", 0); }

  // The 520-byte entry of the printer-set file: time, then the id as zero-terminated UTF-16.
  // False when the id does not fit.
  bool GetRecordTime(unsigned char* entry) const;
  // Reads such an entry; false when its id is not valid UTF-16.
  bool SetFromEntry(const unsigned char* entry);

 private:
  std::string m_printerId;
  int64_t m_time = 0;
};
