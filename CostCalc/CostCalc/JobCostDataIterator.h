// Every stored job that passes a filter, priced, one at a time; the walk checks the caller's
// cancel hook now and then. The record handed out stays valid until the next call.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "JobCostData.h"
#include "JobLogFilter.h"
#include "JobLogIterator.h"
#include "LangNum.h"

class CJobCostMaker;

class CJobCostDataIterator {
 public:
  // `checkTicks`: processor-clock ticks between two calls of the cancel hook.
  CJobCostDataIterator(const tagJOBLOGDB_FILTER_t* filter, const tagJOBLOGDB_CALLBACK_t* callback,
                       CJobCostMaker* maker = nullptr, clock_t checkTicks = 100000);
  int Initialize();
  // A job of a printer without a price book comes out unpriced (reset), never as the previous job.
  CJobCostData* GetNextJobCostData(LANG_NUM language);
  bool IsCanceling();
  bool IsCanceled() const { return m_canceled; }

 private:
  enum State { kNextPrinter = 0, kWalkingPrinter = 1, kDone = 2 };

  CJobCostMaker* m_maker;
  State m_state = kNextPrinter;
  std::unique_ptr<CJobLogFilter> m_filter;
  std::unique_ptr<CJobLogIterator> m_logIterator;
  std::string m_printerId;
  CJobCostData m_record;
  std::shared_ptr<CPrinterCostData> m_book;
  bool m_bookLookedUp = false;
  const tagJOBLOGDB_CALLBACK_t* m_callback;
  clock_t m_checkTicks;
  clock_t m_lastCheck;
  bool m_canceled = false;
};
