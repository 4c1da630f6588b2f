// The program's workers for "get" and "ScheduledExport" messages. The fetch-helper and export
// workers are not built yet: no worker can be made, so every requested printer gets the result
// "failure" at once and its client still receives it.
#include "CBntLog.h"
#include "CThreadGenerator.h"

int CThreadGenerator::GenerateJobLogGetThread(const CBntMessage&, const CBntStartCommandValue&, tagEXIT_EVENT_t*,
                                              std::vector<CThreadBase*>*) {
  BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "GenerateJobLogGetThread(): fetch workers are not available.");
  return kInvalidParameter;
}

int CThreadGenerator::GenerateJobLogExportThread(const CBntMessage&, const CBntStartCommandValue&, tagEXIT_EVENT_t*,
                                                 std::vector<CThreadBase*>*) {
  BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "GenerateJobLogExportThread(): export workers are not available.");
  return kInvalidParameter;
}
