// The printer list as the windows edit it.
#include <mutex>

#include "CostCalculateManager.h"

void CCostCalculateManager::SetPrinterListData(int key, const CPrinterListData& row) {
  std::lock_guard<CLockObject> lock(m_lock);
  CPrinterListData copy = row;
  m_printerList.SetAt(key, copy);
}
