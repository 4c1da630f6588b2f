/*
 * Decides whether the running system is supported, by comparing the maximum version in the main
 * application's Support.plist with VERSION_ID from os-release. When either value cannot be read,
 * the answer is no. The small plist reader also serves the agent's own Info.plist.
 */
#include "CMSystemCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MacUtility.h"

namespace fs = std::filesystem;

namespace {

std::string g_osReleasePath;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string CMPlistString(const std::string& path, const std::string& key) {
  const std::string text = ReadAll(path);
  // A plain text search, not an XML parser: the first matching key counts, its value must be a
  // string element right behind it, and entities such as &amp; stay undecoded.
  const size_t keyAt = text.find("<key>" + key + "</key>");
  if (keyAt == std::string::npos) return {};
  // The offset jumps over the opening tag and the key, so the next '>' ends the closing key tag;
  // the value's tag starts at the first non-blank after it.
  const size_t open = text.find_first_not_of(" \t\r\n", text.find('>', keyAt + 5 + key.size()) + 1);
  if (open == std::string::npos || text.compare(open, 8, "<string>") != 0) return {};
  const size_t close = text.find("</string>", open);
  return close == std::string::npos ? std::string() : text.substr(open + 8, close - open - 8);
}

namespace {

// VERSION_ID of the os-release file, unquoted.
std::string RunningVersion() {
  std::ifstream in;
  // A path set by a test replaces both system files, with no fallback to them.
  if (!g_osReleasePath.empty()) {
    in.open(g_osReleasePath);
  } else {
    in.open("/etc/os-release");
    if (!in) in.open("/usr/lib/os-release");
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VERSION_ID=", 0) != 0) continue;
    std::string value = line.substr(11);
    // Strips one pair of equal quotes: "22.04" in quotes gives 22.04, while a lone quote stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

void CMSetOsReleasePathForTesting(const std::string& path) { g_osReleasePath = path; }

int CMCompareVersions(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string x, y;
  while (true) {
    const bool hasX = static_cast<bool>(std::getline(left, x, '.'));
    const bool hasY = static_cast<bool>(std::getline(right, y, '.'));
    if (!hasX && !hasY) return 0;
    // Parts compare as numbers and a missing part counts as 0, so 9.10 is above 9.9, and 12 equals
    // 12.0.
    const long nx = hasX ? std::strtol(x.c_str(), nullptr, 10) : 0;
    const long ny = hasY ? std::strtol(y.c_str(), nullptr, 10) : 0;
    if (nx != ny) return nx < ny ? -1 : 1;
  }
}

std::string CMAgentSupportPath() {
  MainBundleInfo info;
  if (!GetMainBundleInfo(&info)) return {};
  fs::path main = info.bundlePath;
  // Climbs from Main.app/Contents/Library/LoginItems/Agent.app over LoginItems, Library and
  // Contents to Main.app.
  for (int i = 0; i < 4; ++i) main = main.parent_path();
  const fs::path support = main / "Contents" / "Resources" / "Support.plist";
  std::error_code ec;
  return fs::is_regular_file(support, ec) ? support.string() : std::string();
}

bool CMCheckOperatingSystemVersion(const std::string& supportListPath) {
  std::error_code ec;
  if (supportListPath.empty() || !fs::is_regular_file(supportListPath, ec)) return false;
  const std::string maximum = CMPlistString(supportListPath, "CMMaximumSystemVersion");
  const std::string running = RunningVersion();
  if (maximum.empty() || running.empty()) return false;
  // The maximum itself is still accepted. It has to name the minor part: a maximum of 22 refuses
  // 22.04, since 0 is below 4, while 22.04 accepts it and refuses 22.10.
  return CMCompareVersions(maximum, running) >= 0;
}
