/*
 * Translates connection settings for the transport and supplies callbacks that report progress and
 * pause while a command is under way. Both wait callbacks share WaitResponse and differ in how
 * they treat a missing response. A non-zero result of the user's callback goes straight back to
 * the caller, without the pause. Responses are read through a filter, which is linked for the
 * reading and unlinked afterwards.
 */
#include "zephseq.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "CDataSizeFilter.h"
#include "CNameResolver.h"
#include "IpTracker.h"
#include "admbase.h"
#include "comlog.h"

namespace {

constexpr uint32_t kMinimumWaitMs = 100;
constexpr uint32_t kCallbackFailed = 0xFFFFFFFF;

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Fails when the text and its terminator don't fit in 256 bytes, so a cut name isn't taken for an
// address.
bool CopyPortName(char (&dst)[256], const char* src) {
  if (admbase::widecharcpy(dst, sizeof dst, src) != 0) {
    COMLOG('e', 0, "failed to copy str(%s)", src);
    return false;
  }
  return true;
}

uint32_t WaitResponse(const _tagCmdSpec* response, void* filterContext, void* infoContext) {
  auto* info = static_cast<const tagRIZA_PROGRESS_CALLBACK_INFO*>(infoContext);
  if (!info) return 0;
  if (info->callback) {
    const char* text = "";
    uint32_t value = 0;
    if (auto* filter = static_cast<CResponseFilter*>(filterContext)) {
      // A missing response is linked with a count of 0, and the text stays empty unless the filter
      // supplies one.
      filter->linkResponse(const_cast<_tagCmdSpec*>(response), response ? 1 : 0);
      const char* got = nullptr;
      filter->get(&got);
      if (got) text = got;
      value = filter->convert(text);
      filter->unlinkResponse();
    }
    uint32_t result = info->callback(text, value, info->userData);
    if (result != 0) return result;
  }
  // An interval below 100 ms is raised to 100: 0 and 20 both pause 100 ms, 500 stays 500.
  SleepMs(info->interval < kMinimumWaitMs ? kMinimumWaitMs : info->interval);
  return 0;
}

}  // namespace

// The outputs count only when the result is true, since a failure can leave connectInfo partly
// filled.
bool convertCommConfig(const _tagRizaConfig* config, _tagConnectInfo* connectInfo, _tagCommRetry* commRetry,
                       _tagCommRetry* retry2) {
  if (!config || !connectInfo || !commRetry || !retry2) {
    COMLOG('e', 0, "invalid parameter.");
    return false;
  }
  uint32_t type = config->connectInfo.portType & RIZA_PORT_TYPE_MASK;
  connectInfo->portType = type;
  if (type == 6) {
    // The extra zero byte terminates a portName that fills its whole field.
    char name[sizeof config->connectInfo.portName + 1] = {};
    std::memcpy(name, config->connectInfo.portName, sizeof config->connectInfo.portName);
    std::unique_ptr<CNameResolver> resolver(generateResolver(name));
    if (!resolver) {
      COMLOG('e', 0, "generateResolver() returned null in zephseq.");
      return false;
    }
    ipaddr_list addresses;
    int code = resolver->resolve(name, RESOLVE_V4 | RESOLVE_V6 | RESOLVE_KEEP_ONE, &addresses);
    if (code != 0 || addresses.empty()) {
      COMLOG('e', static_cast<unsigned>(code), "could not resolve IP address from bonjour name(%s).", name);
      return false;
    }
    const ipaddr_t& address = addresses.front();
    if (!CopyPortName(connectInfo->portName, address.address.c_str())) return false;
    // Type 6 says nothing about the address family, so the resolved address decides it and
    // replaces the 6 set above with 1 or 2. The interface index also comes from the address here,
    // not from config->nicIndex.
    if (address.family == IPADDR_FAMILY_V4) {
      connectInfo->portType = 1;
    } else if (address.family == IPADDR_FAMILY_V6) {
      connectInfo->portType = 2;
    } else {
      COMLOG('e', 0, "illegal address family(%d)", static_cast<int>(address.family));
      return false;
    }
    connectInfo->nicIndex = address.scope;
  } else {
    char name[sizeof config->connectInfo.portName + 1] = {};
    std::memcpy(name, config->connectInfo.portName, sizeof config->connectInfo.portName);
    if (!CopyPortName(connectInfo->portName, name)) return false;
    connectInfo->nicIndex = config->nicIndex;
  }
  std::memcpy(connectInfo->reserved, config->reserved, sizeof connectInfo->reserved);
  connectInfo->locationId = config->locationId;
  *commRetry = {config->commRetryCount, config->commRetryInterval};
  *retry2 = {config->usbRetryCount, config->usbRetryInterval};
  return true;
}

bool timeout_error(int code) { return code == 4 || code == 32; }

void retry_interval(uint32_t ms) {
  SleepMs(ms);
  COMLOG('d', 0, "[[RETRY]] by timeout");
}

uint32_t datasizeResponseCallback(const _tagCmdSpec* response, void* filterContext, void* sizeContext) {
  auto* filter = static_cast<CDataSizeFilter*>(filterContext);
  auto* size = static_cast<uint32_t*>(sizeContext);
  if (!response || !filter || !size) return kCallbackFailed;
  filter->linkResponse(const_cast<_tagCmdSpec*>(response), 1);
  const char* text = nullptr;
  int code = filter->get(&text);
  uint32_t result = 0;
  // A non-zero code from the filter stores size 0 and still returns 0. Past the null tests,
  // failure is reported for a code of 0 whose text is null or no decimal uint32_t, and the size
  // then keeps its old value.
  if (code == 0) {
    uint32_t value = 0;
    if (text && admbase::string10_to_uint32(text, &value)) {
      *size = value;
    } else {
      result = kCallbackFailed;
    }
  } else {
    *size = 0;
  }
  filter->unlinkResponse();
  return result;
}

uint32_t waitResponseCallback(const _tagCmdSpec* response, void* filter, void* info) {
  if (!response) return 0;
  return WaitResponse(response, filter, info);
}

uint32_t waitResponseCallback_including_void_read(const _tagCmdSpec* response, void* filter, void* info) {
  return WaitResponse(response, filter, info);
}

uint32_t senddataProgressCallback(const _tagCmdSpec*, void* counterContext, void* infoContext) {
  auto* counter = static_cast<uint32_t*>(counterContext);
  auto* info = static_cast<const tagRIZA_PROGRESS_CALLBACK_INFO*>(infoContext);
  if (!info) return 0;
  if (info->callback) {
    // The user's callback gets null as text here, where WaitResponse passes at least an empty
    // text, so a callback used for both must accept null.
    uint32_t result = info->callback(nullptr, counter ? *counter : 0, info->userData);
    if (result != 0) return result;
  }
  // The interval is taken as given, without the 100 ms minimum of WaitResponse.
  SleepMs(info->interval);
  return 0;
}
