// The object behind an ALM handle: one application's usage collection and its count file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "PCInfoCollection.h"

class CPCInfoManager {
 public:
  CPCInfoManager() = default;
  virtual ~CPCInfoManager();
  CPCInfoManager(const CPCInfoManager&) = delete;
  CPCInfoManager& operator=(const CPCInfoManager&) = delete;

  // Keys that are not valid UTF-8 XML names are left out. False when already initialised, when
  // the application name cannot name a file, or when the collection cannot be made.
  bool Init(const char* fileName, const char* appName, const char* version, const char* const* countKeys,
            int countKeyCount, const char* const* stringKeys, int stringKeyCount);
  void Term();
  bool IsInit() const;
  bool IncrementCount(const char* key);
  bool SetCount(const char* key, uint32_t value, uint32_t maximum);
  bool SetString(const char* key, const char* value);
  bool ReadCountFile();
  bool WriteCountFile();
  // False when the name (with its terminator) does not fit.
  bool GetCountFileName(char* buffer, size_t size) const;
  bool WriteAppInfo();

  const PCInfoCollection* Collection() const { return collection_.get(); }

 private:
  std::unique_ptr<PCInfoCollection> collection_;
  std::string appName_;
  std::string countFileName_;
  bool initialised_ = false;
};
