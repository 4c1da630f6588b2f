/*
 * Chooses the workers for a control message and probes the cost calculation library for its
 * language functions. Generate passes a fetch or a scheduled export on to the matching builder and
 * hands over the workers only when the builder reports kDone. GetLanguageResourcePath works on its
 * own: it loads the library, looks up three exports and unloads it again.
 */
#include "CThreadGenerator.h"

#include "CBntLog.h"
#include "MacUtility.h"

int CThreadGenerator::Generate(const CBntMessage& message, const CBntStartCommandValue& start,
                               tagEXIT_EVENT_t* exitEvent, std::vector<CThreadBase*>* workers) {
  if (!workers) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  // Collected locally, so the caller's list stays untouched unless everything succeeds.
  std::vector<CThreadBase*> made;
  int result = kUnsupported;
  switch (message.GetMessageType()) {
    case BNT_MESSAGE_TYPE_GET:
      result = GenerateJobLogGetThread(message, start, exitEvent, &made);
      break;
    case BNT_MESSAGE_TYPE_SCHEDULED_EXPORT:
      result = GenerateJobLogExportThread(message, start, exitEvent, &made);
      break;
    default:
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_DEBUG, "unsupported message.");
      return kUnsupported;
  }
  if (result != kDone) {
    // A builder may fail after making some workers; nobody else holds them yet, so they are
    // deleted here.
    for (CThreadBase* worker : made) delete worker;
    return result;
  }
  *workers = std::move(made);
  return kDone;
}

int CThreadGenerator::GetLanguageResourcePath(const char* costCalcPath, const char* resourceFolder,
                                              const char* languageShortSymbol, std::string* resourcePath) {
  if (!costCalcPath || !resourceFolder || !languageShortSymbol || !resourcePath) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  HMODULE module = LoadLibrary(costCalcPath);
  if (!module) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, GetLastError(),
                std::string("LoadLibrary() failed. pCostCalcPath=") + costCalcPath);
    return 1;
  }
  int result = 0;
  // The first export that is missing is logged and ends the search.
  for (const char* name : {"AdmUtil_GetSupportedLanguagesIF", "GetLanguageDllNameIF", "ReleaseUnKnownDataMapIF"}) {
    if (!GetProcAddress(module, name)) {
      BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, GetLastError(), std::string("GetProcAddress() failed. ") + name);
      result = 1;
      break;
    }
  }
  // The core exports no GetLanguageDllNameIF, so no resource name can be asked for: a core that
  // offers all three is not known, and the step gives no resource path either.
  if (result == 0) result = 1;
  // The loop leaves by break, not return, so each successful load is matched by this release.
  FreeLibrary(module);
  return result;
}
