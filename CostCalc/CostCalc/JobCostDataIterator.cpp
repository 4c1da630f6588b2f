/*
 * Walks the job logs printer by printer and hands out, one at a time, the jobs that pass the
 * filter, each set up with its printer's price book. Initialize must succeed before the first
 * GetNextJobCostData call. Every job is returned in the same record, so a result holds only until
 * the next call. A null result means either the end of the logs or a cancel.
 */
#include "JobCostDataIterator.h"

#include "ActionLogWriter.h"
#include "JobCostMaker.h"

CJobCostDataIterator::CJobCostDataIterator(const tagJOBLOGDB_FILTER_t* filter, const tagJOBLOGDB_CALLBACK_t* callback,
                                           CJobCostMaker* maker, clock_t checkTicks)
    : m_maker(maker ? maker : CJobCostMaker::GetJobCostMaker()),
      m_filter(std::make_unique<CJobLogFilter>(filter, m_maker)),
      m_logIterator(std::make_unique<CJobLogIterator>(m_maker)),
      m_callback(callback),
      m_checkTicks(checkTicks),
      m_lastCheck(clock() - checkTicks) {}

int CJobCostDataIterator::Initialize() {
  if (!m_logIterator) {
    CORE_LOG_ERROR(-1, "m_LogIterator is invalid.");
    return -1;
  }
  if (!m_filter) {
    CORE_LOG_ERROR(-1, "m_Filter is invalid.");
    return -1;
  }
  const int result = m_logIterator->Initialize();
  if (result != 0) {
    CORE_LOG_ERROR(result, "Initialize() failed.");
    return -1;
  }
  m_filter->SetUp();
  return 0;
}

bool CJobCostDataIterator::IsCanceling() {
  // A cancel is final: once seen, the callback is not asked again.
  if (m_canceled) return true;
  if (!m_callback || !m_callback->cancel) return false;
  const clock_t now = clock();
  if (now - m_lastCheck < m_checkTicks) return false;
  m_lastCheck = now;
  m_canceled = m_callback->cancel() != 0;
  return m_canceled;
}

CJobCostData* CJobCostDataIterator::GetNextJobCostData(LANG_NUM language) {
  for (;;) {
    if (m_state == kDone) return nullptr;
    if (m_state == kNextPrinter) {
      const char* id = nullptr;
      while ((id = m_logIterator->GetNextPrinterId()) && !m_filter->AllowsToPassPrinter(id)) {
      }
      if (!id) {
        m_state = kDone;
        return nullptr;
      }
      m_printerId = id;
      m_book.reset();
      m_bookLookedUp = false;
      m_state = kWalkingPrinter;
    }
    for (;;) {
      if (IsCanceling()) return nullptr;
      const tagJOBLOG_DATA_HEADER_t* header = m_logIterator->GetNextJobLogOfCurrentPrinter();
      if (!header) {
        m_state = kNextPrinter;
        break;
      }
      if (!m_filter->AllowsToPassJobLog(*header)) continue;
      auto fieldSet = m_maker->FieldSets().FindFieldSet(header->fieldSetId);
      // Looked up only once a job passes, so a printer with none costs no lookup; the flag also
      // remembers a null result.
      if (!m_bookLookedUp) {
        m_book = m_maker->PriceBooks().FindPrinterCostData(m_printerId, language);
        m_bookLookedUp = true;
      }
      if (m_book) {
        m_record.SetUp(CJobCostData::kIteratorIndex, m_logIterator->GetCurrentJobLogData(), header->fieldSetId,
                       fieldSet, m_book);
      } else {
        // SetUp without a book would leave the previous job's data in the shared record.
        m_record.Reset();
        m_record.SetFieldSetId(header->fieldSetId);
      }
      return &m_record;
    }
  }
}
