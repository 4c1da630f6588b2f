/*
 * Parses an identifier once and answers lookups from the map. Find reads through the virtual
 * GetValue, so overriding that also changes what Find searches.
 */
#include "DeviceID1284.h"

#include <strings.h>

#include <cstring>

#include "ActionLogWriter.h"
#include "CStringUtils.h"

bool CDeviceID1284::Parse(const char* text) {
  m_fields.clear();
  if (!text) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return false;
  }
  // Only the first colon splits a field: "MDL:x:y;CMD" gives MDL the value "x:y", and CMD is
  // dropped for want of a semicolon.
  for (const char* field = text; const char* end = std::strchr(field, ';'); field = end + 1) {
    const char* colon = static_cast<const char*>(std::memchr(field, ':', static_cast<size_t>(end - field)));
    if (!colon || colon == field) continue;
    m_fields[std::string(field, colon)] = std::string(colon + 1, end);
  }
  return true;
}

std::string CDeviceID1284::GetValue(std::initializer_list<const char*> keys) const {
  for (const char* key : keys) {
    auto it = m_fields.find(key);
    // The first key present decides, even if its value is empty.
    if (it != m_fields.end()) return it->second;
  }
  return {};
}

bool CDeviceID1284::Find(std::initializer_list<const char*> keys, const char* word) const {
  if (!word) return false;
  const std::string value = GetValue(keys);
  for (const std::string& element : CStringUtils::SplitCsv(value.c_str(), value.size()))
    if (strcasecmp(element.c_str(), word) == 0) return true;
  return false;
}
