// Resolver for Bonjour service instance names: the service's host first, then that host.
#pragma once

#include "CNameResolver.h"

constexpr unsigned kBonjourResolveTimeoutMs = 2750;

class CBonjourResolver : public CNameResolver {
 public:
  explicit CBonjourResolver(unsigned timeoutMs = kBonjourResolveTimeoutMs) : m_timeoutMs(timeoutMs) {}

  int resolve(const char* name, uint32_t flags, ipaddr_list* addresses) override;
  std::string reverse(const char* address, uint32_t scope, bool ignored) override;
  // 0 only with a filled answer: reads answers until one without "more coming" arrives or the
  // time runs out; 32 when no usable answer came in time.
  int resolveService(const char* instance, const char* serviceType, const char* domain,
                     SERVICE_RESOLVE_RESULT* result) override;
  bool setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t scope) override;

 private:
  unsigned m_timeoutMs;
};
