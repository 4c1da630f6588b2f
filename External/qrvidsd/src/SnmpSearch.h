// One search over SNMP: a GET of device id, serial number and model to every address at once,
// answers reported as they come (each answering address once), until all answered (unicast), the
// time-out or a cancel.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QrvidsdInterface.h"

// The objects asked for: the printer port monitor's IEEE 1284 device id, the host resources'
// device description (model) and the printer's serial number.
extern const char* const kDeviceIdOid;
extern const char* const kModelOid;
extern const char* const kSerialOid;

struct SnmpSearchRequest {
  std::vector<std::string> addresses;  // numeric; IPv6 may carry "%zone"
  uint16_t port = 161;
  std::string community = "public";
  uint32_t timeoutMs = 10000;
  // Broadcast and multicast addresses: listen until the time-out, every answering address reported
  // once. Unicast: until every address has answered.
  bool broadcast = false;
  int wakeFd = -1;                         // readable: stop early
  const std::atomic<bool>* cancel = nullptr;
};

// Calls `found` once per answering address; returns how many answered.
int RunSnmpSearch(const SnmpSearchRequest& request, const std::function<void(const tagSearchPrinterInfo&)>& found);

// A v2c session to `address` (numeric, IPv6 may carry "%zone") for one search, or null.
void* OpenSnmpSession(const std::string& address, uint16_t port, const std::string& community, uint32_t timeoutMs);
void CloseSnmpSession(void* session);
// One datagram a peer sent to `session`: true when it is the answer to request `requestId`; its
// device id, model and serial number are then copied into `info` (cut to their fields).
bool ParseSnmpAnswer(void* session, const uint8_t* data, size_t size, long requestId, tagSearchPrinterInfo* info);

// The subnets' IPv4 broadcast addresses of the interfaces that are up, and ff02::1 on each
// interface with IPv6.
std::vector<std::string> BroadcastAddresses(bool v6);
