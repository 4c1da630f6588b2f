// A device identifier as a printer or the discovery plug-in hands it to the core, parsed and
// looked up as the printer search does.
#include <cstdint>
#include <string>

#include "DeviceID1284.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CDeviceID1284 id;
  if (!id.Parse(text.c_str())) return 0;
  id.Find({"COMMAND SET", "CMD"}, "ZEPH");
  id.Find({"SOJ"}, "PRXA");
  id.GetValue({"MODEL", "MDL"});
  return 0;
}
