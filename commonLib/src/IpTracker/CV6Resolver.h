// Resolver for IPv6 addresses.
#pragma once

#include "CNameResolver.h"

// Takes numeric text only: a host name fails, as nothing is looked up.
class CV6Resolver : public CNameResolver {
 public:
  bool setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t scope) override;
};
