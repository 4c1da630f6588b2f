// The fetch-error log as the application reads it: the error records the background services
// wrote after the user last confirmed them, one per category and code, the latest of each.
#pragma once

#include <string>
#include <vector>

#include "AppLoggerInfo.h"
#include "MacUtility.h"
#include "zarvetCoreIF.h"

class CLogger {
 public:
  CLogger();
  ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  // The kept records; *out (calloc'ed, null when none or when the allocation fails) is freed with
  // FreeLogger. Returns the number of kept records.
  int GetLogger(tagLOG_INFO_t** out);
  void FreeLogger(tagLOG_INFO_t** list);
  long GetTime() const { return m_confirmTime; }
  // Stores the confirmation time in the per-user preference "ErrorLogConfirmTime".
  void SetTime(long time);
  void SetTime(const char* localTime);
  // Seconds of a local "%Y/%m/%d %H:%M:%S" text; 0 when it does not read as one.
  static long ChangeStringToTimeT(const std::string& text);

 private:
  struct Record {
    std::string time, category, detail;
  };
  static int ReadLogCallBack(const char* record, unsigned lineNo, void* user);
  int GetLogData(tagLOG_INFO_t** out);
  bool LoadXmlData(std::string* path, std::string* level);

  HMODULE m_module = nullptr;
  ALEXTRACT_FN m_alExtract = nullptr;
  tagAPPLOGGER_INFO_t m_block{};
  long m_confirmTime = 0;
  std::vector<Record> m_records;
  bool m_busy = false;
};
