// The start of the main window in a helper program: the configuration started, the supported
// languages asked and English chosen, the printer list read, the saved filter set and a first page
// sorted by job name built. 0, or the exit code naming the step that failed.
#pragma once

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "CostCalculateManager.h"

inline int OpenFirstPage(int* jobCount) {
  CMConfigManagerWrapper::sharedConfigManagerWrap()->initializeViewSetting();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (facade->isCriticalError()) return 3;
  // The languages first, as at launch: the core keeps printers' names per supported language.
  QMap<int, QString> codes, names;
  facade->supportedLanguagesWithCodeList(codes, names);
  facade->setCurrentLanguageID(1033);
  if (facade->updateWithLoadPrinterList(true, false, false, false, false) != 0) return 4;
  CCostCalculateManager::getInstance()->SetJobLogFilter();
  if (facade->createCacheOnFilterWithIndex(0, 500, jobCount, "job_name", 1) != 0) return 5;
  return 0;
}
