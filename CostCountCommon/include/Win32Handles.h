// Win32-style functions over the handles of this layer. Every handle they give out is released
// with CloseHandle.
#pragma once

#include "CHandle.h"
#include "CThreadHandle.h"
#include "IHandleWait.h"

// An event that starts unsignalled and lets one wait through per signal, whatever `manualReset`
// and `initialState` say. A null or empty name makes a private event of this process; a name
// (1 to 5 characters) gets one attempt at a named event of this user. Null when it cannot be made.
HANDLE CreateEvent(void* security, bool manualReset, bool initialState, const char* name);
// The existing event of this full name (prefix included), or null.
HANDLE OpenEvent(unsigned access, bool inherit, const char* name);
bool SetEvent(HANDLE handle);
// Pending signals stay.
bool ResetEvent(HANDLE handle);
unsigned WaitForSingleObject(HANDLE handle, unsigned milliseconds);
unsigned WaitForMultipleObjects(unsigned long count, const HANDLE* handles, bool waitAll, unsigned milliseconds);
// 1 after destroying the handle; 0 for null. A thread keeps running.
int CloseHandle(HANDLE handle);
// A running thread of function(argument), or null; the other arguments are not used.
HANDLE _beginthreadex(void* security, unsigned stackSize, THREAD_FUNCTION function, void* argument,
                      unsigned initFlag, unsigned* threadId);
unsigned long GetThreadId(HANDLE handle);
