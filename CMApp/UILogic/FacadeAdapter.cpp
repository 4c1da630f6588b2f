/*
 * Passes facade calls to the manager given at construction or, without one, to the shared manager.
 * The choice is made on each call, so constructing an adapter does not create the shared manager.
 */
#include "FacadeAdapter.h"

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "QtText.h"

FacadeAdapter::FacadeAdapter(CMCostCalculateManager* facade) : m_facade(facade) {}

CMCostCalculateManager& FacadeAdapter::SharedFacade() {
  CConfigManager::getInstance();  // the manager reads its settings when it is made
  return *CMCostCalculateManager::sharedCostCalculateManager();
}

CMCostCalculateManager& FacadeAdapter::Facade() const { return m_facade ? *m_facade : SharedFacade(); }

bool FacadeAdapter::isCriticalError() const { return Facade().isCriticalError(); }
int FacadeAdapter::jobLogCount() const { return Facade().jobLogCount(); }
void FacadeAdapter::progressDidCancel() { Facade().progressDidCancel(); }
void FacadeAdapter::ALM_CountUp(const QString& name) { Facade().ALM_CountUp(name); }
void FacadeAdapter::progressNormaling() { Facade().progressNormaling(); }
void FacadeAdapter::entryProgressForward(void (*forward)(int)) { Facade().entryProgressForward(forward); }
void FacadeAdapter::entryProgressMaxCount(void (*maximum)(int)) { Facade().entryProgressMaxCount(maximum); }
// Asks the core manager class directly, so a facade passed to the constructor has no effect on the
// mark.
QString FacadeAdapter::DecimalMark() const { return ToQString(CCostCalculateManager::DecimalMark()); }

void* FacadeAdapter::CoreFunction(CoreFn fn) const {
  Facade();  // creates the manager, which loads the core
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Null when there is no core manager, so callers must check the pointer before casting and
  // calling it.
  return manager ? manager->GetLibWrapper().Pointer(fn) : nullptr;
}
