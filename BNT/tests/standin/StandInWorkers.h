// Stand-in workers for the tests. A "get" for the printer id "<name>#<ms>" sets the result
// "success_new" after <ms> milliseconds (no "#": at once); "<name>#x" cannot be made. When
// ZARVET_BNT_TRACE names a file, each worker appends "+<id>" as it starts and "-<id>" as it ends.
// A "ScheduledExport" makes no worker.
#pragma once

#include <string>

// The delay of a printer id; -1 when its worker cannot be made.
int StandInDelayMs(const std::string& printerId);
