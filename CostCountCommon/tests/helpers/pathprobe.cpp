// Writes what the runtime's path rules resolve to, as seen from wherever this binary was copied.
// argv[1]: output file. PROBE_APPTYPE=3 makes it act as the login-item agent.
#include <cstdlib>
#include <fstream>
#include <string>

#include "MacUtility.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (const char* type = std::getenv("PROBE_APPTYPE")) SetAppType(std::atoi(type));
  std::ofstream out(argv[1]);
  for (const char* key : {"bnt_path", "detch_path", "applogger_path", "joblogdriver_path", "install_path",
                          "Appver", "systemsetting_path", "nosuchkey"}) {
    std::string value = "untouched";
    bool ok = GetPluginFilePath(key, &value);
    out << key << (ok ? "=" : "!") << value << "\n";
  }
  std::string resources;
  out << "resources" << (GetResourcesPath(&resources) ? "=" : "!") << resources << "\n";
  out << "pluginfolder=" << CreatePluginFolderURLRef() << "\n";
  out << "pluginresources=" << GetPluginResourcesPath() << "\n";
  return 0;
}
