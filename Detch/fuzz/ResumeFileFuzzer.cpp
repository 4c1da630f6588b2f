// A resume file is read back from disk by the next run; any content must be refused or taken whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CConnectionJobLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t number = 0;
  std::vector<unsigned char> record;
  std::vector<tagJoblogHint_t> hints;
  const char* message = nullptr;
  uint64_t code = 0;
  const std::string image(reinterpret_cast<const char*>(data), size);
  if (CConnectionJobLog::Parse(image, &number, &record, &hints, &message, &code)) {
    if (record.empty() || 12 + record.size() + hints.size() * sizeof(tagJoblogHint_t) > size) __builtin_trap();
  } else if (!message) {
    __builtin_trap();
  }
  return 0;
}
