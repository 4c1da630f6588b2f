// The usage values of one application: counters and strings by key, the first-use date and the
// version, kept in the count file and handed to the usage bundle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CollectionData.h"
#include "MacUtility.h"

class PCInfoCollection {
 public:
  static constexpr uint32_t kMaxCount = 0xFFFF;

  PCInfoCollection() = default;
  ~PCInfoCollection();
  PCInfoCollection(const PCInfoCollection&) = delete;
  PCInfoCollection& operator=(const PCInfoCollection&) = delete;

  // Finds the usage bundle (absent is fine; present, it must accept OptionMask) and adds the
  // first-use date and the version (when given). False when the collection cannot be made.
  bool initWithFileName(const std::string& fileName, const std::string& appName, const char* version);
  void setTargetKeys(std::vector<std::string> countKeys, std::vector<std::string> stringKeys);

  bool incrementForTag(const std::string& tag);
  bool setCount(uint32_t value, const std::string& tag, uint32_t maximum);
  bool setString(const std::string& value, const std::string& tag);
  // The counter's value; false when the key holds no counter.
  bool countForTag(const std::string& tag, uint32_t* value) const;

  bool readCountFile(const std::string& fileName);
  bool writeCountFile(const std::string& fileName) const;
  bool writeAppInfoForUpdateInterval(int unused) const;
  // The application information text handed to the usage bundle; empty without a first-use date.
  std::string appInfoText() const;

  // <caches>/Quorix/PCINFO, created when missing; empty when it cannot be.
  static std::string counterFolderPath();
  static std::string currentDateString();

  bool isInit() const { return isInit_; }

 private:
  // Keys that may be stored: XML names other than the two fixed entries.
  static bool IsValueKey(const std::string& tag);
  bool loadBundle();

  HMODULE libBundle_ = nullptr;
  std::string fileName_;
  std::string appName_;
  std::string version_;
  std::map<std::string, CollectionData> dataDic_;
  std::vector<std::string> targetCountKeys_;
  std::vector<std::string> targetStrKeys_;
  bool isInit_ = false;
};
