/*
 * Holds one thread handle; Join clears it, so a second Join does nothing and Start works again.
 */
#include "CBntThread.h"

#include "CCommonUtility.h"
#include "Win32Handles.h"

bool CBntThread::Start(unsigned (*body)(void*), void* argument) {
  if (m_handle) return false;
  return CCommonUtility::StartThread(body, argument, &m_handle);
}

void CBntThread::Join() {
  if (!m_handle) return;
  WaitForSingleObject(m_handle, INFINITE);
  CloseHandle(m_handle);
  m_handle = nullptr;
}
