// Resolver for dotted IPv4 addresses.
#pragma once

#include "CNameResolver.h"

class CV4Resolver : public CNameResolver {
 public:
  bool setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t scope) override;
};
