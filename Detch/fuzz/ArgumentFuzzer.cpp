// The fetch helper's argument string comes from the background task's command line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "DetchMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, std::string> settings;
  std::string badKeys;
  DetchInitialize(std::string(reinterpret_cast<const char*>(data), size), &settings, &badKeys);
  for (const auto& [key, value] : settings)
    if (key == "section" || key.find(',') != std::string::npos) __builtin_trap();
  std::string lock;
  MakeMutexName(settings.count("printerid") ? settings["printerid"] : "", &lock);
  return 0;
}
