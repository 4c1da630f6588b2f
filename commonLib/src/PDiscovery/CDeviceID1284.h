// IEEE 1284 device ids: "key:value;" pairs a printer announces about itself.
#pragma once

#include <map>
#include <string>

#include "PDDiscovery.h"

using DeviceIdMap = std::map<std::string, std::string>;

class CDeviceID1284 {
 public:
  virtual ~CDeviceID1284() = default;

  // Replaces the map by the pairs of `id` (empty for null) and returns a copy of it.
  DeviceIdMap ParseDeviceID(const char* id);
  std::string GetModelName() const { return FirstOf("MODEL", "MDL"); }
  std::string GetSerialNo() const { return FirstOf("SERIALNUMBER", "PSE"); }
  std::string GetCommand() const { return FirstOf("COMMAND SET", "CMD"); }
  // True when a piece of the command set equals `name` without regard to case.
  bool FindCommandValue(const char* name) const;

  // A new record with copies of every pair; null for an empty map or no memory.
  static _tagPDDeviceId* CreatePDDeviceId(const DeviceIdMap& map);
  // Frees a record of CreatePDDeviceId and clears the pointer; null is ignored.
  static void DeletePDDeviceId(_tagPDDeviceId** record);

 private:
  std::string FirstOf(const char* key, const char* fallback) const;
  DeviceIdMap m_map;
};
