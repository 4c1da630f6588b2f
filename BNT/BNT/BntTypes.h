// Handles the background task hands to its threads.
#pragma once

// The task's exit event: handed to the pipe servers, session threads, control thread and workers,
// which only check that one is given. Nothing signals or waits on it.
struct tagEXIT_EVENT_t {
  void* handle;
};

// The placeholder that main hands out (all bits set).
tagEXIT_EVENT_t* BntExitEventPlaceholder();
