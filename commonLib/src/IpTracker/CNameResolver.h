// Forward and reverse look-up of host names and numeric addresses; the Bonjour resolver adds the
// service look-up. Resolvers hold no state; any thread may use its own.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "IpTracker.h"

class CNameResolver {
 public:
  CNameResolver() = default;
  virtual ~CNameResolver() = default;
  CNameResolver(const CNameResolver&) = delete;
  CNameResolver& operator=(const CNameResolver&) = delete;

  // 0, or a library result code; the list is cleared first.
  virtual int resolve(const char* name, uint32_t flags, ipaddr_list* addresses);
  // Host name of a numeric address; empty on failure.
  virtual std::string reverse(const char* address, uint32_t scope, bool ignored);
  virtual int resolveService(const char* instance, const char* serviceType, const char* domain,
                             SERVICE_RESOLVE_RESULT* result);
  // The TXT record of the instance's "_printer._tcp" service.
  virtual int resolveServiceTxtRecord(const char* instance, const char* domain, txt_map* map);
  virtual bool setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t scope) = 0;
  // Bit 0x01 / 0x02 when an interface that is up and not a loopback has an IPv4 / IPv6 address.
  virtual uint32_t getEnabledFamily();
};
