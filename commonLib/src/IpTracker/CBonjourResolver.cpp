/*
 * Turns a Bonjour service instance name into IP addresses in two stages. The name is split into
 * instance, type and domain, a DNS-SD query finds the host that offers the service, and the base
 * class then looks up that host. The query is asynchronous underneath: a select loop waits on its
 * socket, and the callback leaves answers in a context on the waiting function's stack. Reverse
 * look-up is not offered here.
 */
#include "CBonjourResolver.h"

#include <arpa/inet.h>
#include <sys/select.h>

#include <cerrno>
#include <chrono>

#include "ResolverSystem.h"
#include "comlog.h"

namespace {

struct ResolveContext {
  SERVICE_RESOLVE_RESULT latest;  // the last usable answer
  bool usable = false;
  bool final = false;  // an answer without "more coming" arrived
};

// Runs inside DNSServiceProcessResult. A later usable answer overwrites an earlier one, while a
// failed or empty answer leaves the stored one intact; either kind ends the wait when nothing more
// is announced.
void ServiceResolveCallback(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                            DNSServiceErrorType errorCode, const char*, const char* hostTarget, uint16_t port,
                            uint16_t txtLength, const unsigned char* txtRecord, void* context) {
  auto* ctx = static_cast<ResolveContext*>(context);
  bool more = (flags & kDNSServiceFlagsMoreComing) != 0;
  if (more) COMLOG('d', 0, "ServiceResolveCallback : kDNSServiceFlagsMoreComing flag is on. ignoring.");
  if (errorCode == kDNSServiceErr_NoError && hostTarget && *hostTarget) {
    ctx->latest.errorCode = 0;
    ctx->latest.interfaceIndex = interfaceIndex;
    ctx->latest.hostTarget = hostTarget;
    // The port arrives in network byte order: 631 is sent as bytes 02 77, which a little-endian
    // machine would read as 30466 without the conversion.
    ctx->latest.port = ntohs(port);
    // The bytes are copied because the record is valid only during the callback. A null record
    // gives an empty range, whatever txtLength says.
    ctx->latest.txtRecord.assign(txtRecord, txtRecord ? txtRecord + txtLength : txtRecord);
    ctx->usable = true;
  }
  if (!more) ctx->final = true;
}

}  // namespace

int CBonjourResolver::resolve(const char* name, uint32_t flags, ipaddr_list* addresses) {
  if (!name || !addresses) {
    COMLOG('e', 1, "CBonjourResolver::resolve:invalid parameter.");
    return 1;
  }
  addresses->clear();
  std::string instance, serviceType, domain;
  if (!splitBonjourName(name, &instance, &serviceType, &domain)) {
    COMLOG('e', 30, "splitBonjourName(%s) failed.", name);
    return 30;
  }
  SERVICE_RESOLVE_RESULT service;
  int code = resolveService(instance.c_str(), serviceType.c_str(), domain.c_str(), &service);
  if (code != 0) {
    COMLOG('e', static_cast<unsigned>(code), "resolveService failed.");
    return code;
  }
  // The qualified call bypasses virtual dispatch; a plain resolve() would enter this method again
  // with a host name.
  return CNameResolver::resolve(service.hostTarget.c_str(), flags, addresses);
}

std::string CBonjourResolver::reverse(const char*, uint32_t, bool) { return ""; }

bool CBonjourResolver::setupSockaddr(sockaddr_storage*, socklen_t*, const char*, uint32_t) { return false; }

int CBonjourResolver::resolveService(const char* instance, const char* serviceType, const char* domain,
                                     SERVICE_RESOLVE_RESULT* result) {
  if (!instance || !serviceType || !domain || !result) {
    COMLOG('e', 1, "CBonjourResolver::resolveService : invalid parameter.");
    return 1;
  }
  ResolverSystem system = resolverSystem();
  ResolveContext ctx;
  DNSServiceRef ref = nullptr;
  if (system.DNSServiceResolve(&ref, 0, 0, instance, serviceType, domain, ServiceResolveCallback, &ctx) !=
      kDNSServiceErr_NoError) {
    COMLOG('e', 30, "DNSServiceResolve() failed.");
    return 30;
  }
  int code = 0;
  int fd = system.DNSServiceRefSockFD(ref);
  // FD_SET on a descriptor outside 0 to FD_SETSIZE - 1 would write beyond the set. Setting code
  // instead of returning skips the loop but still reaches the deallocation.
  if (fd < 0 || fd >= FD_SETSIZE) {
    COMLOG('e', 30, "DNSServiceRefSockFD() failed.");
    code = 30;
  }
  using clock = std::chrono::steady_clock;
  // One deadline covers the whole wait, so interrupted calls and partial answers do not extend it.
  const clock::time_point deadline = clock::now() + std::chrono::milliseconds(m_timeoutMs);
  while (code == 0 && !ctx.final) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - clock::now()).count();
    if (left <= 0) {
      COMLOG('e', 32, "select() timed out.");
      code = 32;
      break;
    }
    // Rebuilt on each pass because select() overwrites the set.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // For example, 2,750,000 microseconds left become 2 s and 750,000 microseconds.
    timeval wait{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
    int ready = select(fd + 1, &readable, nullptr, nullptr, &wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      COMLOG('e', 30, "select() failed.");
      code = 30;
    } else if (ready == 0) {
      COMLOG('e', 32, "select() timed out.");
      code = 32;
    } else if (system.DNSServiceProcessResult(ref) != kDNSServiceErr_NoError) {
      COMLOG('e', 30, "DNSServiceProcessResult() failed.");
      code = 30;
    }
  }
  system.DNSServiceRefDeallocate(ref);
  // An answer flagged "more coming" is kept only as a fallback for a wait that ran out.
  if ((code == 0 || code == 32) && ctx.usable) {
    *result = ctx.latest;
    return 0;
  }
  // Code 0 can arrive here when the final answer was unusable and no earlier one was stored; it
  // must become 32, since 0 promises a filled result.
  return code != 0 ? code : 32;
}
