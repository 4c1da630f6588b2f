// The agent application's binding of the logger plug-in, found in the main application's
// PlugIns folder seen from the agent's bundle.
#pragma once

#include <string>

#include "AppLoggerInfo.h"
#include "CMApiProxy.h"
#include "MacUtility.h"

class CMAppLoggerProxy : public CMApiProxy {
 public:
  // The process-wide proxy, after one try (per call, until it succeeds) to load the plug-in.
  static CMAppLoggerProxy* sharedAppLoggerProxy();
  // The plug-in's alWrite, or null (with a line on standard output) when it is not loaded.
  ALWRITE_FN getAppLogger() const;

 protected:
  ALWRITE_FN m_alWrite = nullptr;
};

class CMAppLoggerProxyMac : public CMAppLoggerProxy {
 public:
  ~CMAppLoggerProxyMac() override;
  // `libraryPath` names the plug-in inside the main application's PlugIns folder.
  bool loadLibrary(const std::string& libraryPath) override;

 private:
  HMODULE m_bundle = nullptr;
};
