// Control interface of the scripted test transport (a stand-in for "molvinverudu.plugin"): it
// records every command it is given and answers from a queue of scripted answers. Tests bind
// these functions with dlsym on the same file the library loads.
#pragma once

#include <cstdint>

#include "VeruduTransport.h"

extern "C" {

struct ScriptedCommand {
  _tagConnectInfo connectInfo;
  _tagCommRetry commRetry;  // zero when none was passed
  _tagCommRetry options;    // zero when none was passed
  uint64_t handle;
  uint32_t namespaceCount;
  uint32_t callbackCount;
  uint32_t callbackResults[3];  // what the first three callbacks returned
  char service[256];
  char operation[256];
  uint32_t paramCount;
  uint32_t appDataSize;
  int64_t receivedUs;  // when SendCommand was called: CLOCK_MONOTONIC in microseconds
};

// Forgets the queue, the records and the counters; Initialize hands out handles 1, 2, ... again.
typedef void (*SCRIPT_RESET)();
// Queues the answer to the next SendCommand: transport code, bidirectional flag and the responses
// as XML text: a sequence of <response service=".." operation="..">parameters</response> in which
// the prefixes zeph and vcn are bound. The application data goes with the first response. False
// when the text cannot be parsed.
typedef bool (*SCRIPT_QUEUE_ANSWER)(uint32_t code, bool bidirectional, const char* responsesXml,
                                    const void* appData, uint32_t appDataSize);
// The handle the next Initialize calls return (0 makes them fail); 1, 2, ... by default again after -1.
typedef void (*SCRIPT_SET_INITIALIZE_RESULT)(int64_t handle);
typedef uint32_t (*SCRIPT_COMMAND_COUNT)();
typedef bool (*SCRIPT_GET_COMMAND)(uint32_t index, ScriptedCommand* out);
// The recorded command rendered as CreateXMLfromCmdSpec renders it; returns the size it needs
// (terminator included), writing only when it fits.
typedef uint32_t (*SCRIPT_COMMAND_XML)(uint32_t index, char* buffer, uint32_t size);
// Counters: "Initialize", "Terminate", "freeCommandResponse", "liveResponses" (arrays handed out
// and not yet freed), "freeCommandResponseData", "dataFreedAfterItsAnswers" (answers' data given
// back alone after their array was freed), "liveData" (answers' data handed out and not yet freed).
typedef uint32_t (*SCRIPT_COUNTER)(const char* name);

}  // extern "C"
