// Progress and cancel hooks that callers of long operations pass down; any hook may be null.
#pragma once

#include <cstddef>

extern "C" {

typedef int (*JOBLOGDB_PROGRESS_FN)(unsigned int current, unsigned int total);
typedef int (*JOBLOGDB_CANCEL_FN)(void);            // non-zero asks to cancel
typedef int (*JOBLOGDB_ENABLE_CANCEL_FN)(int enable);  // 0: no longer cancellable, 1: again

struct tagJOBLOGDB_CALLBACK_t {
  JOBLOGDB_PROGRESS_FN progress;
  JOBLOGDB_CANCEL_FN cancel;
  JOBLOGDB_ENABLE_CANCEL_FN enableCancel;
};

static_assert(sizeof(tagJOBLOGDB_CALLBACK_t) == 24);
static_assert(offsetof(tagJOBLOGDB_CALLBACK_t, cancel) == 8);
static_assert(offsetof(tagJOBLOGDB_CALLBACK_t, enableCancel) == 16);

}  // extern "C"
