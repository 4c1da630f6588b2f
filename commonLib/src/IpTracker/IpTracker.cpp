/*
 * Sorts a name by its form, picks the resolver for that form, and takes Bonjour names and TXT
 * records apart. generateResolver depends on the numbers classifyAddress returns, so the two must
 * change together. The parsing helpers keep no state and write through the caller's pointers.
 */
#include "IpTracker.h"

#include <cstring>
#include <new>
#include <regex>

#include "CBonjourResolver.h"
#include "CV4Resolver.h"
#include "CV6Resolver.h"
#include "comlog.h"

int classifyAddress(const char* text) {
  static const std::regex v4(R"(^(\d{1,3}\.){3}\d{1,3}$)");
  int kind = 2;
  if (text && std::regex_match(text, v4)) {
    kind = 0;
  } else if (text && !std::strchr(text, '.')) {
    kind = 1;
  }
  COMLOG('d', static_cast<unsigned>(kind), "classifyAddress() returned.");
  return kind;
}

CNameResolver* generateResolver(const char* text) {
  if (!text) return nullptr;
  switch (classifyAddress(text)) {
    case 0:
      return new (std::nothrow) CV4Resolver;
    case 1:
      return new (std::nothrow) CV6Resolver;
    default:
      return new (std::nothrow) CBonjourResolver;
  }
}

bool splitBonjourName(const std::string& name, std::string* instance, std::string* serviceType, std::string* domain) {
  // The domain is a single label: "My.Printer._ipp._tcp.local." splits into "My.Printer",
  // "_ipp._tcp." and "local.", but a domain of "example.com." does not match.
  static const std::regex form(R"(^(.+)\.(_[^\.]+\._[^\.]+\.)([^\.]+\.)$)");
  std::smatch parts;
  if (!std::regex_match(name, parts, form)) return false;
  if (instance) *instance = parts[1];
  if (serviceType) *serviceType = parts[2];
  if (domain) *domain = parts[3];
  return true;
}

bool parseTxtRecord(const std::vector<uint8_t>& bytes, txt_map* map) {
  if (!map) {
    COMLOG('e', 0, "pKvMap is NULL");
    return false;
  }
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = bytes[at++];
    // Comparing with the bytes left avoids overflow, since `at` is at most the size here. Pairs
    // stored before a failure stay in the map.
    if (length > bytes.size() - at) {
      COMLOG('e', 0, "TXT record string runs past the record.");
      return false;
    }
    std::string entry(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    size_t separator = entry.find('=');
    // An empty string (length byte 0) also lands here and is skipped.
    if (separator == std::string::npos) {
      COMLOG('e', 0, "not found SEPARATE_KEY_VALUE. kv[%s]", entry.c_str());
      continue;
    }
    std::string key, value;
    if (!ConvertKeyAndValue(entry.substr(0, separator), entry.substr(separator + 1), &key, &value)) return false;
    (*map)[key] = value;
  }
  return true;
}

bool ConvertKeyAndValue(const std::string& key, const std::string& value, std::string* outKey, std::string* outValue) {
  if (!outKey || !outValue) {
    COMLOG('e', 0, "invalid parameter.");
    return false;
  }
  *outKey = key;
  *outValue = value;
  return true;
}
