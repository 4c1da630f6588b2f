// Exports of the job-log requests to the background task and of the job-log database operations:
// thin forwarders to the job-cost maker.
#include "JobCostMaker.h"
#include "zarvetCoreIF.h"

namespace {
// Forwards job-log requests to the job-cost maker and returns its results, adapting little more
// than null pointers and one flag on the way. The list of failed printers is handed over through
// the caller's own pointer and goes back, together with its count, through
// ReleaseFailedPrintersToGetJobLogIF.
CJobCostMaker* Maker() { return CJobCostMaker::GetJobCostMaker(); }
}  // namespace

ZARVET_EXPORT int ReqJobLogIF(const tagPRINTER_INFO_t* printers, int count) {
  return Maker()->ReqJobLog(printers, count);
}

ZARVET_EXPORT int RecvJobLogIF(int* ipChanged) {
  // The maker reports a bool and the export an int, so the flag passes through this local. It
  // starts false, so a call that does not set it reports 0. A null ipChanged is passed on as null.
  bool changed = false;
  const int result = Maker()->RecvJobLog(ipChanged ? &changed : nullptr);
  if (ipChanged) *ipChanged = changed ? 1 : 0;
  return result;
}

ZARVET_EXPORT int GetFailedPrintersToGetJobLogIF(char*** list) {
  if (!list) return -1;
  return Maker()->GetFailedPrintersToGetJobLog(*list);
}

ZARVET_EXPORT void ReleaseFailedPrintersToGetJobLogIF(char*** list, int count) {
  if (!list) return;
  Maker()->ReleaseFailedPrintersToGetJobLog(*list, count);
}

ZARVET_EXPORT int ReqJobLogImportIF(const char* importFilePath, const tagJOBLOGDB_CALLBACK_t* callback) {
  return Maker()->ReqJobLogImport(importFilePath, callback);
}

ZARVET_EXPORT int ReqJobLogExportIF(const char* exportFilePath, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                    const tagJOBLOGDB_CALLBACK_t* callback) {
  return Maker()->ReqJobLogExport(exportFilePath, printerId, term, callback);
}

ZARVET_EXPORT int ReqJobLogDeleteIF(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                    const tagJOBLOGDB_CALLBACK_t* callback) {
  return Maker()->ReqJobLogDelete(printerId, term, callback);
}

ZARVET_EXPORT int ReqJobLogMoveIF(const char* newDatabaseFolder, const tagJOBLOGDB_CALLBACK_t* callback) {
  return Maker()->ReqJobLogMove(newDatabaseFolder, callback);
}
