// Handlers the application registers to hear about the core's events (0: a cached job was
// repriced; the data points at its int list position). Registration and firing take no lock.
#pragma once

#include <vector>

#include "zarvetCoreIF.h"

class CCostCalcEventManager {
 public:
  static CCostCalcEventManager* GetEventManager();

  // The same pair may be registered more than once; it is then called once per registration.
  void RegisterEventHandler(COSTCALC_EVENT_CALLBACK callback, void* userData);
  // Removes the first entry equal to the pair.
  void UnregisterEventHandler(COSTCALC_EVENT_CALLBACK callback, void* userData);
  // Calls every handler in registration order, on the calling thread.
  void Fire(int event, void* data);

 private:
  struct Handler {
    COSTCALC_EVENT_CALLBACK callback;
    void* userData;
  };
  std::vector<Handler> m_handlers;
};
