// Freeing of the response trees the test transports hand out (malloc'd texts and arrays).
#pragma once

#include <cstdlib>

#include "VeruduTransport.h"

namespace test_transport {

inline void FreeElements(_tagXmlElemKeyValue* array, uint32_t count) {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(array[i].name);
    std::free(array[i].text);
    FreeElements(array[i].children, array[i].childCount);
    FreeElements(array[i].attributes, array[i].attributeCount);
  }
  std::free(array);
}

inline void FreeSpecContents(_tagCmdSpec* spec) {
  FreeElements(spec->params, spec->paramCount);
  std::free(spec->appData);
  spec->params = nullptr;
  spec->appData = nullptr;
}

}  // namespace test_transport
