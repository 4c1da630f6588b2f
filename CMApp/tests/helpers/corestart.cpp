// Starts the application's core facade as the application does at launch, from the tree it
// stands in, and says whether the core was loaded.
#include <cstdio>

#include "ConfigManager.h"
#include "CostCalculateManager.h"

int main() {
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  std::printf("\ninitialized=%d\n", manager && manager->GetLibWrapper().IsInitialized() ? 1 : 0);
  return 0;
}
