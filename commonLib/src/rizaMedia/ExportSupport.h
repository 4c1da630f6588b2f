// The steps every export of the media plug-in shares: the parameter-error line, binding the XML
// parser, and the end line with the result.
#pragma once

#include <cstdint>

#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"
#include "comlog.h"

namespace media {

inline uint32_t ParameterError() {
  COMLOG('e', kParameterError, "parameter error");
  return kParameterError;
}

inline bool InitializeParser(CXmlpxdWrapper* xml) {
  if (xml->Initialize()) return true;
  COMLOG('e', kFailure, "fail xmlparser initiallize");
  return false;
}

inline uint32_t End(const char* name, uint32_t result) {
  COMLOG('d', 0, "%s end (result = %lu)", name, static_cast<unsigned long>(result));
  return result;
}

}  // namespace media
