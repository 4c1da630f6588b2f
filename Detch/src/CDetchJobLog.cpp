/*
 * Presents a record as a time, a number and a line borrowed from the caller's data, which must
 * outlive it. FitInto makes a copy only if the line is too long; the view then points to that
 * owned copy, and on failure it stays as it was.
 */
#include "CDetchJobLog.h"

#include <cstring>
#include <new>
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
  if (data && size) {
    m_line = data;
    m_size = size;
  }
}

bool CDetchJobLog::FitInto(size_t limit) {
  if (m_size <= limit) return true;
  std::string line(reinterpret_cast<const char*>(m_line), m_size);
  if (!FitRecordLine(&line, limit)) return false;
  std::unique_ptr<unsigned char[]> fitted(new (std::nothrow) unsigned char[line.size() ? line.size() : 1]);
  if (!fitted) return false;
  std::memcpy(fitted.get(), line.data(), line.size());
  m_fitted = std::move(fitted);
  m_line = m_fitted.get();
  m_size = line.size();
  return true;
}
