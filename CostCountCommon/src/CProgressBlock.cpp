/*
 * Maps the progress of single steps onto one overall percentage for the caller's callback.
 * SetEndPoint gives the current step its range, and UpdateProgress places the step's share within
 * it. The progress callback carries no context, so UpdateProgressProc finds the block through a
 * per-thread pointer; blocks on a thread must therefore be destroyed in reverse order of creation.
 */
#include "CProgressBlock.h"

#include <algorithm>
#include <cstdint>

namespace {
thread_local CProgressBlock* t_current = nullptr;
}

CProgressBlock::CProgressBlock(const tagJOBLOGDB_CALLBACK_t* callback)
    : m_previous(t_current),
      m_callerCallback(callback),
      m_ownCallbackPtr(callback ? &m_ownCallback : nullptr),
      m_ownCallback{&CProgressBlock::UpdateProgressProc, callback ? callback->cancel : nullptr,
                    callback ? callback->enableCancel : nullptr} {
  t_current = this;
}

CProgressBlock::~CProgressBlock() { t_current = m_previous; }

int CProgressBlock::SetEndPoint(int endPoint) {
  endPoint = std::clamp(endPoint, 0, 100);
  const int previousEnd = m_end;
  if (m_firstEndPoint) {
    m_firstEndPoint = false;
    m_start = 0;
    m_end = endPoint;
  } else {
    // The finished step is reported as complete before its range is replaced. The new one begins
    // at the old end and never ends before it.
    UpdateProgress(100, 100);
    m_start = m_end;
    m_end = std::max(endPoint, m_end);
  }
  return previousEnd;
}

void CProgressBlock::UpdateProgress(unsigned int current, unsigned int total) {
  if (!m_callerCallback || !m_callerCallback->progress || total == 0) return;
  // With a range of 20 to 60, 1 of 4 gives 20 + 40 * 1 / 4 = 30. The 64-bit product keeps large
  // counts from overflowing.
  const int64_t value = m_start + (static_cast<int64_t>(m_end - m_start) * current) / total;
  // Only a higher value is passed on, so the caller never sees progress stand still or go back.
  if (value <= m_last) return;
  m_last = static_cast<int>(value);
  m_callerCallback->progress(static_cast<unsigned int>(m_last), 100);
}

int CProgressBlock::UpdateProgressProc(unsigned int current, unsigned int total) {
  if (t_current) t_current->UpdateProgress(current, total);
  return 0;
}

void CProgressBlock::EnableCancellation() {
  if (m_callerCallback && m_callerCallback->enableCancel) m_callerCallback->enableCancel(1);
}

void CProgressBlock::DisableCancellation() {
  if (m_callerCallback && m_callerCallback->enableCancel) m_callerCallback->enableCancel(0);
}
