// One CSV file written through the exporter plug-in's functions that the job-cost maker bound:
// the writer is made with the object and freed with it.
#pragma once

#include "JobCostMaker.h"
#include "zarvetCoreIF.h"

class CDataExporter {
 public:
  explicit CDataExporter(const JobCostExporterFunctions& functions);
  ~CDataExporter();
  CDataExporter(const CDataExporter&) = delete;
  CDataExporter& operator=(const CDataExporter&) = delete;

  // Each gives the plug-in's result (0 success); -1 without a writer or its function.
  int Open(const char* path);
  int Close();
  int WriteBOM();
  int WriteValues(int count, const char** values, const char** names, const char** types);
  // The row's values, with its keys as names and its types.
  int Write(const tagJOBCOST_RECORD_t& row);

 private:
  JobCostExporterFunctions m_fn;
  DATAEXPORTER_HANDLE m_handle = nullptr;
};
