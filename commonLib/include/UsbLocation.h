// The 32-bit location id of a USB device, shared by the USB search and the transport's USB side:
// bus number in the top 8 bits, then up to six hub port numbers of 4 bits each, first hop first.
// Ports above 15 or paths longer than six hops cannot be packed.
#pragma once

#include <cstdint>

namespace usb_location {

constexpr int kMaxDepth = 6;

// False when the bus or a port does not fit; *out is left untouched then.
inline bool Pack(uint8_t bus, const uint8_t* ports, int depth, uint32_t* out) {
  if (depth < 0 || depth > kMaxDepth || (depth > 0 && !ports)) return false;
  uint32_t id = static_cast<uint32_t>(bus) << 24;
  for (int i = 0; i < depth; ++i) {
    if (ports[i] == 0 || ports[i] > 15) return false;
    id |= static_cast<uint32_t>(ports[i]) << (20 - 4 * i);
  }
  *out = id;
  return true;
}

inline uint8_t Bus(uint32_t id) { return static_cast<uint8_t>(id >> 24); }

// Port numbers of the path (up to kMaxDepth); returns the depth.
inline int Ports(uint32_t id, uint8_t* ports) {
  int depth = 0;
  for (; depth < kMaxDepth; ++depth) {
    uint8_t port = static_cast<uint8_t>((id >> (20 - 4 * depth)) & 0xF);
    if (port == 0) break;
    ports[depth] = port;
  }
  return depth;
}

}  // namespace usb_location
