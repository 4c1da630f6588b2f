// The record each search thread works on, and the interface of the three searches.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "PDDiscovery.h"
#include "QrvidsdInterface.h"

struct _tagThreadParam;

class IBaseDiscovery {
 public:
  virtual ~IBaseDiscovery() = default;
  // Runs one whole search on this thread; sets result, then done.
  virtual void DoSearchAndNotify(void* threadParam) = 0;
  // May come from the cancel thread while DoSearchAndNotify runs; after the search it does nothing.
  virtual void CancelSearch() = 0;
};

struct _tagThreadParam {
  _tagPDSearchInfo* info = nullptr;  // the plug-in's copy; searchType without flags
  uint32_t cancelInterval = 0;       // seconds
  std::atomic<int32_t>* cancelFlag = nullptr;  // shared by the records of one call; 1 = cancel
  PDNotifyCallback notify = nullptr;
  PDQueryCancelCallback queryCancel = nullptr;
  int32_t result = PD_RESULT_FAILED;
  std::atomic<int32_t> done{0};
  int32_t family = 0;  // 1 IPv4, 2 IPv6, set by the network search
  void* userData = nullptr;
  // The search object while it exists. The cancel thread reaches it only under objectLock, and
  // the search thread deletes it only under that lock, so a cancel never meets a freed object.
  IBaseDiscovery* object = nullptr;
  std::mutex objectLock;
  int32_t ipv6Flag = 0;
  std::mutex* mutex = nullptr;  // serialises the notify calls of one call
  uint32_t timeoutMs = 10000;
  uint32_t ttl = 0;
  const QrvidsdInterface* procs = nullptr;
  int32_t fullSearchType = 0;  // with its flag bits
};

namespace pdiscovery {
// Length of the "second" of the cancel interval; tests shorten it.
void SetCancelSecondForTesting(std::chrono::milliseconds second);
std::chrono::milliseconds CancelSecond();
}  // namespace pdiscovery
