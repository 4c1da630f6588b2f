/*
 * Browses for a Bonjour service type on a thread of its own while doSearch waits for that thread
 * to finish. DNS-SD replies arrive on the browse thread, inside DNSServiceProcessResult, and go
 * through BrowseReply to DidFindService, which notifies the caller. A stop sets m_stop and writes
 * to a pipe that the thread polls beside the DNS-SD socket. m_searchCancel additionally silences
 * notifications. doSearch does not reset m_stop or m_finished, so an object serves one search.
 */
#include "PDBonjourSearch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "CDeviceID1284.h"
#include "ResolverSystem.h"
#include "admbase.h"
#include "comlog.h"

namespace {
std::atomic<long long> g_graceMs{180000};
// Shared by all Bonjour records, which have no device id. It is static, so it must not be given to
// DeletePDDeviceId.
_tagPDDeviceId g_emptyDeviceId{nullptr, 0};
}  // namespace

void PDBonjourSearch::SetGraceForTesting(std::chrono::milliseconds grace) { g_graceMs = grace.count(); }

PDBonjourSearch::PDBonjourSearch(_tagThreadParam* param) : m_pThreadParam(param) {
  if (pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
}

PDBonjourSearch::~PDBonjourSearch() {
  // The thread uses this object and the pipe, so it is stopped and joined before the descriptors
  // are closed.
  stopSearch();
  if (m_thread.joinable()) m_thread.join();
  for (int fd : m_wake)
    if (fd >= 0) close(fd);
}

void PDBonjourSearch::stopSearch() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Only the first stop writes to the pipe; later calls return at once.
  if (m_stop.exchange(true)) return;
  // A failed write is ignored: the loop then sees m_stop when poll next returns, at the latest at
  // its deadline.
  if (m_wake[1] >= 0 && write(m_wake[1], "x", 1) < 0) {
  }
}

void PDBonjourSearch::cancelSearch() {
  // Set before the stop, so that a reply being handled is held back as early as possible.
  m_searchCancel = true;
  stopSearch();
}

bool PDBonjourSearch::doSearch(int* found) {
  if (!m_pThreadParam) {
    COMLOG('e', PD_RESULT_FAILED, "m_pThreadParam is NULL.");
    return false;
  }
  if (!found) {
    COMLOG('e', PD_RESULT_FAILED, "invalid parameter.");
    return false;
  }
  if (m_wake[0] < 0) {
    COMLOG('e', PD_RESULT_FAILED, "dispatch_semaphore_create failed.");
    return false;
  }
  std::string type = kBonjourServiceType;
  const char* custom = m_pThreadParam->info ? m_pThreadParam->info->communityName : nullptr;
  // The community name field doubles as the service type when the flag is set and the text is not
  // empty.
  if ((static_cast<uint32_t>(m_pThreadParam->fullSearchType) & PD_SEARCH_BONJOUR_TYPE) && custom && *custom)
    type = custom;
  m_searchCancel = false;
  const std::chrono::milliseconds timeout(m_pThreadParam->timeoutMs);
  // The browse timer counts whole seconds; the wait below still allows twice the time-out.
  try {
    m_thread = std::thread(&PDBonjourSearch::Browse, this, type, std::chrono::seconds(timeout.count() / 1000));
  } catch (...) {
    COMLOG('e', PD_RESULT_FAILED, "cannot start the browse thread.");
    return false;
  }
  std::unique_lock<std::mutex> lock(m_lock);
  // For a time-out of 2500 ms the browse timer is 2 s and this wait 5 s. The predicate covers a
  // thread that finished before the wait began.
  if (!m_stopped.wait_for(lock, 2 * timeout, [this] { return m_finished; })) {
    m_searchCancel = true;
    // stopSearch takes m_lock itself, so holding it here would deadlock.
    lock.unlock();
    stopSearch();
    lock.lock();
    // The grace decides only whether the delay is logged; the join below waits for the thread
    // either way.
    if (!m_stopped.wait_for(lock, std::chrono::milliseconds(g_graceMs.load()), [this] { return m_finished; }))
      COMLOG('e', 0, "Search thread is not completed in time. (result=%ld)", 1L);
  }
  lock.unlock();
  // The browser is gone only when its thread has ended.
  if (m_thread.joinable()) m_thread.join();
  *found = static_cast<int>(m_numFound.load());
  return true;
}

