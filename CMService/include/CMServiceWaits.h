// The agent service's long waits. Tests shorten each through its environment setting, which can
// only make a wait shorter: a value that is not a whole number of milliseconds, or one above the
// default, leaves the default.
#pragma once

// The pipe client's connection and communication time-outs: ZARVET_AGENT_PIPE_WAIT_MS.
constexpr unsigned kAgentPipeWaitMs = 600000;
// The wait for the printer-list lock "PLACCES": ZARVET_PLACCES_WAIT_MS.
constexpr unsigned kPrinterListLockWaitMs = 600000;

unsigned ShortenedWaitMs(const char* setting, unsigned defaultMs);
