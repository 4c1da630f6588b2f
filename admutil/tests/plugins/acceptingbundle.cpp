// Stand-in usage bundle that accepts every option and keeps what it was handed.
#include <cstring>
#include <string>

#include "PluginExport.h"
#include "VexarlibBundle.h"

namespace {
std::string g_contents, g_name;
uint32_t g_supportedOptions = 0, g_writeOptions = 0;
int g_writes = 0;
}  // namespace

ZARVET_EXPORT bool isSupported(uint32_t options) {
  g_supportedOptions = options;
  return true;
}

ZARVET_EXPORT bool writeAppInfoWithContents(const char* contents, const char* name, uint32_t options) {
  g_contents = contents ? contents : "(null)";
  g_name = name ? name : "(null)";
  g_writeOptions = options;
  ++g_writes;
  return true;
}

// Number of writes so far; the last one's texts (cut to their buffers) and options.
ZARVET_EXPORT int StandInReceived(char* contents, size_t contentsSize, char* name, size_t nameSize,
                                  uint32_t* supportedOptions, uint32_t* writeOptions) {
  std::strncpy(contents, g_contents.c_str(), contentsSize - 1);
  contents[contentsSize - 1] = '\0';
  std::strncpy(name, g_name.c_str(), nameSize - 1);
  name[nameSize - 1] = '\0';
  *supportedOptions = g_supportedOptions;
  *writeOptions = g_writeOptions;
  return g_writes;
}
