/*
 * Passes control codes to a single handler kept in one process-wide slot, guarded by a mutex.
 * Registration fills the slot, a raised control calls the handler on the raising thread, and
 * unregistering clears it.
 */
#include "CMServiceShim.h"

#include <mutex>

struct tagSERVICE_STATUS_HANDLE_t {
  LPHANDLER_FUNCTION_EX handler = nullptr;
  void* context = nullptr;
  uint32_t pendingControl = 0;  // a stop that found no handler
};

namespace {

std::mutex g_slotMutex;
tagSERVICE_STATUS_HANDLE_t g_slot;

bool IsStop(uint32_t control) { return control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN; }

}  // namespace

// The mutex is not recursive, so a handler must not register, unregister or raise a control
// itself.
tagSERVICE_STATUS_HANDLE_t* RegisterServiceCtrlHandlerEx(const char*, LPHANDLER_FUNCTION_EX handler, void* context) {
  // Handlers run under the slot's lock, so unregistering waits for a call that is running.
  std::lock_guard lock(g_slotMutex);
  g_slot.handler = handler;
  g_slot.context = context;
  const uint32_t pending = g_slot.pendingControl;
  g_slot.pendingControl = 0;
  if (pending && handler) handler(pending, 0, nullptr, context);
  return &g_slot;
}

int SetServiceStatus(tagSERVICE_STATUS_HANDLE_t*, const tagSERVICE_STATUS*) { return 1; }

uint32_t InvokeServiceCtrlHandlers(uint32_t control, uint32_t eventType, void* eventData) {
  std::lock_guard lock(g_slotMutex);
  if (!g_slot.handler) {
    // Only a stop or shutdown is kept, the newest replacing an older one.
    if (IsStop(control)) g_slot.pendingControl = control;
    return 0;
  }
  return g_slot.handler(control, eventType, eventData, g_slot.context);
}

void UnregisterServiceCtrlHandler(void* context) {
  std::lock_guard lock(g_slotMutex);
  // A context that no longer owns the slot cannot clear its successor's handler.
  if (g_slot.context != context) return;
  g_slot.handler = nullptr;
  g_slot.context = nullptr;
  g_slot.pendingControl = 0;
}
