// The agent service's long waits; tests shorten each through its environment setting
// (see ShortenedWait.h).
#pragma once

#include "ShortenedWait.h"

// The pipe client's connection and communication time-outs: ZARVET_AGENT_PIPE_WAIT_MS.
constexpr unsigned kAgentPipeWaitMs = 600000;
