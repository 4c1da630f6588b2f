// Exports every job of the first page as the main window does, in the tree it stands in: the
// configuration started, the supported languages asked and English chosen, the printer list read
// as when the main window opens, the saved filter set, a page sorted by job name, then all its
// rows selected. Prints the page's job count.
#include <cstdio>
#include <set>

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "CostCalculateManager.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CMConfigManagerWrapper::sharedConfigManagerWrap()->initializeViewSetting();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (facade->isCriticalError()) return 3;
  // The languages first, as at launch: the core keeps printers' names per supported language.
  QMap<int, QString> codes, names;
  facade->supportedLanguagesWithCodeList(codes, names);
  facade->setCurrentLanguageID(1033);
  if (facade->updateWithLoadPrinterList(true, false, false, false, false) != 0) return 4;
  CCostCalculateManager::getInstance()->SetJobLogFilter();
  int count = 0;
  if (facade->createCacheOnFilterWithIndex(0, 500, &count, "job_name", 1) != 0) return 5;
  std::printf("jobs=%d\n", count);
  std::set<int> rows;
  for (int i = 0; i < count; ++i) rows.insert(i);
  return facade->exportJobCostInformaion(argv[1], rows) ? 0 : 1;
}
