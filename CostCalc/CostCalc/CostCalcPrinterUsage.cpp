// CCostCalcPrinter: the gateway to the usage-information plug-in (usage counters, the web manual,
// the supported languages) and the application version.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "CCommonUtility.h"
#include "CostCalcPrinter.h"

namespace {

// The web-manual redirect service; its host is the "Host" line of WebManual.cfg in the core's
// resources, or this one.
constexpr const char* kDefaultManualHost = "manual.quorix.example";

// Reads the file anew on each call, so an edited host counts from the next help request. The first
// "Host=" line with text behind it wins: "Host=abc" gives "abc", while a bare "Host=" is passed
// over. Without the file the loop does not run and the default is used.
std::string ManualHost() {
  std::ifstream in(GetPluginResourcesPath() + "/WebManual.cfg");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Host=", 0) == 0 && line.size() > 5) return line.substr(5);
  }
  return kDefaultManualHost;
}

// Nothing checks the cast, so Fn must match the real signature of the export. A missing export
// stays null and can be tested by the caller.
template <typename Fn>
Fn As(void* function) {
  return reinterpret_cast<Fn>(function);
}

// Fills one map with a calloc block of `count` entries; a block that cannot be had leaves the
// entries null (the count stays).
template <typename Value>
void FillMap(tagCCMap_t* map, const std::vector<tagSUPPORTED_LANGUAGE_t>& records, Value value) {
  // A null map is how a caller leaves out a list that it does not want.
  if (!map) return;
  map->count = static_cast<int32_t>(records.size());
  map->entries = static_cast<tagCCMapPair_t*>(std::calloc(records.size(), sizeof(tagCCMapPair_t)));
  if (!map->entries) return;
  for (size_t i = 0; i < records.size(); ++i) {
    // The key is the language number in decimal, 1033 as "1033", which is the form that
    // SetLanguageMap parses back.
    snprintf(map->entries[i].key, sizeof map->entries[i].key, "%u", static_cast<unsigned>(records[i].langId));
    strcpy_s(map->entries[i].value, sizeof map->entries[i].value, value(records[i]).c_str());
  }
}

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

// Loads the plug-in on first use and keeps the handle. After a failed load the slot is still null,
// so the next call tries again.
bool CCostCalcPrinter::LoadUsagePlugIn() {
  if (!m_plugIns[kUsage]) m_plugIns[kUsage] = LoadLibrary(CCommonUtility::GetLibPath(PATH_KIND_ADMUTIL).c_str());
  return m_plugIns[kUsage] != nullptr;
}

// Looks an export up once and caches it under its name. The reference writes straight into the
// cache slot; a failed lookup leaves null there and is repeated next time. It does not load the
// plug-in itself.
void* CCostCalcPrinter::UsageFunction(const char* name) {
  if (!m_plugIns[kUsage]) return nullptr;
  void*& function = m_usageFunctions[name];
  if (!function) function = GetProcAddress(m_plugIns[kUsage], name);
  return function;
}

long CCostCalcPrinter::AdmUtil_Initialize(void** handle, const char* appName, const char* version,
                                          const char** counterNames, unsigned counterCount, const char** stringNames,
                                          unsigned stringCount) {
  // The plug-in has to be loaded before the lookup, hence the order in this condition. A missing
  // plug-in and a missing export both end as -1; otherwise the plug-in's own result is returned.
  auto fn = LoadUsagePlugIn() ? As<ALM_INITIALIZE_FN>(UsageFunction("ALM_Initialize")) : nullptr;
  if (!fn) return -1;
  return fn(handle, appName, version, counterNames, static_cast<int>(counterCount), stringNames,
            static_cast<int>(stringCount));
}

long CCostCalcPrinter::AdmUtil_Terminate(void** handle) {
  auto fn = LoadUsagePlugIn() ? As<ALM_TERMINATE_FN>(UsageFunction("ALM_Terminate")) : nullptr;
  return fn ? fn(handle) : -1;
}

long CCostCalcPrinter::AdmUtil_CountUp(void* handle, const char* name) {
  auto fn = LoadUsagePlugIn() ? As<ALM_COUNTUP_FN>(UsageFunction("ALM_CountUp")) : nullptr;
  return fn ? fn(handle, name) : -1;
}

