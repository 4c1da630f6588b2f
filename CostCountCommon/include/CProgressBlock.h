// Maps the progress of nested long operations onto one 0-100 scale. Blocks nest strictly on one
// thread; each thread has its own stack of blocks.
#pragma once

#include "JobLogDBCallback.h"

class CProgressBlock {
 public:
  explicit CProgressBlock(const tagJOBLOGDB_CALLBACK_t* callback);
  ~CProgressBlock();
  CProgressBlock(const CProgressBlock&) = delete;
  CProgressBlock& operator=(const CProgressBlock&) = delete;

  // Returns the previous segment end.
  int SetEndPoint(int endPoint);
  void UpdateProgress(unsigned int current, unsigned int total);
  static int UpdateProgressProc(unsigned int current, unsigned int total);
  void EnableCancellation();
  void DisableCancellation();

  // What a long operation passes down so that the lower layer's progress lands in this segment;
  // null when the caller gave no record.
  const tagJOBLOGDB_CALLBACK_t* GetCallback() const { return m_ownCallbackPtr; }

 private:
  CProgressBlock* m_previous;
  const tagJOBLOGDB_CALLBACK_t* m_callerCallback;
  const tagJOBLOGDB_CALLBACK_t* m_ownCallbackPtr;
  tagJOBLOGDB_CALLBACK_t m_ownCallback;
  int m_start = 0;
  int m_end = 100;
  int m_last = 0;
  bool m_firstEndPoint = true;
};
