#include "CThreadBase.h"

#include "CBntWakeUp.h"
#include "CCommonUtility.h"
#include "Win32Handles.h"

CThreadBase::~CThreadBase() {
  if (m_thread) CloseHandle(m_thread);
}

bool CThreadBase::Run() {
  if (m_thread) return false;
  return CCommonUtility::StartThread(&CThreadBase::Entry, this, &m_thread);
}

unsigned CThreadBase::Entry(void* self) {
  auto* worker = static_cast<CThreadBase*>(self);
  const unsigned result = worker->ThreadProc();
  worker->m_finished = true;
  // The control thread frees this slot now instead of at its next poll.
  CBntWakeUp::Task().Notify();
  return result;
}
