// Stands in for the device and job-log plug-ins: it answers with fixed device facts and a verdict
// the test sets, and keeps the connection settings of the last call for the test to read.
#include <cstdlib>
#include <cstring>

#include "PDDevice.h"
#include "PluginExport.h"
#include "RizaConfig.h"

namespace {
// Fills in for several plug-in functions that share one set of answers. Most calls pass their
// connection settings to Keep, which StandInLast hands to the test, and StandInAnswer sets the
// result and verdict that later calls return. Lists are allocated on the heap and given back
// through the matching release function, and they are filled even when the result set is a
// failure.
_tagRizaConfig g_last{};
int g_cancelAnswer = -1;  // what the cancel query of the last call answered; -1 none given
int g_result = 0;
uint32_t g_verdict = 0;
// en0 is neither first nor unique, so taking the first entry and looking for en0 give different
// addresses.
const char* g_macKeys[] = {"en1", "en0", "en0"};
const char* g_macs[] = {"AA:00:00:00:00:01", "AA:00:00:00:00:00", "AA:00:00:00:00:02"};
const char* g_services[] = {"joblog", "media"};
char g_deviceId[1024] = "MFG:Q;CMD:ZEPH;";
uint32_t g_deviceIdSize = 0;

// The reserved bytes carry a cancel function at offset 0 and its context at offset 8. memcpy reads
// them without relying on the alignment of the byte array. The function is called here, while the
// plug-in call is still running.
void Keep(const _tagRizaConfig* config) {
  g_last = *config;
  int (*query)(void*) = nullptr;
  void* context = nullptr;
  std::memcpy(&query, config->reserved, sizeof query);
  std::memcpy(&context, config->reserved + 8, sizeof context);
  g_cancelAnswer = query ? query(context) : -1;
}
}  // namespace

ZARVET_EXPORT void StandInLast(_tagRizaConfig* config, int* cancelAnswer) {
  *config = g_last;
  *cancelAnswer = g_cancelAnswer;
}
ZARVET_EXPORT void StandInAnswer(int result, uint32_t verdict) {
  g_result = result;
  g_verdict = verdict;
}

// Null text keeps the present id and only reads the size.
ZARVET_EXPORT void StandInDeviceId(const char* text, uint32_t* lastSize) {
  if (text) std::strncpy(g_deviceId, text, sizeof g_deviceId - 1);
  if (lastSize) *lastSize = g_deviceIdSize;
}

ZARVET_EXPORT uint32_t PDGetDeviceId(_tagRizaConfig* config, char* buffer, uint32_t size, uint32_t) {
  Keep(config);
  g_deviceIdSize = size;
  std::strncpy(buffer, g_deviceId, size);
  return static_cast<uint32_t>(g_result);
}
ZARVET_EXPORT uint32_t PDGetMacAddress(_tagRizaConfig* config, _tagPDMacAddressInfo** list, uint32_t* count) {
  Keep(config);
  auto* entries = static_cast<_tagPDMacAddressInfo*>(std::calloc(3, sizeof(_tagPDMacAddressInfo)));
  for (int i = 0; i < 3; ++i) entries[i] = {strdup(g_macKeys[i]), strdup(g_macs[i])};
  *list = entries;
  *count = 3;
  return static_cast<uint32_t>(g_result);
}
ZARVET_EXPORT void PDReleaseMacAddress(_tagPDMacAddressInfo* list, uint32_t count) {
  for (uint32_t i = 0; list && i < count; ++i) {
    std::free(list[i].key);
    std::free(list[i].macAddress);
  }
  std::free(list);
}
ZARVET_EXPORT uint32_t PDQuerySupportService(_tagRizaConfig* config, _tagPDSupportService* services) {
  Keep(config);
  services->names = static_cast<char**>(std::calloc(2, sizeof(char*)));
  for (int i = 0; i < 2; ++i) services->names[i] = strdup(g_services[i]);
  services->count = 2;
  return static_cast<uint32_t>(g_result);
}
// Clearing the struct makes a second release harmless: no names, nothing to free.
ZARVET_EXPORT void PDReleaseSupportService(_tagPDSupportService* services) {
  for (uint32_t i = 0; services->names && i < services->count; ++i) std::free(services->names[i]);
  std::free(services->names);
  *services = {};
}
ZARVET_EXPORT int rizaJoblogTestAuthentication(const _tagRizaConfig* config, const char*, uint32_t* verdict) {
  Keep(config);
  *verdict = g_verdict;
  return g_result;
}
// Does not record its settings, so StandInLast still shows the call before.
ZARVET_EXPORT int rizaJoblogGetDefaultFieldDisclosure(const _tagRizaConfig*, uint32_t* mode) {
  *mode = 1;
  return g_result;
}
