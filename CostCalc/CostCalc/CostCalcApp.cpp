#include "CostCalcApp.h"

#include "CostCalcProgress.h"

bool CCostCalcApp::InitInstance() {
  costcalcprogress::Reset();
  return true;
}

namespace {

// Runs once when the plug-in is loaded.
[[maybe_unused]] const bool g_started = CCostCalcApp::InitInstance();

}  // namespace