long CCostCalcPrinter::AdmUtil_SetString(void* handle, const char* name, const char* value) {
  auto fn = LoadUsagePlugIn() ? As<ALM_SETSTRING_FN>(UsageFunction("ALM_SetString")) : nullptr;
  return fn ? fn(handle, name, value) : -1;
}

long CCostCalcPrinter::AdmUtil_SetCount(void* handle, const char* name, unsigned value) {
  auto fn = LoadUsagePlugIn() ? As<ALM_SETCOUNT_FN>(UsageFunction("ALM_SetCount")) : nullptr;
  return fn ? fn(handle, name, value) : -1;
}

long CCostCalcPrinter::AdmUtil_SetCountEx(void* handle, const char* name, unsigned value, unsigned maximum,
                                          unsigned unused) {
  // Unlike its neighbours this does not load the plug-in: until another call has done so, the
  // answer is -1.
  auto fn = As<ALM_SETCOUNTEX_FN>(UsageFunction("ALM_SetCountEx"));
  return fn ? fn(handle, name, value, maximum, unused) : -1;
}

int CCostCalcPrinter::AdmUtil_GetSupportedLanguages(tagCCMap_t* codes, tagCCMap_t* names,
                                                    tagCCMap_t* localizations) {
  // The localizations alone are not enough: with neither codes nor names the call is refused.
  if (!codes && !names) return -2;
  auto fn = LoadUsagePlugIn() ? As<GETSUPPORTEDLANGUAGES_FN>(UsageFunction("GetSupportedLanguages")) : nullptr;
  if (!fn) return -1;
  int count = localizationsCount();
  if (count <= 0) return -2;
  std::vector<tagSUPPORTED_LANGUAGE_t> records(static_cast<size_t>(count));
  if (fn(records.data(), &count) != 0) return -2;
  // The plug-in may change the count. The smaller number is used, so with room for 20 records an
  // answer of 18 shortens the list and 25 leaves it at 20.
  records.resize(static_cast<size_t>(std::min<int>(count, static_cast<int>(records.size()))));
  // The maps are built from the same records in the same order, so entry i has the same key in
  // each.
  FillMap(codes, records, [](const tagSUPPORTED_LANGUAGE_t& r) { return Text(r.shortSymbol); });
  FillMap(names, records, [](const tagSUPPORTED_LANGUAGE_t& r) { return Text(r.name); });
  FillMap(localizations, records, [](const tagSUPPORTED_LANGUAGE_t& r) { return Text(r.localization); });
  return 0;
}

void CCostCalcPrinter::SetLanguageMap(const tagCCMap_t& codes) {
  m_languageMap.clear();
  for (int32_t i = 0; codes.entries && i < codes.count; ++i) {
    const std::string key = Text(codes.entries[i].key);
    char* end = nullptr;
    unsigned long id = std::strtoul(key.c_str(), &end, 10);
    // A key must be a whole decimal number of 16 bits: an empty key, "12x" and "70000" are
    // skipped, and the other entries are still taken.
    if (key.empty() || *end != '\0' || id > 0xFFFF) continue;
    m_languageMap.emplace(static_cast<uint16_t>(id), Text(codes.entries[i].value));
  }
}

int CCostCalcPrinter::ShowHelp(uint16_t languageId, void* context) {
  auto fn = LoadUsagePlugIn() ? As<STARTWEBMANUAL_FN>(UsageFunction("StartWebManual")) : nullptr;
  if (!fn) return -1;
  char version[256];
  // With no version registered this is just "SFV=", and the manual is still opened.
  sprintf_s(version, sizeof version, "SFV=%s", GetVersionData().c_str());
  const std::string base = "http://" + ManualHost() + "/manual.cgi?";
  // The %2F is a percent-encoded slash. It is plain data here and must not be passed through a
  // printf format.
  return fn(context, base.c_str(), "&", "FNC=MNL", nullptr, version, languageId, "CTV=1.2", "CTN=MNL%2FTop.html");
}

std::string CCostCalcPrinter::GetVersionData() {
  std::string version;
  // Cleared on failure, so callers get an empty text and not a partly read value.
  if (!CCommonUtility::GetRegistryValue(kRegistryKey, "Appver", &version)) version.clear();
  return version;
}
