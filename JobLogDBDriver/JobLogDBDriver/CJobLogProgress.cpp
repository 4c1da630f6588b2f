/*
 * SetCount carries the whole flow: a position that only grows until Clear is reported on each
 * growth, then the cancel hook is asked. AddCount clamps its sum and ends there too. Without a
 * callback the hooks stay null and counting goes on silently.
 */
#include "CJobLogProgress.h"

#include <algorithm>
#include <limits>

CJobLogProgress::CJobLogProgress(const tagJOBLOGDB_CALLBACK_t* callback, int32_t total) : m_total(total) {
  if (callback) {
    m_progress = callback->progress;
    m_cancel = callback->cancel;
    m_enableCancel = callback->enableCancel;
  }
}

CJobLogProgress CJobLogProgress::OverBytes(const tagJOBLOGDB_CALLBACK_t* callback, uint64_t totalBytes) {
  // For 5000000000 bytes a shift of 1 leaves 2500000000, still above the int32_t limit, so the
  // shift becomes 2 and the total 1250000000.
  unsigned shift = 0;
  while ((totalBytes >> shift) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ++shift;
  CJobLogProgress progress(callback, static_cast<int32_t>(totalBytes >> shift));
  progress.m_byteShift = shift;
  return progress;
}

int CJobLogProgress::SetCount(int32_t count) {
  if (m_total < 1) return JOBLOGDB_ERR_NO_TOTAL;
  count = std::min(count, m_total);
  if (count > m_current) {
    m_current = count;
    if (m_progress) m_progress(static_cast<unsigned>(count), static_cast<unsigned>(m_total));
  }
  // A cancel sticks until Clear, without asking the hook again.
  if (m_cancelled) return JOBLOGDB_ERR_CANCEL;
  if (m_cancel && m_cancel() != 0) {
    m_cancelled = true;
    return JOBLOGDB_ERR_CANCEL;
  }
  return 0;
}

int CJobLogProgress::AddCount(int32_t step) {
  int64_t next = static_cast<int64_t>(m_current) + step;
  return SetCount(static_cast<int32_t>(std::clamp<int64_t>(next, 0, std::numeric_limits<int32_t>::max())));
}

void CJobLogProgress::Clear() {
  m_total = 0;
  m_current = 0;
  m_cancelled = false;
}

void CJobLogProgress::SetIsCancelEnabled(bool enabled) {
  if (m_enableCancel) m_enableCancel(enabled ? 1 : 0);
}
