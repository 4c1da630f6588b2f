// The agent program: launch checks, the service, and a main loop that polls every 100 ms for a
// termination signal or the service's end.
#pragma once

#include <string>

class CMAgentAppDelegate {
 public:
  // The system check; false (after removing the agent's autostart entries) when the system is
  // not supported.
  bool applicationWillFinishLaunching();
  // The log, the settings-file check and the service start; false when the settings file is missing.
  bool applicationDidFinishLaunching();
  void applicationWillTerminate();
  // True when the program is to quit: SIGTERM arrived or the service has ended.
  bool performPolling();
  // The support list of the main application, empty when there is none.
  std::string supportPath();
  // CFBundleDisplayName, else CFBundleName, else the bundle folder's name without extension.
  std::string applicationName();
};

// SIGTERM sets the terminating flag; other signals are ignored.
void signal_handler(int signal);
// The program: installs the handler, records the program kind and runs the launch steps and
// the main loop. Its exit status.
int CMAgentMain(int argc, char** argv);
