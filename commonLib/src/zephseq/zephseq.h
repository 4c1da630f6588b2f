// Helpers of the command sequences: connection settings into the transport's connect info, the
// time-out test and pause of the retries, and the callbacks registered with the transport.
#pragma once

#include <cstdint>

#include "RizaConfig.h"
#include "VeruduTransport.h"

// Resolves a Bonjour name (type 6) to an address first; false on any failure.
bool convertCommConfig(const _tagRizaConfig* config, _tagConnectInfo* connectInfo, _tagCommRetry* commRetry,
                       _tagCommRetry* retry2);
// True for the codes that retry the whole operation (4 and 32).
bool timeout_error(int code);
// Sleeps the pause before the next attempt.
void retry_interval(uint32_t ms);

// Contexts: the data-size filter and a uint32_t receiving the size.
uint32_t datasizeResponseCallback(const _tagCmdSpec* response, void* filter, void* size);
// Contexts: a response filter (or null) and a tagRIZA_PROGRESS_CALLBACK_INFO. Nothing happens
// while no response was read.
uint32_t waitResponseCallback(const _tagCmdSpec* response, void* filter, void* info);
// As above, also when no response was read.
uint32_t waitResponseCallback_including_void_read(const _tagCmdSpec* response, void* filter, void* info);
// Contexts: a uint32_t counter and a tagRIZA_PROGRESS_CALLBACK_INFO.
uint32_t senddataProgressCallback(const _tagCmdSpec* response, void* counter, void* info);
