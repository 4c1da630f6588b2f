// A job-log filter applied while walking all jobs: printers, periods and names (the names turned
// into the database's internal ids once). The filter record is the caller's and must outlive it.
#pragma once

#include <cstdint>
#include <vector>

#include "JobLogDBInterface.h"

class CJobCostMaker;

class CJobLogFilter {
 public:
  CJobLogFilter(const tagJOBLOGDB_FILTER_t* filter, CJobCostMaker* maker) : m_filter(filter), m_maker(maker) {}
  virtual ~CJobLogFilter() = default;
  virtual void SetUp();
  virtual bool AllowsToPassPrinter(const char* printerId) const;
  virtual bool AllowsToPassJobLog(const tagJOBLOG_DATA_HEADER_t& header) const;

 private:
  const tagJOBLOGDB_FILTER_t* m_filter;
  CJobCostMaker* m_maker;
  std::vector<uint32_t> m_nameIds;
};
