// The one seam between name resolution and the system: the resolver, the interface list and the
// DNS-SD calls. Tests install their own table so that no answer depends on the machine's network.
#pragma once

#include <dns_sd.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

struct ResolverSystem {
  int (*getaddrinfo)(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
  void (*freeaddrinfo)(addrinfo* result);
  int (*getnameinfo)(const sockaddr* address, socklen_t length, char* host, socklen_t hostLength, char* service,
                     socklen_t serviceLength, int flags);
  int (*getifaddrs)(ifaddrs** result);
  void (*freeifaddrs)(ifaddrs* result);
  DNSServiceErrorType (*DNSServiceResolve)(DNSServiceRef* ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                           const char* name, const char* type, const char* domain,
                                           DNSServiceResolveReply callback, void* context);
  int (*DNSServiceRefSockFD)(DNSServiceRef ref);
  DNSServiceErrorType (*DNSServiceProcessResult)(DNSServiceRef ref);
  void (*DNSServiceRefDeallocate)(DNSServiceRef ref);
  DNSServiceErrorType (*DNSServiceBrowse)(DNSServiceRef* ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                          const char* type, const char* domain, DNSServiceBrowseReply callback,
                                          void* context);
};

// The table in use: the system's unless a test installed one.
ResolverSystem resolverSystem();
// The system's own functions.
const ResolverSystem& systemResolverFunctions();
// Installs a table (copied); null restores the system's.
void setResolverSystemForTesting(const ResolverSystem* system);
