/*
 * Converts a printer id and its time to and from a fixed entry of 8 time bytes plus 256 UTF-16
 * units, 520 bytes in all.
 */
#include "CJobLogRecordTime.h"

#include <cstring>

#include "CStringUtils.h"

bool CJobLogRecordTime::GetRecordTime(unsigned char* entry) const {
  std::memset(entry, 0, kEntrySize);
  std::memcpy(entry, &m_time, sizeof m_time);
  char16_t id[kIdUnits] = {};
  if (CStringUtils::CopyString(id, kIdUnits, m_printerId.c_str()) != 0) return false;
  std::memcpy(entry + sizeof m_time, id, sizeof id);
  return true;
}

bool CJobLogRecordTime::SetFromEntry(const unsigned char* entry) {
  int64_t time = 0;
  std::memcpy(&time, entry, sizeof time);
  // The extra unit stays zero, so the id ends even if all 256 stored units are used.
  char16_t id[kIdUnits + 1] = {};
  std::memcpy(id, entry + sizeof time, kIdUnits * sizeof(char16_t));
  std::string text;
  if (CStringUtils::CopyString(&text, id) != 0) return false;
  SetRecordTime(text, time);
  return true;
}
