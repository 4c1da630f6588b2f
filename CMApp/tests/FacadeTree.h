// A test of the window-side facade over the full fake core, dates pinned to UTC.
#pragma once

#include "AppTestTree.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"

namespace zarvet::test {

class FacadeTree : public AppTree {
 protected:
  void SetUp() override {
    PinZone();
    AppTree::SetUp();
    CConfigManager::getInstance();
    facade_ = CMCostCalculateManager::sharedCostCalculateManager();
  }
  CMCostCalculateManager* facade_ = nullptr;
};

}  // namespace zarvet::test
