/*
 * Owns the single CCMServiceMain and the thread that runs it. A second begin or a second exit in a
 * row does nothing, because both look at g_service first.
 */
#include "CMAgentService.h"

#include <new>

#include "CCMServiceMain.h"
#include "CMServiceShim.h"
#include "Win32Handles.h"

namespace {

CCMServiceMain* g_service = nullptr;
HANDLE g_serviceThread = nullptr;

}  // namespace

unsigned ServiceMainStart(void*) {
  if (g_service) g_service->Run();
  return 0;
}

void CMAgentServiceBegin() {
  if (g_service) return;
  g_service = new (std::nothrow) CCMServiceMain();
  if (!g_service) return;
  g_serviceThread = _beginthreadex(nullptr, 0, &ServiceMainStart, nullptr, 0, nullptr);
  if (!g_serviceThread) {
    delete g_service;
    g_service = nullptr;
  }
}

void CMAgentServiceExit() {
  if (!g_service) return;
  InvokeServiceCtrlHandlers(SERVICE_CONTROL_STOP, 0, nullptr);
  // Run still uses the object on its thread, so the thread must end before the delete; the stop
  // request comes first because this wait has no limit.
  WaitForSingleObject(g_serviceThread, INFINITE);
  CloseHandle(g_serviceThread);
  g_serviceThread = nullptr;
  delete g_service;
  g_service = nullptr;
}

int CMAgentServiceIsEnded() { return g_service && g_service->IsEnded() ? 1 : 0; }
