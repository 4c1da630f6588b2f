// The program's workers: one fetch-helper run per "get", one export run per due period of a
// "ScheduledExport". The tests' build of the task links stand-ins in their place.
#include <strings.h>

#include <new>

#include "CBntLog.h"
#include "CJobLogExportThread.h"
#include "CJobLogGetThread.h"
#include "CScheduledExportPeriodProvider.h"
#include "CThreadGenerator.h"

// Builds the worker objects for one queue message and hands them to the caller, who owns them. A
// "get" becomes one CJobLogGetThread made from the message's printer and retry values plus the
// start command's settings. A "ScheduledExport" first asks the period provider which periods are
// due, then looks for a language resource, and makes one CJobLogExportThread for each due period
// not already in progress. On a non-zero result the caller's list is left as it was.
int CThreadGenerator::GenerateJobLogGetThread(const CBntMessage& message, const CBntStartCommandValue& start,
                                              tagEXIT_EVENT_t* exitEvent, std::vector<CThreadBase*>* workers) {
  if (!workers) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  // The worker takes the result manager by reference, so a message without one must be turned down
  // before the dereference below.
  CJobLogGetResultManager* results = message.GetJobLogGetResultManager();
  if (!results) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "pJobLogGetResultManager is NULL.");
    return kInvalidParameter;
  }
  const CDetchInfo settings = CDetchInfo::FromStartCommand(start);
  // The nothrow form turns a lack of memory into a null pointer, which is reported as kNoMemory.
  auto* worker = new (std::nothrow) CJobLogGetThread(
      message.GetPrinterId(), message.GetIfTypeString(message.GetIfType()), message.GetAddress(),
      message.GetAuthInfo(), message.GetUsbRetryCount(), message.GetUsbRetryInterval(), message.GetCommRetryCount(),
      message.GetCommRetryInterval(), message.GetLocationId(), message.GetNicIndex(), settings, *results, exitEvent);
  if (!worker) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "new CJobLogGetThread() failed.");
    return kNoMemory;
  }
  workers->push_back(worker);
  return kDone;
}

int CThreadGenerator::GenerateJobLogExportThread(const CBntMessage& message, const CBntStartCommandValue& start,
                                                 tagEXIT_EVENT_t*, std::vector<CThreadBase*>* workers) {
  if (!workers) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  std::vector<CJobLogExportStatus> periods;
  PROCESS_START_PARAM param;
  // Besides the periods, this call fills two fields of param: the language that the resource
  // search starts from and the cost setting path.
  const int found = CScheduledExportPeriodProvider().GetPeriodsAndCostSettingPath(
      start.schedulesetting_path.c_str(), start.scheduledexportlog_path.c_str(), &periods, &param.language,
      &param.costSettingPath);
  if (found != 0) {
    // Code 4 is kNoSchedule, a normal state, so it is logged as information and not as an error.
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, found == 4 ? BNT_LOGLEVEL_INFO : BNT_LOGLEVEL_ERROR, found,
                "GetPeriodsAndCostSettingPath() failed.");
    // Only 2, 4 and 5 pass through. A 3 becomes 1, so the caller cannot take it for kNoMemory.
    return found == 2 || found == 4 || found == 5 ? found : 1;
  }
  param.programPath = start.tedi_path;
  param.appLoggerPath = start.applogger_path;
  param.execLogPath = start.execlog_path;
  param.execLogLevel = start.execlog_level;
  param.costCalcPath = start.costcalc_path;

  int language = GetLanguageResourcePath(start.costcalc_path.c_str(), start.resource_dirpath.c_str(),
                                         param.language.c_str(), &param.resourcePath);
  if (language != kDone) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, language, "GetLanguageResourcePath() failed.");
    // English is the fallback. The comparison ignores case, so a failed "en" is not looked up a
    // second time.
    if (strcasecmp(param.language.c_str(), "EN") != 0) {
      param.language = "EN";
      language = GetLanguageResourcePath(start.costcalc_path.c_str(), start.resource_dirpath.c_str(),
                                         param.language.c_str(), &param.resourcePath);
      if (language != kDone)
        BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, language, "GetLanguageResourcePath() failed.");
    }
  }
  // A missing resource does not fail the request: the workers are still made, with language and
  // path both empty so that the two stay consistent.
  if (language != kDone) {
    param.language.clear();
    param.resourcePath.clear();
  }

  // Workers collect here first, so a failure halfway can delete them without having touched the
  // caller's list.
  std::vector<CThreadBase*> made;
  for (CJobLogExportStatus& period : periods) {
    // Its run has not been recorded yet; a second run would export it twice.
    if (CJobLogExportThread::IsPeriodInProgress(period.GetStartTime(), period.GetEndTime())) continue;
    period.SetPrinterId(message.GetPrinterId());
    auto* worker = new (std::nothrow) CJobLogExportThread(param, period, start.scheduledexportlog_path.c_str());
    if (!worker) {
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "new CJobLogExportThread() failed.");
      for (CThreadBase* w : made) delete w;
      return kNoMemory;
    }
    made.push_back(worker);
  }
  *workers = std::move(made);
  // Also reached when no period is due or each one is in progress; the caller's list is then empty
  // and the result is still 0.
  return kDone;
}
