// The checked formatter over string-table texts (translations are outside input): whatever the
// text, it is filled only when its conversions match the arguments, and never reads past them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CheckedFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string format(reinterpret_cast<const char*>(data), size);
  std::string text;
  CheckedFormat(format, {std::string("EUR"), int64_t{-12}, uint64_t{7}, 0.125}, &text);
  CheckedFormat(format, {std::string("EUR")}, &text);
  CheckedFormat(format, {uint64_t{7}, std::string("EUR"), int64_t{-12}}, &text, ",");
  CheckedFormat(format, {}, &text);
  CountConversions(format);
  return 0;
}
