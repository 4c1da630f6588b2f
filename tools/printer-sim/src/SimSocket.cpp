/*
 * Opens a socket of the given type and binds it to a numeric IPv4 or IPv6 address. The caller owns
 * the returned descriptor, or gets -1 with *error filled.
 */
#include "SimSocket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenLoopbackSocket(const std::string& address, int type, uint16_t* port, std::string* error) {
  bool v6 = address.find(':') != std::string::npos;
  int fd = socket(v6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
  int yes = 1;
  // Lets a restarted simulator bind while old connections on the port are still in TIME_WAIT.
  if (fd >= 0 && type == SOCK_STREAM) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(*port);
    // In "fe80::1%eth0" the part after the percent sign names the interface. It is cut off because
    // inet_pton doesn't accept it.
    const size_t zone = address.find('%');
    if (zone != std::string::npos) a->sin6_scope_id = if_nametoindex(address.c_str() + zone + 1);
    inet_pton(AF_INET6, address.substr(0, zone).c_str(), &a->sin6_addr);
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_port = htons(*port);
    inet_pton(AF_INET, address.c_str(), &a->sin_addr);
    length = sizeof *a;
  }
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    *error = "cannot bind " + address + ":" + std::to_string(*port) + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  // The system chose the port, so it is read back for the caller.
  if (*port == 0) {
    getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    *port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  }
  return fd;
}
