// A reshaped record is the printer's text; cutting it to the database's size must always fit
// and never add bytes. The first byte picks the limit, the rest is the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DetchRecordFit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t limit = data[0] * 4u;
  std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string before = line;
  if (FitRecordLine(&line, limit)) {
    if (line.size() > limit && before.size() > limit) __builtin_trap();
    if (line.size() > before.size()) __builtin_trap();
  } else if (line != before) {
    __builtin_trap();
  }
  return 0;
}
