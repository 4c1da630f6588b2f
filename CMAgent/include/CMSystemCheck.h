// Whether the agent runs on a supported system: the running system's VERSION_ID (os-release)
// against the maximum version of the main application's support list.
#pragma once

#include <string>

// The support list in the main application's resources, four folders above the agent's bundle;
// empty when there is none.
std::string CMAgentSupportPath();
// True when the support list exists, names a maximum version and the running version is not above it.
bool CMCheckOperatingSystemVersion(const std::string& supportListPath);
// Compares dotted versions component by component as numbers: <0, 0, >0.
int CMCompareVersions(const std::string& a, const std::string& b);
// Test seam: the os-release file read in place of /etc/os-release (empty restores it).
void CMSetOsReleasePathForTesting(const std::string& path);
// The <string> after <key>key</key> of a property list file, or empty.
std::string CMPlistString(const std::string& path, const std::string& key);
