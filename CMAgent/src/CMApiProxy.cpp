/*
 * Loads a library once through loadLibrary; a failed try leaves the flag unset, so the next call
 * tries again.
 */
#include "CMApiProxy.h"

#include <cstdio>

bool CMApiProxy::initOnce(const std::string& libraryPath) {
  if (m_alreadyInitialized) return true;
  if (libraryPath.empty()) {
    std::printf("dll path is empty.\n");
    return false;
  }
  if (!loadLibrary(libraryPath)) {
    std::printf("loadLibrary did fail\n");
    return false;
  }
  m_alreadyInitialized = true;
  return true;
}
