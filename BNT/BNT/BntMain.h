// The background task's start-up: the entry point and its three steps.
#pragma once

#include <string>

#include "BntTypes.h"
#include "CBntCommController.h"
#include "CBntStartCommandValue.h"

// Exit statuses of the program.
constexpr int kBntExitDone = 0;
constexpr int kBntExitStartUpFailed = 1;
constexpr int kBntExitRefused = 255;

// Parses the start command, prepares the database folder and the logs, and appends the agent's
// and then the application's pipe server to `servers`. True on success.
bool InitializeBNT(const std::string& command, CBntStartCommandValue* start, BntPipeServers* servers,
                   tagEXIT_EVENT_t* exitEvent, unsigned connectionTimeoutMs, unsigned communicationTimeoutMs);
// A server reading `inboundName` and writing `outboundName`, or null.
std::unique_ptr<ICommServer<void*, PIPE_RESULT>> CreatePipeServer(const std::string& inboundName,
                                                                  const std::string& outboundName,
                                                                  tagEXIT_EVENT_t* exitEvent,
                                                                  unsigned connectionTimeoutMs,
                                                                  unsigned communicationTimeoutMs);
// Runs the task until every thread has ended.
void StartBNT(const CBntStartCommandValue& start, BntPipeServers& servers, tagEXIT_EVENT_t* exitEvent);
// The lock wait of the start-up repair: ZARVET_DBACCES_WAIT_MS (at most the default) or 10000 ms.
unsigned BntRepairLockWaitMs();
// The whole program; its exit status.
int BntMain(int argc, char** argv);
