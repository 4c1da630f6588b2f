// One reshaped record ready for the database: its time, number and text line.
#pragma once

#include <cstdint>
#include <memory>

#include "IDetchLogger.h"
#include "rizaJoblog.h"

class CDetchJobLog {
 public:
  // Takes the time, the number and the line of the reshaped record, which stays with its record
  // set: the record must outlive this object (a run holds its record sets until it ends, and a
  // large backlog would otherwise be held twice).
  CDetchJobLog(int64_t time, const tagJOBLOG_RECORD_t* record, IDetchLogger* log);
  // A record whose line is held elsewhere, which must outlive this object.
  CDetchJobLog(int64_t time, uint32_t number, const unsigned char* line, uint64_t size)
      : m_log(nullptr), m_time(time), m_line(size ? line : nullptr), m_size(line ? size : 0), m_number(number) {}

  int64_t GetTime() const { return m_time; }
  const unsigned char* GetRecord() const { return m_size ? m_line : nullptr; }
  uint64_t GetRecordSize() const { return m_size; }
  uint32_t GetRecordNumber() const { return m_number; }
  // Cuts the record's longest values so that it takes at most `limit` bytes (into a line of its
  // own); false when it cannot fit.
  bool FitInto(size_t limit);

 private:
  IDetchLogger* m_log;
  int64_t m_time;
  const unsigned char* m_line = nullptr;
  uint64_t m_size = 0;
  std::unique_ptr<unsigned char[]> m_fitted;  // the line, when it had to be cut
  uint32_t m_number = 0;
};