void PDBonjourSearch::Browse(std::string type, std::chrono::milliseconds timer) {
  ResolverSystem system = resolverSystem();
  DNSServiceRef ref = nullptr;
  bool browsing = system.DNSServiceBrowse &&
                  system.DNSServiceBrowse(&ref, 0, 0, type.c_str(), "", BrowseReply, this) == kDNSServiceErr_NoError;
  // A failed start is logged and the thread still runs to its end, so doSearch returns true with
  // nothing found.
  if (!browsing) COMLOG('e', 0, "DNSServiceBrowse() failed.");
  int fd = browsing ? system.DNSServiceRefSockFD(ref) : -1;
  const auto deadline = std::chrono::steady_clock::now() + timer;
  while (browsing && fd >= 0 && !m_stop) {
    // Recomputed on every turn, so neither replies nor an interrupted poll extend the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;  // the time-out timer
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Ends the loop on a time-out, a poll error or a stop request, which takes precedence over
    // waiting replies.
    if (ready <= 0 || (fds[1].revents & POLLIN)) break;
    if (fds[0].revents & POLLIN) {
      if (system.DNSServiceProcessResult(ref) != kDNSServiceErr_NoError) {
        COMLOG('e', 0, "DNSServiceProcessResult() failed.");
        break;
      }
    } else if (fds[0].revents) {
      // An error or hang-up without data would make poll return at once again and again.
      break;
    }
  }
  if (ref) system.DNSServiceRefDeallocate(ref);
  // The flag changes under the lock so that doSearch cannot miss the wake-up between its check and
  // its wait.
  std::lock_guard<std::mutex> guard(m_lock);
  m_finished = true;
  m_stopped.notify_all();
}

void PDBonjourSearch::BrowseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t, DNSServiceErrorType errorCode,
                                  const char* name, const char* type, const char* domain, void* context) {
  auto* self = static_cast<PDBonjourSearch*>(context);
  if (errorCode != kDNSServiceErr_NoError) {
    COMLOG('e', static_cast<unsigned>(errorCode), "DNSServiceBrowse reported an error.");
    self->stopSearch();
    return;
  }
  // A service that went away is not reported, but if no more replies are queued it ends the search
  // as well.
  if (flags & kDNSServiceFlagsAdd) self->DidFindService(flags, name, type, domain);
  else if (!(flags & kDNSServiceFlagsMoreComing)) self->stopSearch();
}

void PDBonjourSearch::DidFindService(DNSServiceFlags flags, const char* name, const char* type, const char* domain) {
  if (!m_pThreadParam) {
    COMLOG('e', 0, "m_pThreadParam is NULL.");
    return;
  }
  // Without a mutex in the parameter nothing is reported. It is held during notify, which must not
  // lock it again.
  if (!m_searchCancel && m_pThreadParam->mutex) {
    std::lock_guard<std::mutex> guard(*m_pThreadParam->mutex);
    COMLOG('i', 0, "notify from NetServiceBrowser");
    _tagPDPrinterInfo record{};
    // The type and domain bring their own trailing '.': "Lab", "_ipp._tcp." and "local." give
    // "Lab._ipp._tcp.local.", the form splitBonjourName takes.
    std::string full = std::string(name ? name : "") + "." + (type ? type : "") + (domain ? domain : "");
    if (admbase::widecharcpy(record.deviceName, sizeof record.deviceName, name ? name : "") != 0) {
      COMLOG('e', 0, "fail copy char instanceName");
    } else if (admbase::widecharcpy(record.serviceInstanceName, sizeof record.serviceInstanceName, full.c_str()) !=
               0) {
      COMLOG('e', 0, "fail copy char ServiceInstanceName");
    } else {
      record.reserved2 = record.ipv4Flag = 0xFFFFFFFFu;
      record.portType = PD_SEARCH_BONJOUR;
      record.deviceId = &g_emptyDeviceId;
      COMLOG('i', 0, "Searched Printer Info -- >");
      COMLOG('i', 0, "serialNo = %s", record.serialNo);
      COMLOG('i', 0, "deviceName = %s", record.deviceName);
      COMLOG('i', 0, "port = %s", record.port);
      COMLOG('i', 0, "deviceId = %s", "");
      COMLOG('i', 0, "portType = %d", static_cast<int>(record.portType));
      COMLOG('i', 0, "Searched Printer Info < --");
      // Checked again because a cancel may have come while this thread waited for the mutex. Only
      // services actually passed to notify are counted.
      if (!m_searchCancel && m_pThreadParam->notify) {
        m_pThreadParam->notify(&record, 1, m_pThreadParam->userData);
        ++m_numFound;
      }
    }
  }
  // The flag means that more replies are queued, so the search stays open for them.
  if ((flags & kDNSServiceFlagsMoreComing) && !m_searchCancel) return;
  stopSearch();  // the first complete batch ends the search
}
