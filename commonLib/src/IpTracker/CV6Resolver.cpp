/*
 * Turns numeric IPv6 text into a socket address with port 0 and the caller's scope. The length is
 * written only on success, whereas the address is cleared before the text is parsed.
 */
#include "CV6Resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "comlog.h"

bool CV6Resolver::setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t scope) {
  if (!address || !length || !text) return false;
  *address = {};
  auto* in6 = reinterpret_cast<sockaddr_in6*>(address);
  in6->sin6_family = AF_INET6;
  in6->sin6_port = 0;
  in6->sin6_scope_id = scope;
  if (inet_pton(AF_INET6, text, &in6->sin6_addr) != 1) {
    COMLOG('e', 0, "inet_pton failed.");
    return false;
  }
  *length = sizeof(sockaddr_in6);
  return true;
}
