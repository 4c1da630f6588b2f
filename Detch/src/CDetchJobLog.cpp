#include "CDetchJobLog.h"

#include <cstring>
#include <string>

#include "DetchRecordFit.h"

CDetchJobLog::CDetchJobLog(int64_t time, const tagJOBLOG_RECORD_t* record, IDetchLogger* log)
    : m_log(log), m_time(time) {
  if (!record) return;
  uint64_t size = 0;
  std::memcpy(&size, &record->size, sizeof size);  // the record is packed
  uint8_t* data = nullptr;
  std::memcpy(&data, &record->data, sizeof data);
  m_number = record->number;
  if (data && size) m_bytes.assign(data, data + size);
}

bool CDetchJobLog::FitInto(size_t limit) {
  if (m_bytes.size() <= limit) return true;
  std::string line(m_bytes.begin(), m_bytes.end());
  if (!FitRecordLine(&line, limit)) return false;
  m_bytes.assign(line.begin(), line.end());
  return true;
}
