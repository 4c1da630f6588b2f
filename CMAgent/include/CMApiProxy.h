// Base of a binding to a plug-in that is loaded once per process.
#pragma once

#include <string>

class CMApiProxy {
 public:
  CMApiProxy() = default;
  virtual ~CMApiProxy() = default;
  CMApiProxy(const CMApiProxy&) = delete;
  CMApiProxy& operator=(const CMApiProxy&) = delete;

  virtual bool loadLibrary(const std::string& libraryPath) = 0;

  // Binds the library once; a failed load leaves the binding open to a later try.
  bool initOnce(const std::string& libraryPath);
  bool isAlreadyInitialized() const { return m_alreadyInitialized; }
  void setAlreadyInitialized(bool value) { m_alreadyInitialized = value; }

 private:
  bool m_alreadyInitialized = false;
};
