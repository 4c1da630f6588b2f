// Name resolution records and helpers: resolved addresses, Bonjour service answers, the choice
// of resolver by the form of a name, Bonjour name splitting and TXT records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CNameResolver;

enum : uint32_t { IPADDR_FAMILY_V4 = 2, IPADDR_FAMILY_V6 = 23 };

struct ipaddr_t {
  uint32_t family = 0;  // 2 IPv4, 23 IPv6
  std::string address;  // numeric form
  uint32_t scope = 0;   // IPv6 scope index, 0 for IPv4
  uint16_t port = 0;
};
using ipaddr_list = std::vector<ipaddr_t>;

struct SERVICE_RESOLVE_RESULT {
  int32_t errorCode = -1;  // 0 success
  std::string hostTarget;
  uint32_t interfaceIndex = 0;
  uint16_t port = 0;  // host byte order
  std::vector<uint8_t> txtRecord;
};

using txt_map = std::map<std::string, std::string>;

// Resolve flags.
enum : uint32_t {
  RESOLVE_V4 = 0x01,
  RESOLVE_V6 = 0x02,
  RESOLVE_KEEP_ONE = 0x04,
  RESOLVE_ANY_CONFIGURED = 0x10,  // do not restrict the look-up to families configured here
  RESOLVE_ANY_INTERFACE = 0x20,   // do not check which families the interfaces have
};

// 0 IPv4 address, 1 IPv6 address (no '.'), 2 Bonjour name.
int classifyAddress(const char* text);
// The resolver for the form of the text (the caller deletes it); null for null or no memory.
CNameResolver* generateResolver(const char* text);
// "instance._type._proto.domain." into its parts; the type and domain keep their trailing '.'.
bool splitBonjourName(const std::string& name, std::string* instance, std::string* serviceType, std::string* domain);
// Length-prefixed "key=value" strings; a later key replaces an earlier one. False for a null map
// or a string running past the record.
bool parseTxtRecord(const std::vector<uint8_t>& bytes, txt_map* map);
bool ConvertKeyAndValue(const std::string& key, const std::string& value, std::string* outKey, std::string* outValue);
