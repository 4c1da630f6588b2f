// Reader of an XML property list: a tree of dictionaries and their string values. Other value
// kinds are kept as "other" with their text. Entities are decoded; no DTD is loaded.
#pragma once

#include <map>
#include <memory>
#include <string>

class CPlistDictionary {
 public:
  struct Value {
    enum Kind { kString, kDictionary, kOther } kind = kOther;
    std::string text;
    std::shared_ptr<CPlistDictionary> dictionary;
  };

  // The top-level dictionary of the file; null when the file cannot be read or is not one.
  static std::shared_ptr<CPlistDictionary> ReadFile(const std::string& path);
  static std::shared_ptr<CPlistDictionary> Parse(const std::string& text);

  const Value* Find(const std::string& key) const;

 private:
  std::map<std::string, Value> m_values;
  friend class CPlistParser;
};

// Value of `key`, or null.
const CPlistDictionary::Value* getObjectValueFromDictionary(const CPlistDictionary* dictionary,
                                                            const std::string& key);
