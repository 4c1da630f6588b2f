/*
 * Wraps the driver's iterator handle and ties it to one open of the database. Initialize opens the
 * database and then creates the handle; Terminate undoes both in reverse order. The reading calls
 * return null when no walk is open or the driver lacks the function.
 */
#include "JobLogIterator.h"

#include "ActionLogWriter.h"
#include "JobCostMaker.h"

int CJobLogIterator::Initialize() {
  // Ends an earlier walk first, so its handle and its open are not lost.
  Terminate();
  if (!m_maker || !m_maker->StartJobLogDB()) {
    CORE_LOG_ERROR(-1, "StartJobLogDB() failed.");
    return -1;
  }
  const auto create = m_maker->Driver().CreateJobLogIterator;
  const int result = create ? create(&m_handle) : -1;
  if (result != 0 || !m_handle) {
    CORE_LOG_ERROR(result, "CreateJobLogIterator() failed.");
    // Cleared so that a later Terminate does not close the database a second time.
    m_handle = nullptr;
    m_maker->EndJobLogDB();
    return -1;
  }
  return 0;
}

void CJobLogIterator::Terminate() {
  if (!m_handle) return;
  if (m_maker->Driver().DisposeJobLogIterator) m_maker->Driver().DisposeJobLogIterator(m_handle);
  m_handle = nullptr;
  m_maker->EndJobLogDB();
}

const char* CJobLogIterator::GetNextPrinterId() {
  const auto next = m_handle ? m_maker->Driver().GetNextPrinterId : nullptr;
  return next ? next(m_handle) : nullptr;
}

const tagJOBLOG_DATA_HEADER_t* CJobLogIterator::GetNextJobLogOfCurrentPrinter() {
  const auto next = m_handle ? m_maker->Driver().GetNextJobLogOfCurrentPrinter : nullptr;
  return next ? next(m_handle) : nullptr;
}

const char* CJobLogIterator::GetCurrentJobLogData() {
  const auto data = m_handle ? m_maker->Driver().GetCurrentJobLogData : nullptr;
  return data ? data(m_handle) : nullptr;
}
