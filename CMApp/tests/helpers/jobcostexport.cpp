// Exports every job of the first page as the main window does, in the tree it stands in: the
// configuration started, the supported languages asked and English chosen, the printer list read
// as when the main window opens, the saved filter set, a page sorted by job name, then all its
// rows selected. Prints the page's job count.
#include <cstdio>
#include <set>

#include "FirstPage.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int count = 0;
  if (const int failed = OpenFirstPage(&count)) return failed;
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  std::printf("jobs=%d\n", count);
  std::set<int> rows;
  for (int i = 0; i < count; ++i) rows.insert(i);
  return facade->exportJobCostInformaion(argv[1], rows) ? 0 : 1;
}
