// The export program's argument string comes from the background task's command line; a parse
// that succeeds gives ordered times and printer ids without separators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TediArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TediArguments arguments;
  std::string error;
  if (ParseTediArguments(std::string(reinterpret_cast<const char*>(data), size), &arguments, &error)) {
    if (arguments.startTime < 0 || arguments.startTime > arguments.endTime) std::abort();
    for (const std::string& id : arguments.printerIds)
      if (id.empty() || id.find('_') != std::string::npos) std::abort();
  }
  return 0;
}
