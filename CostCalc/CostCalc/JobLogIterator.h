// The driver's walk over all stored jobs, printer by printer; the database stays open while a
// walk is open.
#pragma once

#include "JobLogDBInterface.h"

class CJobCostMaker;

class CJobLogIterator {
 public:
  explicit CJobLogIterator(CJobCostMaker* maker) : m_maker(maker) {}
  ~CJobLogIterator() { Terminate(); }
  CJobLogIterator(const CJobLogIterator&) = delete;
  CJobLogIterator& operator=(const CJobLogIterator&) = delete;

  int Initialize();
  void Terminate();
  const char* GetNextPrinterId();
  const tagJOBLOG_DATA_HEADER_t* GetNextJobLogOfCurrentPrinter();
  const char* GetCurrentJobLogData();

 private:
  CJobCostMaker* m_maker;
  void* m_handle = nullptr;
};
