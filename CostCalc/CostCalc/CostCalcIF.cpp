// Exports of the fetch-error log: each call reads through a CLogger of its own.
#include "Logger.h"
#include "zarvetCoreIF.h"

ZARVET_EXPORT int GetLoggerIF(tagLOG_INFO_t** out) {
  CLogger logger;
  return logger.GetLogger(out);
}

ZARVET_EXPORT void FreeLoggerIF(tagLOG_INFO_t** list) {
  CLogger logger;
  logger.FreeLogger(list);
}

ZARVET_EXPORT int SetTimeIntIF(unsigned long time) {
  CLogger logger;
  logger.SetTime(static_cast<long>(time));
  return 0;
}

ZARVET_EXPORT int SetTimeStrIF(const char* localTime) {
  CLogger logger;
  logger.SetTime(localTime);
  return 0;
}
