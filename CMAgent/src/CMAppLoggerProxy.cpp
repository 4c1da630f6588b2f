/*
 * Finds the alWrite function in the logger plug-in and hands it to callers. Each access to the
 * shared proxy runs initOnce, so a plug-in that could not be loaded is tried again at the next
 * access.
 */
#include "CMAppLoggerProxy.h"

#include <cstdio>
#include <filesystem>

CMAppLoggerProxy* CMAppLoggerProxy::sharedAppLoggerProxy() {
  static CMAppLoggerProxyMac proxy;
  proxy.initOnce("molvinLogger.plugin");
  return &proxy;
}

ALWRITE_FN CMAppLoggerProxy::getAppLogger() const {
  if (!m_alWrite) std::printf("%s(%d) error logger is not initialized.\n", __FILE__, __LINE__);
  return m_alWrite;
}

CMAppLoggerProxyMac::~CMAppLoggerProxyMac() { FreeLibrary(m_bundle); }

bool CMAppLoggerProxyMac::loadLibrary(const std::string& libraryPath) {
  MainBundleInfo info;
  if (!GetMainBundleInfo(&info)) return false;
  // The agent's bundle lies in <main>.app/Contents/Library/LoginItems.
  const auto path = std::filesystem::path(info.bundlePath).parent_path() / "../../PlugIns" / libraryPath;
  HMODULE bundle = LoadLibrary(path.lexically_normal().c_str());
  if (!bundle) return false;
  auto entry = reinterpret_cast<ALWRITE_FN>(GetProcAddress(bundle, "alWrite"));
  if (!entry) {
    FreeLibrary(bundle);
    return false;
  }
  // The old library is released after the new one has proved to have the entry, so a failed load
  // leaves the earlier library and function in use.
  FreeLibrary(m_bundle);
  m_bundle = bundle;
  m_alWrite = entry;
  return true;
}
