// The start command of the background task arrives as its one argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CBntStartCommandValue.h"
#include "CCommonBNTUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBntStartCommandValue value;
  CCommonBNTUtility::ParseBNTStartCommand(value, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
