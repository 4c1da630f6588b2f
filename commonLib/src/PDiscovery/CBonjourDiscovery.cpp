/*
 * Runs one PDBonjourSearch on the calling thread and turns its outcome into a result code. The
 * search object is published under the lock so that CancelSearch can reach it from another thread.
 */
#include "CBonjourDiscovery.h"

#include "comlog.h"

void CBonjourDiscovery::DoSearchAndNotify(void* threadParam) {
  auto* param = static_cast<_tagThreadParam*>(threadParam);
  if (!param) {
    COMLOG('e', PD_RESULT_FAILED, "invalid parameter.");
    return;
  }
  auto search = std::make_unique<PDBonjourSearch>(param);
  PDBonjourSearch* running = search.get();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_search = std::move(search);
  }
  int found = 0;
  // Runs without the lock, through the raw pointer, because CancelSearch needs the lock to stop
  // it.
  bool ok = running->doSearch(&found);
  if (!ok) COMLOG('e', PD_RESULT_FAILED, "doSearch failed.");
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_search.reset();
  }
  int result;
  // Failure outranks cancellation, and cancellation outranks printers already found.
  if (!ok) result = PD_RESULT_FAILED;
  else if (param->cancelFlag && *param->cancelFlag == 1) result = PD_RESULT_CANCELLED;
  else result = found > 0 ? PD_RESULT_FOUND : PD_RESULT_NOT_FOUND;
  param->result = result;
  COMLOG('i', static_cast<unsigned>(result), "search completed.");
  param->done = 1;
}

void CBonjourDiscovery::CancelSearch() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_search) m_search->cancelSearch();
}
