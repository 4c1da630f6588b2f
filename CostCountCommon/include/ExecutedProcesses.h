// The children that ExecuteProcess (MacUtility.h) waits for, as one process-wide set.
#pragma once

// Sends `signal` to every child that ExecuteProcess is waiting for, and to every child it starts
// from now on, so that a process that stops ends what it started.
void EndExecutedProcesses(int signal);
