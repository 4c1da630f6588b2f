// Stand-ins for a service control manager inside the agent process: one process-wide slot holds
// the control handler of the agent's service and its context.
#pragma once

#include <cstdint>

struct tagSERVICE_STATUS {
  uint32_t dwServiceType;
  uint32_t dwCurrentState;
  uint32_t dwControlsAccepted;
  uint32_t dwWin32ExitCode;
  uint32_t dwServiceSpecificExitCode;
  uint32_t dwCheckPoint;
  uint32_t dwWaitHint;
};

struct tagSERVICE_STATUS_HANDLE_t;

using LPHANDLER_FUNCTION_EX = uint32_t (*)(uint32_t control, uint32_t eventType, void* eventData, void* context);

constexpr uint32_t SERVICE_STOPPED = 1;
constexpr uint32_t SERVICE_START_PENDING = 2;
constexpr uint32_t SERVICE_STOP_PENDING = 3;
constexpr uint32_t SERVICE_RUNNING = 4;
constexpr uint32_t SERVICE_CONTROL_STOP = 1;
constexpr uint32_t SERVICE_CONTROL_INTERROGATE = 4;
constexpr uint32_t SERVICE_CONTROL_SHUTDOWN = 5;

// Records the handler (replacing an earlier one); the name is not used. A stop or shutdown that
// arrived while the slot was empty is handed to the new handler before this returns.
tagSERVICE_STATUS_HANDLE_t* RegisterServiceCtrlHandlerEx(const char* serviceName, LPHANDLER_FUNCTION_EX handler,
                                                         void* context);
// Accepts every report: 1.
int SetServiceStatus(tagSERVICE_STATUS_HANDLE_t* handle, const tagSERVICE_STATUS* status);
// Calls the recorded handler and gives its result; with an empty slot 0, and a stop or shutdown
// is kept for the handler registered next.
uint32_t InvokeServiceCtrlHandlers(uint32_t control, uint32_t eventType, void* eventData);
// Empties the slot when it holds `context`, so no call reaches a destroyed service; waits for a
// call in progress. A kept stop is dropped too.
void UnregisterServiceCtrlHandler(void* context);
