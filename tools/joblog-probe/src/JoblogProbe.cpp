#include "JoblogProbe.h"

#include <cstring>
#include <memory>

#include "MacUtility.h"
#include "PDDevice.h"
#include "rizaJoblog.h"

namespace {

// Owns one loaded module and unloads it at scope end. Copying is deleted because two owners would
// free the same module twice.
struct Plugin {
  explicit Plugin(const std::string& path) : module(LoadLibrary(path.c_str())) {}
  ~Plugin() {
    if (module) FreeLibrary(module);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  template <typename Fn>
  Fn Bind(const char* name) const {
    // Null both for a plug-in that did not load and for a function it lacks, so callers need a
    // single check.
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
  }
  HMODULE module;
};

}  // namespace

JoblogProbeResult RunJoblogProbe(const std::string& pluginsDir, const _tagRizaConfig& settings, const char* password) {
  JoblogProbeResult result;
  // Returns a copy of the result as filled so far: code 17 from rizaJoblogGetRangeCaps still
  // arrives with mac and utcOffset set.
  auto fail = [&result](const char* step, int code) {
    result.failedStep = step;
    result.code = code;
    return result;
  };
  // Both plug-ins are declared before the guards further down. Locals are destroyed in reverse
  // order, so the guards' free functions run while their module is still loaded.
  Plugin device(pluginsDir + "/" + kDevicePluginName);
  Plugin joblog(pluginsDir + "/" + kJoblogPluginName);
  auto getMac = device.Bind<PD_GETMACADDRESS>("PDGetMacAddress");
  auto releaseMac = device.Bind<PD_RELEASEMACADDRESS>("PDReleaseMacAddress");
  auto timeZone = device.Bind<PD_GETTIMEZONE>("PDGetTimeZone");
  auto getRangeCaps = joblog.Bind<RIZAJOBLOG_GETRANGECAPS>("rizaJoblogGetRangeCaps");
  auto getRange = joblog.Bind<RIZAJOBLOG_GETRANGE>("rizaJoblogGetRange");
  auto getFieldSet = joblog.Bind<RIZAJOBLOG_GETFIELDSET>("rizaJoblogGetFieldSet");
  auto freeFieldSet = joblog.Bind<RIZAJOBLOG_FREEFIELDSET>("rizaJoblogFreeFieldSet");
  auto getRecords = joblog.Bind<RIZAJOBLOG_GETRECORDS>("rizaJoblogGetRecords");
  auto freeRecord = joblog.Bind<RIZAJOBLOG_FREERECORD>("rizaJoblogFreeRecord");
  auto freeHint = joblog.Bind<RIZAJOBLOG_FREEHINT>("rizaJoblogFreeHint");
  auto unobfuscate = joblog.Bind<RIZAJOBLOG_UNOBFUSCATE>("rizaJoblogUnobfuscate");
  auto modify = joblog.Bind<RIZAJOBLOG_MODIFYRAWRECORD>("rizaJoblogModifyRawRecord");
  // Every function is checked before the printer is contacted, so no fetch stops halfway for want
  // of one.
  if (!getMac || !releaseMac || !timeZone) return fail("load molvinDevice", 1);
  if (!getRangeCaps || !getRange || !getFieldSet || !freeFieldSet || !getRecords || !freeRecord || !freeHint ||
      !unobfuscate || !modify)
    return fail("load molvinJoblog", 1);

  _tagRizaConfig config = settings;
  _tagPDMacAddressInfo* macs = nullptr;
  uint32_t macCount = 0;
  uint32_t code = getMac(&config, &macs, &macCount);
  // The interface whose key sorts first names the printer, as the core registers it.
  for (uint32_t i = 0; code == 0 && i < macCount; ++i)
    if (i == 0 || std::strcmp(macs[i].key, macs[0].key) < 0) result.mac = macs[i].macAddress;
  // Comes before the check of code so that both outcomes pass here; result.mac already holds its
  // own copy of the text.
  releaseMac(macs, macCount);
  // A successful call that yields no address is reported as 10, "value not found in the response".
  if (code != 0 || result.mac.empty()) return fail("PDGetMacAddress", static_cast<int>(code ? code : 10));
  code = timeZone(&config, &result.utcOffset);
  // A printer that reports no time zone is not a failure; its times are taken as UTC.
  if (code == 10) result.utcOffset = 0;
  else if (code != 0) return fail("PDGetTimeZone", static_cast<int>(code));

  // The bounds of the record numbers, needed below only to count a range that wraps.
  uint32_t lowest = 0, highest = 0;
  if (int c = getRangeCaps(&config, password, &lowest, &highest); c != 0) return fail("rizaJoblogGetRangeCaps", c);
  int c = getRange(&config, password, &result.first, &result.last);
  // An empty log counts as success: failedStep stays empty and the lists hold nothing.
  if (c == 11) return result;  // the printer holds no record
  if (c != 0) return fail("rizaJoblogGetRange", c);

  tagJoblogField_t* fields = nullptr;
  uint64_t fieldCount = 0;
  if ((c = getFieldSet(&config, password, &fields, &fieldCount)) != 0) return fail("rizaJoblogGetFieldSet", c);
  std::unique_ptr<tagJoblogField_t, decltype(freeFieldSet)> fieldGuard(fields, freeFieldSet);

  // Record numbers may wrap from highest to lowest. With bounds 1 to 1000, first 998 and last 3,
  // the count is (1000 - 998 + 1) + (3 - 1 + 1) = 6.
  uint32_t count = result.last >= result.first ? result.last - result.first + 1
                                               : highest - result.first + 1 + result.last - lowest + 1;
  std::vector<tagJOBLOG_RECORD_t> raw(count), plain(count), lines(count);
  auto freeAll = [&]() {
    for (auto* array : {&raw, &plain, &lines})
      for (auto& r : *array) freeRecord(&r);
  };
  tagJoblogHint_t* hints = nullptr;
  uint64_t hintCount = 0;
  uint32_t received = 0;
  if ((c = getRecords(&config, password, result.first, result.last, count, raw.data(), &received, &hints,
                      &hintCount)) != 0)
    return fail("rizaJoblogGetRecords", c);
  std::unique_ptr<tagJoblogHint_t, decltype(freeHint)> hintGuard(hints, freeHint);
  // Goes by received, not count, as the printer may deliver fewer records than the range promises.
  for (uint32_t i = 0; i < received; ++i) {
    if ((c = unobfuscate(&raw[i], &plain[i], result.mac.c_str(), hints, hintCount)) != 0) {
      freeAll();
      return fail("rizaJoblogUnobfuscate", c);
    }
    // Copied into a string of its own, so it outlives freeAll.
    result.decrypted.emplace_back(reinterpret_cast<const char*>(plain[i].data));
  }
  // At least one slot, so that modify gets a usable pointer even when the printer names no fields.
  std::vector<tagJoblogField_t> outFields(fieldCount ? fieldCount : 1);
  uint64_t outFieldCount = 0;
  // Sized before the call, because modify writes one time per received record straight into it.
  result.times.assign(received, 0);
  if ((c = modify(plain.data(), received, fields, fieldCount, result.utcOffset, lines.data(), outFields.data(),
                  &outFieldCount, result.times.data())) != 0) {
    freeAll();
    return fail("rizaJoblogModifyRawRecord", c);
  }
  // The lines carry the reshaped field set (meta fields left out), not the printer's.
  for (uint64_t i = 0; i < outFieldCount && i < outFields.size(); ++i) result.fields.emplace_back(outFields[i].name);
  for (uint32_t i = 0; i < received; ++i) {
    uint64_t size = 0;
    // Copying the bytes into a local reads the size whatever the member's alignment in the record.
    // Size 0 marks a discarded record: with 5 received and 1 discarded, lines gets 4 entries while
    // times keeps 5.
    std::memcpy(&size, &lines[i].size, sizeof size);
    if (size > 0) result.lines.emplace_back(reinterpret_cast<const char*>(lines[i].data));
  }
  freeAll();
  return result;
}

// Returns string literals, which the caller must not free. A code without a case, such as 9, gives
// "unknown result".
const char* ResultMeaning(int code) {
  switch (code) {
    case 0: return "success";
    case 1: return "general failure";
    case 2: return "printer busy";
    case 3: return "no connection to the printer";
    case 4: return "time-out sending to the printer";
    case 5: return "invalid argument";
    case 6: return "invalid argument";
    case 7: return "out of memory";
    case 8: return "no or unusable response";
    case 10: return "value not found in the response";
    case 11: return "value empty in the response";
    case 12: return "malformed answer from the printer";
    case 15: return "the printer asks for login data";
    case 16: return "parameter error";
    case 17: return "wrong password";
    case 18: return "the printer needs an authentication setting";
    case 19: return "record range out of range";
    case 20: return "printer suspended";
    case 21: return "printer in use by another job";
    case 22: return "printer waking up";
    case 23: return "illegal job id";
    case 25: return "service or operation not supported";
    case 26: return "record data failed its check";
    case 27: return "exchange cancelled";
    case 28: return "printer initializing";
    case 29: return "printer shutting down";
    case 30: return "printer name not resolved";
    case 31: return "name resolution temporarily impossible";
    case 32: return "time-out waiting for the printer";
    default: return "unknown result";
  }
}
