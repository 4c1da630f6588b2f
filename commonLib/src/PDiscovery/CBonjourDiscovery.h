// The Bonjour search over PDBonjourSearch.
#pragma once

#include <memory>
#include <mutex>

#include "PDBonjourSearch.h"

class CBonjourDiscovery : public IBaseDiscovery {
 public:
  void DoSearchAndNotify(void* threadParam) override;
  void CancelSearch() override;

 private:
  // Guards m_search, which is set only while a search runs; otherwise CancelSearch has nothing to
  // do.
  std::mutex m_lock;
  std::unique_ptr<PDBonjourSearch> m_search;
};
