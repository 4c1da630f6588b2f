/*
 * Turns the text of the configuration file into settings, starting from the defaults and
 * overwriting only what parses. Reading and parsing are separate, so the parser works on any
 * string and an absent file simply parses as empty text.
 */
#include "QrvidsdSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "admbase.h"

QrvidsdSettings ParseQrvidsdSettings(const std::string& text) {
  QrvidsdSettings settings;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Keys match exactly, without trimming: "SnmpPort =162" has the key "SnmpPort " and is
    // ignored.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "SnmpPort") {
      char* end = nullptr;
      unsigned long port = std::strtoul(value.c_str(), &end, 10);
      // The whole value must be a number from 1 to 65535; "161x" or "70000" leaves the port as it
      // was.
      if (end != value.c_str() && *end == '\0' && port > 0 && port < 65536) settings.snmpPort = static_cast<uint16_t>(port);
    } else if (key == "Addresses") {
      // A later Addresses line replaces an earlier one; empty entries, as in "a,,b", are dropped.
      settings.addresses.clear();
      std::stringstream list(value);
      for (std::string address; std::getline(list, address, ',');) {
        char* trimmed = admbase::trim(address.data());
        if (*trimmed) settings.addresses.emplace_back(trimmed);
      }
    }
  }
  return settings;
}

QrvidsdSettings ReadQrvidsdSettings() {
  char path[1024] = {};
  if (!admbase::getLibPath("qrvidsd.conf", path, sizeof path)) return {};
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return ParseQrvidsdSettings(text.str());
}
