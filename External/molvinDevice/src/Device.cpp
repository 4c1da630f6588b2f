// The device plug-in "molvinDevice": asks the printer through the transport (service "device",
// GetConfiguration of one item) for its identifier, MAC addresses, UTC offset and services.
// Every call builds its own sequence and connection, so it may run on any thread.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CResponseFilter.h"
#include "CSimpleRequest.h"
#include "CSimpleSeq.h"
#include "PDDevice.h"
#include "PluginExport.h"
#include "comlog.h"
#include "pipico.h"

namespace {

// Asks for one configuration item; the answer stays linked to the filter.
uint32_t Query(const _tagRizaConfig* config, const char* item, CResponseFilter* filter) {
  if (!config) return pipico::RIZA_INVALID_ARGUMENT;
  // Only the masked part of portType decides. Any type but 1, 2, 3 or 6 ends here, before a
  // sequence or a request is built.
  uint32_t type = config->connectInfo.portType & RIZA_PORT_TYPE_MASK;
  if (type != 1 && type != 2 && type != 3 && type != 6) {
    COMLOG('e', pipico::RIZA_FAILURE, "device query on port type %u is not supported.", type);
    return pipico::RIZA_FAILURE;
  }
  CSimpleSeq sequence(false);
  CSimpleRequest request("device", ZEPHOP_GETCONFIGURATION, "", ZEPHSEQ_START);
  if (!request.addParam("zeph:config_item", item)) return pipico::RIZA_NO_MEMORY;
  // The code goes back unchanged, so callers can return it as their own; 0 means success. The
  // sequence and the request end with this function, so the caller reads the answer through its
  // own filter.
  uint32_t code = sequence.startAll(&request, config, filter);
  if (code != 0) COMLOG('e', code, "device query %s failed.", item);
  return code;
}

// "00-1b-a9-0a-0b-0c", "001ba90a0b0c" or "00:1B:A9:0A:0B:0C" all give the last form; empty when
// the text is not six hex pairs.
std::string CanonicalMac(const char* text) {
  std::string digits;
  // A null text is read as an empty one and so ends as "" at the length test.
  for (const char* p = text ? text : ""; *p; ++p) {
    // isxdigit and toupper are undefined for negative values, which a plain char may hold.
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isxdigit(c)) digits += static_cast<char>(std::toupper(c));
    else if (c != ':' && c != '-' && c != '.') return "";
  }
  // Only the number of digits counts, not where the separators stand: "001b.a90a.0b0c" also gives
  // "00:1B:A9:0A:0B:0C", while eleven digits give "".
  if (digits.size() != 12) return "";
  std::string mac;
  for (size_t i = 0; i < 12; i += 2) {
    if (i) mac += ':';
    mac += digits.substr(i, 2);
  }
  return mac;
}

// Takes the first child of that name. Null means no such child or one without text, so callers
// must test for it. The pointer belongs to the element tree and is no copy.
const char* ChildText(const _tagXmlElemKeyValue& element, const char* name) {
  for (uint32_t i = 0; element.children && i < element.childCount; ++i)
    if (element.children[i].name && std::strcmp(element.children[i].name, name) == 0) return element.children[i].text;
  return nullptr;
}

}  // namespace

ZARVET_EXPORT uint32_t PDGetDeviceId(_tagRizaConfig* config, char* buffer, uint32_t size, uint32_t /*flags*/) {
  if (!config || !buffer || size == 0) return pipico::RIZA_INVALID_ARGUMENT;
  // Emptied before the query, so that each later failure leaves a valid empty string.
  buffer[0] = '\0';
  CResponseFilter filter;
  uint32_t code = Query(config, "deviceid", &filter);
  if (code != 0) return code;
  const char* id = filter.getValueOf("zeph:deviceid");
  // An absent element and an empty one are told apart by their codes.
  if (!id) return pipico::RIZA_NOT_FOUND;
  if (!*id) return pipico::RIZA_EMPTY_VALUE;
  size_t length = std::strlen(id);
  // The size must include the terminator: an identifier of 10 characters needs 11 bytes. A short
  // buffer is refused, never filled with a cut identifier.
  if (length >= size) return pipico::RIZA_INVALID_ARGUMENT;
  std::memcpy(buffer, id, length + 1);
  return 0;
}

