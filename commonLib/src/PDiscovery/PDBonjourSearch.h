// One Bonjour browse over the DNS-SD interface, run on a thread of its own; reports each service
// at once and stops at the first batch the browser closes, at the time-out or on a cancel.
#pragma once

#include <atomic>
#include <condition_variable>
#include <dns_sd.h>
#include <mutex>
#include <thread>

#include "ThreadParam.h"

constexpr const char* kBonjourServiceType = "_quorix-prxa._tcp.";

class PDBonjourSearch {
 public:
  explicit PDBonjourSearch(_tagThreadParam* param);
  // Waits for the browse thread: the object never goes away under a running browser.
  ~PDBonjourSearch();
  PDBonjourSearch(const PDBonjourSearch&) = delete;
  PDBonjourSearch& operator=(const PDBonjourSearch&) = delete;

  bool doSearch(int* found);
  void cancelSearch();
  void stopSearch();

  // How long doSearch waits beyond twice the time-out for a browse that was marked cancelled.
  static void SetGraceForTesting(std::chrono::milliseconds grace);

 private:
  void Browse(std::string type, std::chrono::milliseconds timer);
  void DidFindService(DNSServiceFlags flags, const char* name, const char* type, const char* domain);
  static void BrowseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                          DNSServiceErrorType errorCode, const char* name, const char* type, const char* domain,
                          void* context);

  _tagThreadParam* m_pThreadParam;
  std::atomic<unsigned> m_numFound{0};
  std::atomic<bool> m_searchCancel{false};
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::condition_variable m_stopped;
  bool m_finished = false;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
};
