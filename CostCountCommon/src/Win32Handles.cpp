/*
 * Offers Win32-style event, thread and wait calls on top of the CHandle classes. A HANDLE made
 * here holds a CHandle pointer: creators convert to that base first, and users cast back to it
 * before asking for the concrete type. The caller owns the handle until CloseHandle deletes the
 * object.
 */
#include "Win32Handles.h"

#include <fcntl.h>

#include <new>

#include "CEventHandle.h"
#include "CHandleSupport.h"

namespace {

CEventHandle* EventOf(HANDLE handle) {
  // Yields null for a handle of another kind, such as a thread, but the object must still exist.
  return handle ? dynamic_cast<CEventHandle*>(static_cast<CHandle*>(handle)) : nullptr;
}

}  // namespace

HANDLE CreateEvent(void*, bool, bool, const char* name) {
  // An empty name counts as unnamed. With a name, O_EXCL makes creation fail if it already exists.
  bool unnamed = !name || !*name;
  auto* event = new (std::nothrow) CEventHandle();
  if (!event) return nullptr;
  // An unnamed event is only ever used in this process: private, so no other user can take its
  // name and no killed process leaves one behind. Named ones are owner only.
  if (unnamed ? !event->OpenPrivate(0) : !event->Open(name, O_CREAT | O_EXCL, 0600, 0, false)) {
    delete event;
    return nullptr;
  }
  return static_cast<CHandle*>(event);
}

HANDLE OpenEvent(unsigned, bool, const char* name) {
  auto* event = new (std::nothrow) CEventHandle();
  if (!event) return nullptr;
  // Without O_CREAT this finds only an event that already exists.
  if (!event->Open(name, 0)) {
    delete event;
    return nullptr;
  }
  return static_cast<CHandle*>(event);
}

bool SetEvent(HANDLE handle) {
  CEventHandle* event = EventOf(handle);
  return event && event->Post();
}

bool ResetEvent(HANDLE) { return true; }

unsigned WaitForSingleObject(HANDLE handle, unsigned milliseconds) {
  return CHandleSupport::WaitForSingleObject(handle, milliseconds);
}

unsigned WaitForMultipleObjects(unsigned long count, const HANDLE* handles, bool waitAll, unsigned milliseconds) {
  return CHandleSupport::WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

int CloseHandle(HANDLE handle) {
  if (!handle) return 0;
  // Deletes through the base class, so the handle must not be used or closed again.
  delete static_cast<CHandle*>(handle);
  return 1;
}

HANDLE _beginthreadex(void*, unsigned, THREAD_FUNCTION function, void* argument, unsigned, unsigned*) {
  if (!function) return nullptr;
  auto* thread = new (std::nothrow) CThreadHandle();
  if (!thread) return nullptr;
  // The object is handed out only once its thread has started; otherwise it is deleted and the
  // caller gets null.
  if (thread->Create(function, argument) != 0) {
    delete thread;
    return nullptr;
  }
  return static_cast<CHandle*>(thread);
}

unsigned long GetThreadId(HANDLE handle) {
  auto* thread = handle ? dynamic_cast<CThreadHandle*>(static_cast<CHandle*>(handle)) : nullptr;
  return thread ? thread->GetThreadId() : 0;
}
