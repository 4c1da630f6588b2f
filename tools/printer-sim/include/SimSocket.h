// A socket bound to a loopback address of the simulator.
#pragma once

#include <cstdint>
#include <string>

// SOCK_STREAM or SOCK_DGRAM on `address` (IPv4 or IPv6 text, IPv6 with an optional "%interface")
// at *port; a *port of 0 takes a free one and is set to it. The descriptor, or -1 with a message.
int OpenLoopbackSocket(const std::string& address, int type, uint16_t* port, std::string* error);
