#include "CThreadBase.h"

#include "CCommonUtility.h"
#include "Win32Handles.h"

CThreadBase::~CThreadBase() {
  if (m_thread) CloseHandle(m_thread);
}

bool CThreadBase::Run() {
  if (m_thread) return false;
  return CCommonUtility::StartThread(&CThreadBase::Entry, this, &m_thread);
}

unsigned CThreadBase::Entry(void* self) { return static_cast<CThreadBase*>(self)->ThreadProc(); }
