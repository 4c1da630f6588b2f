// An IEEE 1284 device identifier ("KEY:value;KEY:value;") as a map from key to value, keys
// compared bytewise and case-sensitive.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

class CDeviceID1284 {
 public:
  virtual ~CDeviceID1284() = default;

  // Replaces the map with the fields of `text`; false only for a null text. Text after the last
  // ";" is no field; a field without ":" or starting with ":" is ignored; a later key wins.
  bool Parse(const char* text);
  // The value of the first of `keys` the identifier holds; empty when none.
  virtual std::string GetValue(std::initializer_list<const char*> keys) const;
  // Whether that value, as a comma-separated list, holds `word` ignoring case.
  virtual bool Find(std::initializer_list<const char*> keys, const char* word) const;

 private:
  std::map<std::string, std::string> m_fields;
};
