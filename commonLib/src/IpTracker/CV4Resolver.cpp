/*
 * Turns dotted IPv4 text into a socket address with port 0; the address is cleared first, but the
 * length is written only after inet_pton accepts the text.
 */
#include "CV4Resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "comlog.h"

bool CV4Resolver::setupSockaddr(sockaddr_storage* address, socklen_t* length, const char* text, uint32_t) {
  if (!address || !length || !text) return false;
  *address = {};
  auto* in = reinterpret_cast<sockaddr_in*>(address);
  in->sin_family = AF_INET;
  in->sin_port = 0;
  if (inet_pton(AF_INET, text, &in->sin_addr) != 1) {
    COMLOG('e', 0, "inet_pton failed.");
    return false;
  }
  *length = sizeof(sockaddr_in);
  return true;
}
