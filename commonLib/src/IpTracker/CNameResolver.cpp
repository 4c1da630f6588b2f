/*
 * Looks up host names and numeric addresses through the system functions supplied by
 * resolverSystem(). A forward look-up filters the answers twice, by the families the caller asked
 * for and by those active on this machine, and can then reduce them to one. Reverse look-up leaves
 * building the socket address to the derived class. Service look-up fails in this class, and the
 * TXT record method depends on a derived class overriding it.
 */
#include "CNameResolver.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include "ResolverSystem.h"
#include "comlog.h"

namespace {

// Reduces resolver errors to four codes: 31 for a temporary failure, 32 for no address, 2 for lack
// of memory and 30 for the rest. The guarded constants are not defined on all platforms.
int LookupErrorToRiza(int error) {
  switch (error) {
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
      return 32;
#endif
    case EAI_AGAIN:
      return 31;
    case EAI_MEMORY:
      return 2;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return 32;
#endif
    case EAI_NONAME:
      return 32;
    default:  // bad flags, non-recoverable failure, family not supported and the rest
      return 30;
  }
}

}  // namespace

int CNameResolver::resolve(const char* name, uint32_t flags, ipaddr_list* addresses) {
  if (!name || !addresses) {
    COMLOG('e', 1, "CNameResolver::resolve:invalid parameter.");
    return 1;
  }
  addresses->clear();
  COMLOG('d', 0, "CNameResolver::resolve called for tracking name %s and option 0x%08x.", name, flags);
  ResolverSystem system = resolverSystem();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  if (!(flags & RESOLVE_ANY_CONFIGURED)) hints.ai_flags |= AI_ADDRCONFIG;
  addrinfo* answers = nullptr;
  int error = system.getaddrinfo(name, nullptr, &hints, &answers);
  if (error != 0) {
    COMLOG('e', static_cast<unsigned>(error), "ugetaddrinfo failed.");
    return LookupErrorToRiza(error);
  }
  // A second filter on top of the caller's flags. If only IPv4 is active, enabled is 0x01 and IPv6
  // answers are dropped even when requested; RESOLVE_ANY_INTERFACE sets all bits and so turns the
  // filter off.
  uint32_t enabled = (flags & RESOLVE_ANY_INTERFACE) ? 0xFFFFFFFFu : getEnabledFamily();
  for (addrinfo* a = answers; a; a = a->ai_next) {
    if (!a->ai_addr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET && (flags & RESOLVE_V4) && (enabled & RESOLVE_V4)) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
      addresses->push_back({IPADDR_FAMILY_V4, text, 0, 0});
      COMLOG('d', 0, "IPTRACK_V4 DATA: ipaddress %s port %d", text, 0);
    } else if (a->ai_family == AF_INET6 && (flags & RESOLVE_V6) && (enabled & RESOLVE_V6)) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      if (!inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text)) continue;
      // The scope id is kept because a link-local IPv6 address is ambiguous without its interface.
      addresses->push_back({IPADDR_FAMILY_V6, text, in6->sin6_scope_id, 0});
      COMLOG('d', 0, "IPTRACK_V6 DATA: ipaddress %s port %d", text, 0);
    }
  }
  system.freeaddrinfo(answers);

  if ((flags & RESOLVE_KEEP_ONE) && addresses->size() > 1) {
    if ((flags & RESOLVE_V4) && (flags & RESOLVE_V6)) {
      auto v4 = addresses->begin();
      while (v4 != addresses->end() && v4->family != IPADDR_FAMILY_V4) ++v4;
      // IPv4 wins when both families were requested: V6 a, V4 b, V6 c leaves only b. The entry is
      // copied first because assign() below replaces the element that v4 refers to.
      ipaddr_t kept = v4 != addresses->end() ? *v4 : addresses->front();
      if (v4 != addresses->end()) {
        COMLOG('d', 0, "V4 address data was found: ipaddress %s port %d", kept.address.c_str(), 0);
      } else {
        COMLOG('d', 0, "Leaving the top data because V4 address data was not found.");
      }
      addresses->assign(1, kept);
    } else {
      COMLOG('d', 0, "Leaving the top data.");
      addresses->resize(1);
    }
  }
  // A look-up that succeeded still yields 32 when filtering removed each answer.
  return addresses->empty() ? 32 : 0;
}

std::string CNameResolver::reverse(const char* address, uint32_t scope, bool) {
  if (!address) {
    COMLOG('e', 1, "CNameResolver::reverse:invalid parameter.");
    return "";
  }
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (!setupSockaddr(&storage, &length, address, scope)) return "";
  char host[1025] = {};
  // Without NI_NAMEREQD, getnameinfo returns the numeric text when no name is found, so a
  // non-empty result is not proof of a host name.
  int error = resolverSystem().getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, host, sizeof host,
                                           nullptr, 0, NI_NOFQDN);
  if (error != 0) {
    COMLOG('e', static_cast<unsigned>(error), "getnameinfo failed.");
    return "";
  }
  return host;
}

int CNameResolver::resolveService(const char*, const char*, const char*, SERVICE_RESOLVE_RESULT*) { return 30; }

int CNameResolver::resolveServiceTxtRecord(const char* instance, const char* domain, txt_map* map) {
  if (!map) return 1;
  SERVICE_RESOLVE_RESULT result;
  // Virtual call: with the base version the code is 30 and the map stays untouched.
  int code = resolveService(instance, "_printer._tcp", domain, &result);
  if (code != 0) return code;
  return parseTxtRecord(result.txtRecord, map) ? 0 : 30;
}

uint32_t CNameResolver::getEnabledFamily() {
  ResolverSystem system = resolverSystem();
  ifaddrs* list = nullptr;
  if (system.getifaddrs(&list) != 0) {
    COMLOG('e', 0, "getifaddrs failed.");
    // All bits set disables the filter in resolve(); returning 0 would discard every answer just
    // because the interfaces could not be listed.
    return 0xFFFFFFFFu;
  }
  uint32_t enabled = 0;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // ifa_addr may be null for an interface without an address, so it is tested before the family
    // is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family == AF_INET) enabled |= RESOLVE_V4;
    if (i->ifa_addr->sa_family == AF_INET6) enabled |= RESOLVE_V6;
  }
  system.freeifaddrs(list);
  return enabled;
}
