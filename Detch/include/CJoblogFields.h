// The printer's job-log field set, as the job-log plug-in hands it out.
#pragma once

#include <cstdint>

#include "IDetchLogger.h"
#include "RizaConfig.h"
#include "rizaJoblog.h"

class CJoblogFields {
 public:
  explicit CJoblogFields(IDetchLogger* log) : m_log(log) {}
  ~CJoblogFields() { Clear(); }
  CJoblogFields(const CJoblogFields&) = delete;
  CJoblogFields& operator=(const CJoblogFields&) = delete;

  int Fetch(_tagRizaConfig& config, const char* password);
  void Clear();

  const tagJoblogField_t* Fields() const { return m_fields; }
  uint64_t Count() const { return m_count; }

 private:
  IDetchLogger* m_log;
  tagJoblogField_t* m_fields = nullptr;  // the plug-in's; back through FreeFieldSet
  uint64_t m_count = 0;
};
