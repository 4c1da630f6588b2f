/*
 * Keeps one process-wide list of callback and user-data pairs and calls them when an event is
 * fired. Registering appends to the list, removing needs an exact match.
 */
#include "CostCalcEventManager.h"

#include <algorithm>

CCostCalcEventManager* CCostCalcEventManager::GetEventManager() {
  static CCostCalcEventManager manager;
  return &manager;
}

void CCostCalcEventManager::RegisterEventHandler(COSTCALC_EVENT_CALLBACK callback, void* userData) {
  // Nothing is checked here: a null callback is stored too, and Fire passes over it.
  m_handlers.push_back({callback, userData});
}

void CCostCalcEventManager::UnregisterEventHandler(COSTCALC_EVENT_CALLBACK callback, void* userData) {
  auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                         [&](const Handler& h) { return h.callback == callback && h.userData == userData; });
  if (it != m_handlers.end()) m_handlers.erase(it);
}

void CCostCalcEventManager::Fire(int event, void* data) {
  // A handler may register or remove handlers; it works on the list as it stood.
  const std::vector<Handler> handlers = m_handlers;
  // A handler removed by an earlier one during this loop is still called, so its user data must
  // stay valid until Fire returns.
  for (const Handler& h : handlers)
    if (h.callback) h.callback(event, data, h.userData);
}
