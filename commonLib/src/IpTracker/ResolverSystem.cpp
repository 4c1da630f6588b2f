/*
 * Keeps the system's function table and a replaceable copy behind a mutex. Readers get the table
 * by value, so a swap does not disturb a look-up that already holds its copy.
 */
#include "ResolverSystem.h"

#include <mutex>

namespace {

// The entries are positional and must follow the field order of the struct.
const ResolverSystem kSystem = {
    ::getaddrinfo, ::freeaddrinfo,       ::getnameinfo,           ::getifaddrs,           ::freeifaddrs,
    ::DNSServiceResolve, ::DNSServiceRefSockFD, ::DNSServiceProcessResult, ::DNSServiceRefDeallocate,
    ::DNSServiceBrowse,
};

std::mutex g_mutex;
ResolverSystem g_installed = kSystem;

}  // namespace

const ResolverSystem& systemResolverFunctions() { return kSystem; }

ResolverSystem resolverSystem() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return g_installed;
}

void setResolverSystemForTesting(const ResolverSystem* system) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_installed = system ? *system : kSystem;
}
