// Start-up repair of the job-log database folder, run by the background task before anything
// opens the database (and by StartJobLogDB when it finds a commit flag): finishes an interrupted
// commit so the folder holds the state from before it (flag file present) or after it (flag file
// gone).
#pragma once

#include <string>

#include "JobLogDBInterface.h"  // kJobLogDBAccessLockName
constexpr unsigned kJobLogDBAccessLockWaitMs = 10000;

// 0 when the folder is consistent (also when there was nothing to do); -1 when the lock was not
// obtained within `lockWaitMs` (nothing touched), the folder cannot be read or a file could not
// be put back.
int CheckJobLogDB(const std::string& folder, unsigned lockWaitMs = kJobLogDBAccessLockWaitMs);
// The same repair for a caller that already holds the access lock.
int RepairJobLogDB(const std::string& folder);
