// Counts the steps of one long database operation against a total, reports growth through the
// caller's progress hook and asks its cancel hook at every step.
#pragma once

#include <cstdint>

#include "JobLogDBInterface.h"

class CJobLogProgress {
 public:
  CJobLogProgress(const tagJOBLOGDB_CALLBACK_t* callback, int32_t total);

  // Counts bytes of files whose size may exceed a 32-bit count: total and positions are scaled
  // down by the same power of two so that the total fits.
  static CJobLogProgress OverBytes(const tagJOBLOGDB_CALLBACK_t* callback, uint64_t totalBytes);

  // 0, JOBLOGDB_ERR_CANCEL or JOBLOGDB_ERR_NO_TOTAL.
  int SetCount(int32_t count);
  int AddCount() { return AddCount(1); }
  int AddCount(int32_t step);
  // SetCount for a byte position of a counter made by OverBytes.
  int SetByteCount(uint64_t position) { return SetCount(static_cast<int32_t>(position >> m_byteShift)); }

  void Clear();
  void SetIsCancelEnabled(bool enabled);

  int32_t GetTotal() const { return m_total; }
  int32_t GetCurrent() const { return m_current; }

 private:
  int32_t m_total;
  int32_t m_current = 0;
  JOBLOGDB_PROGRESS_FN m_progress = nullptr;
  JOBLOGDB_CANCEL_FN m_cancel = nullptr;
  JOBLOGDB_ENABLE_CANCEL_FN m_enableCancel = nullptr;
  bool m_cancelled = false;
  unsigned m_byteShift = 0;
};
