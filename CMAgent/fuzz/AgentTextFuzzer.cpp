// The agent's readers of outside text: UTF-8 conversion, the os-release file with the support
// list, and the autostart entries. The first byte picks the reader.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "CMLoginItem.h"
#include "CMSystemCheck.h"
#include "string_util.h"

namespace {

// The lambda runs once, on the first call, so the folder and XDG_CONFIG_HOME are in place before
// an autostart reader looks there. The process id in the name keeps fuzzing processes that share a
// working folder apart.
const std::string& Scratch() {
  static const std::string dir = [] {
    const auto path = std::filesystem::current_path() / ("agent-text-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path / "autostart");
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    return path.string();
  }();
  return dir;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      try {
        // Text that converts must come back byte for byte, or the abort reports a finding. A
        // range_error is the normal answer to invalid UTF-8; another exception type would escape
        // and end the run.
        if (string_util::wtos(string_util::stow(text)) != text) std::abort();
      } catch (const std::range_error&) {
      }
      break;
    case 1:
      // The same bytes serve as both files, so one input can reach both parsers.
      Write(Scratch() + "/os-release", text);
      Write(Scratch() + "/Support.plist", text);
      CMSetOsReleasePathForTesting(Scratch() + "/os-release");
      CMCheckOperatingSystemVersion(Scratch() + "/Support.plist");
      CMCompareVersions(text, "12.1");
      break;
    default:
      Write(Scratch() + "/autostart/entry.desktop", text);
      CMGetLoginItemCountWithApplicationName("zarvetAgent");
      break;
  }
  return 0;
}
