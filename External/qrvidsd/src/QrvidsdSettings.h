// "qrvidsd.conf" beside the plug-in bundle: Addresses=<a,b,...> (where a search without address
// asks instead of the broadcast addresses) and SnmpPort=<n> (161 unless set). Unknown lines are
// ignored, bad values keep the defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QrvidsdSettings {
  std::vector<std::string> addresses;
  uint16_t snmpPort = 161;
};

QrvidsdSettings ParseQrvidsdSettings(const std::string& text);
QrvidsdSettings ReadQrvidsdSettings();