ZARVET_EXPORT uint32_t PDGetTimeZone(_tagRizaConfig* config, int32_t* offset) {
  if (!config || !offset) return pipico::RIZA_INVALID_ARGUMENT;
  CResponseFilter filter;
  uint32_t code = Query(config, "utcoffset", &filter);
  if (code != 0) return code;
  const char* text = filter.getValueOf("zeph:utc_offset");
  char* end = nullptr;
  long value = text ? std::strtol(text, &end, 10) : 0;
  // The whole text must be a number: "3600" gives 3600, but "3600s" stops at the "s" and is
  // refused. The null test must come first, since end is then still null. A number too big for
  // long comes back from strtol as its limit and fails the range test, which also keeps the cast
  // below lossless.
  if (!text || end == text || *end != '\0' || value < -86400 || value > 86400) {
    COMLOG('i', pipico::RIZA_NOT_FOUND, "printer answered no UTC offset.");
    return pipico::RIZA_NOT_FOUND;
  }
  *offset = static_cast<int32_t>(value);
  return 0;
}

ZARVET_EXPORT uint32_t PDGetMacAddress(_tagRizaConfig* config, _tagPDMacAddressInfo** list, uint32_t* count) {
  if (!config || !list || !count) return pipico::RIZA_INVALID_ARGUMENT;
  *list = nullptr;
  *count = 0;
  CResponseFilter filter;
  uint32_t code = Query(config, "mac", &filter);
  if (code != 0) return code;
  const _tagXmlElemKeyValue* macs = nullptr;
  if (filter.findFirstNode(&macs, "zeph:mac_address_list") != FILTER_FOUND || !macs) return pipico::RIZA_NOT_FOUND;
  // Gathered first, so that the array is allocated for the usable entries alone.
  std::vector<std::pair<std::string, std::string>> found;
  for (uint32_t i = 0; macs->children && i < macs->childCount; ++i) {
    const char* key = ChildText(macs->children[i], "zeph:interface");
    std::string mac = CanonicalMac(ChildText(macs->children[i], "zeph:mac_address"));
    // An entry without an interface name or with an unusable address is skipped and the rest kept:
    // three entries with one bad address give a count of 2.
    if (key && *key && !mac.empty()) found.emplace_back(key, mac);
  }
  if (found.empty()) return pipico::RIZA_NOT_FOUND;
  auto* out = static_cast<_tagPDMacAddressInfo*>(std::calloc(found.size(), sizeof(_tagPDMacAddressInfo)));
  if (!out) return pipico::RIZA_NO_MEMORY;
  for (size_t i = 0; i < found.size(); ++i) {
    // Each string is an allocation of its own, which PDReleaseMacAddress frees one by one; the
    // result does not depend on the filter, which ends with this call.
    out[i].key = strdup(found[i].first.c_str());
    out[i].macAddress = strdup(found[i].second.c_str());
  }
  *list = out;
  *count = static_cast<uint32_t>(found.size());
  return 0;
}

// The count must be the one PDGetMacAddress gave, since the array does not carry its own length. A
// null list is accepted, as a failed query leaves it.
ZARVET_EXPORT void PDReleaseMacAddress(_tagPDMacAddressInfo* list, uint32_t count) {
  if (!list) return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(list[i].key);
    std::free(list[i].macAddress);
  }
  std::free(list);
}

ZARVET_EXPORT uint32_t PDQuerySupportService(_tagRizaConfig* config, _tagPDSupportService* services) {
  if (!config || !services) return pipico::RIZA_INVALID_ARGUMENT;
  *services = {};
  CResponseFilter filter;
  uint32_t code = Query(config, "services", &filter);
  if (code != 0) return code;
  const _tagXmlElemKeyValue* list = nullptr;
  if (filter.findFirstNode(&list, "zeph:service_list") != FILTER_FOUND || !list) return pipico::RIZA_NOT_FOUND;
  std::vector<const char*> names;
  for (uint32_t i = 0; list->children && i < list->childCount; ++i) {
    const char* text = list->children[i].text;  // packed record: read the pointer by value
    if (text && *text) names.push_back(text);
  }
  // A list without any named service is a success with null names and a count of 0, unlike
  // PDGetMacAddress, which answers RIZA_NOT_FOUND when nothing usable is left.
  if (names.empty()) return 0;
  services->names = static_cast<char**>(std::calloc(names.size(), sizeof(char*)));
  if (!services->names) return pipico::RIZA_NO_MEMORY;
  for (size_t i = 0; i < names.size(); ++i) services->names[i] = strdup(names[i]);
  // Set only once the names are in place, so a failed allocation above leaves a count of 0.
  services->count = static_cast<uint32_t>(names.size());
  return 0;
}

// Frees what the record holds, not the record itself. Resetting it afterwards makes a second call
// harmless.
ZARVET_EXPORT void PDReleaseSupportService(_tagPDSupportService* services) {
  if (!services) return;
  for (uint32_t i = 0; services->names && i < services->count; ++i) std::free(services->names[i]);
  std::free(services->names);
  *services = {};
}
