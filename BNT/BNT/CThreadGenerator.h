// Turns a queued message into the workers that carry it out.
#pragma once

#include <string>
#include <vector>

#include "BntMessage.h"
#include "BntTypes.h"
#include "CBntStartCommandValue.h"
#include "CThreadBase.h"

class CThreadGenerator {
 public:
  // kNoSchedule: a "ScheduledExport" without a schedule setting file, as every one is while the
  // start command names none; nothing to export, and no failure.
  enum Result : int { kDone = 0, kInvalidParameter = 2, kNoMemory = 3, kNoSchedule = 4, kUnsupported = 6 };

  // On 0 the caller's list holds the new workers (the caller owns them); otherwise it is as it was.
  static int Generate(const CBntMessage& message, const CBntStartCommandValue& start, tagEXIT_EVENT_t* exitEvent,
                      std::vector<CThreadBase*>* workers);
  // The worker of one "get" and the workers of one "ScheduledExport"; each fills `workers`.
  static int GenerateJobLogGetThread(const CBntMessage& message, const CBntStartCommandValue& start,
                                     tagEXIT_EVENT_t* exitEvent, std::vector<CThreadBase*>* workers);
  static int GenerateJobLogExportThread(const CBntMessage& message, const CBntStartCommandValue& start,
                                        tagEXIT_EVENT_t* exitEvent, std::vector<CThreadBase*>* workers);
  // The language resource of the export program from the core plug-in: 0 done, 1 failed, 2 an
  // argument missing.
  static int GetLanguageResourcePath(const char* costCalcPath, const char* resourceFolder,
                                     const char* languageShortSymbol, std::string* resourcePath);
};
