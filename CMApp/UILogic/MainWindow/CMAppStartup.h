// The program's launch checks and folders before the core is loaded.
#pragma once

#include <string>

class IAlerts;

// True when the system is supported (the support list's maximum version against the running
// system's); otherwise the version alert is shown and false is given.
bool CMCheckLaunchSystem(const std::string& supportListPath, IAlerts& alerts);
// The support list among the application's resources; empty when the resources are not found.
std::string CMSupportListPath();
// The user's support folder, $XDG_DATA_HOME/Quorix/Pellgrove; a failure to make it is ignored.
void CMCopySystemSettings();
// The text written to the system log when the core did not load.
inline constexpr const char* kCMPluginLoadFailureMessage = "Failed to load plugins. for this reason, it quit the app.";
