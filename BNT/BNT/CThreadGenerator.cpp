#include "CThreadGenerator.h"

#include "CBntLog.h"

int CThreadGenerator::Generate(const CBntMessage& message, const CBntStartCommandValue& start,
                               tagEXIT_EVENT_t* exitEvent, std::vector<CThreadBase*>* workers) {
  if (!workers) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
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
    for (CThreadBase* worker : made) delete worker;
    return result;
  }
  *workers = std::move(made);
  return kDone;
}
