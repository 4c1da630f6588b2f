// The job-log database driver zarvetDbdrv: loaded once a run, its database opened for one batch at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "CDetchFieldSet.h"
#include "CDetchJobLog.h"
#include "IDetchLogger.h"
#include "MacUtility.h"

constexpr int kDetchDone = 0;
constexpr int kDetchFailure = 3000;
constexpr int kDetchMissingObject = 3001;
constexpr int kDetchNoNewRecords = 3002;
constexpr int kDetchDriverNotLoaded = 3100;
constexpr int kDetchDatabaseFailure = 3300;
constexpr int kDetchUnusableFieldSet = 3301;
constexpr int kDetchAlreadyStored = 3302;
constexpr int kDetchFailedAfterCommit = 3303;
constexpr int kDetchTimeoutBeforeCommit = 3304;
constexpr int kDetchTimeoutAfterCommit = 3305;

class CAccessDB {
 public:
  CAccessDB(std::string folder, unsigned long long volume, std::string driverPath, IDetchLogger* log);
  virtual ~CAccessDB();
  CAccessDB(const CAccessDB&) = delete;
  CAccessDB& operator=(const CAccessDB&) = delete;

  int ConnectDB();
  int DisconnectDB();
  int AddFieldSet(CDetchFieldSet* fieldSet);
  int AddJobLog(const std::string& printerId, const CDetchJobLog& record, const tagJoblogField_t* fields,
                unsigned long fieldCount);
  int Commit();

 private:
  enum Export { kStart, kEnd, kFieldSetId, kAdd, kCommit, kExportCount };

  void FreeDriver();
  // The driver's export, looked up once a load; a missing one is logged at every use.
  template <typename Fn>
  Fn Bind(Export which, const char* name, const char* missing, const char* printerId = "");

  IDetchLogger* m_log;
  uint32_t m_fieldSetId = 0;
  std::string m_folder;
  unsigned long long m_volume;
  std::string m_driverPath;
  HMODULE m_driver = nullptr;
  bool m_open = false;
  std::array<void*, kExportCount> m_exports{};
};
