// The network-search plug-in's settings file beside its bundle.
#include <cstddef>
#include <cstdint>
#include <string>

#include "QrvidsdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QrvidsdSettings settings = ParseQrvidsdSettings(std::string(reinterpret_cast<const char*>(data), size));
  if (settings.snmpPort == 0) __builtin_trap();
  return 0;
}
