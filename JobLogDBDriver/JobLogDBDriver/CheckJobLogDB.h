// Start-up repair of the job-log database folder, run by the background task before anything
// opens the database: finishes an interrupted commit so the folder holds the state from before it
// (flag file present) or after it (flag file gone).
#pragma once

#include <string>

constexpr const char* kJobLogDBAccessLockName = "T5M3XW8QKR.KW.zarvet/DBACCES";
constexpr unsigned kJobLogDBAccessLockWaitMs = 10000;

// 0 when the folder is consistent (also when there was nothing to do); -1 when the lock was not
// obtained within `lockWaitMs` (nothing touched) or a backup could not be put back.
int CheckJobLogDB(const std::string& folder, unsigned lockWaitMs = kJobLogDBAccessLockWaitMs);
