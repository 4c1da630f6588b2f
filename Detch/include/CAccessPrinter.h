// The fetch helper's worker: connection settings from the run's settings, the MAC-address check,
// reading the printer's new records after the resume point, and storing them in batches.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAccessDB.h"
#include "CConnectionJobLog.h"
#include "CDetchFieldSet.h"
#include "CDetchJobLog.h"
#include "CJoblogFields.h"
#include "CJoblogQueue.h"
#include "CJoblogRecords.h"
#include "CRegisteredRecords.h"
#include "IDetchLogger.h"
#include "PDDevice.h"
#include "RizaConfig.h"

class CAccessPrinter {
 public:
  explicit CAccessPrinter(IDetchLogger* log);
  ~CAccessPrinter();
  CAccessPrinter(const CAccessPrinter&) = delete;
  CAccessPrinter& operator=(const CAccessPrinter&) = delete;

  void Initialize(const std::map<std::string, std::string>& settings, const std::string& password);
  int CheckPrinterIdIsEqualToMacAddress();
  static std::string DeterminTopPriorityMacAddress(const _tagPDMacAddressInfo* list, unsigned count);
  int GetJobLog();
  int AddDB();

  const _tagRizaConfig& Config() const { return m_config; }
  const CRegisteredRecords& Registered() const { return m_registered; }

 private:
  int FetchSupportedRange(uint32_t* min, uint32_t* max);
  int FetchRange(uint32_t* first, uint32_t* last);
  int FetchFieldSet(CJoblogFields* fields);
  int32_t FetchTimeZone();
  // `keep`: the number whose decrypted record is looked at after the fetch, if any;
  // `registeredWhole`: the set is registered from `from` to `to` before any other and stored alone.
  int FetchJoblogRecords(CJoblogRecords& records, uint32_t from, uint32_t to, const uint32_t* keep = nullptr,
                         bool registeredWhole = false);
  int GetJobLogRange(uint32_t first, uint32_t last);
  int RegisterJobLog(const CJoblogRecords& records, uint32_t from, uint32_t to);
  // Adds and commits the registered records [from, to) with the database open.
  int AddDBInternal(unsigned long from, unsigned long to);
  // Names the registered record to - 1, of a committed batch, in the resume file.
  int WriteResumePoint(unsigned long to);
  void GiveWayToWaitingUsers();
  void FillFieldSet();
  const char* Id() const { return m_printerId.c_str(); }

  _tagRizaConfig m_config{};
  std::string m_joblogPluginPath = "../../../common/bin/Debug/molvinJoblog.plugin";
  std::string m_devicePluginPath = "../../../common/bin/Debug/molvinDevice.plugin";
  std::string m_printerId = "printer_def";
  std::string m_password;
  IDetchLogger* m_log;
  CRegisteredRecords m_registered;
  std::unique_ptr<CConnectionJobLog> m_resume;
  std::unique_ptr<CDetchFieldSet> m_fieldSet;
  std::unique_ptr<CAccessDB> m_db;
  void* m_ipTrackerLibrary = nullptr;
  void* m_ipTracker = nullptr;
  CJoblogRecords m_records;
  CJoblogRecords m_olderRecords;
  // Reading state shared by the steps of GetJobLog.
  std::unique_ptr<CJoblogQueue> m_queue;
  CJoblogFields m_fields;
  int32_t m_timeZoneOffset = 0;
  bool m_invalidSeen = false;  // a fetch reshaped records to nothing (no usable time): left out
};
