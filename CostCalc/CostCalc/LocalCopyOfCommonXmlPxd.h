// The core's accessor of unit-cost files: the runtime's accessor with the core's own path rule
// and the exchange-file mark. The per-printer file Cost/<id> lies in the data folder and its name
// must pass the printer-id check; an exchange file lies where the user chose and carries a
// "file_format" element "UnitCost", which an import requires.
#pragma once

#include <string>

#include "CommonXmlPxd.h"

namespace LocalCopyOfCommonXmlPxd {

class CCommonXmlPxd : public ::CCommonXmlPxd {
 public:
  // 0 written, -1 otherwise (a refused id, a missing template, a failed step or save).
  int CreateUnitCostFile(const std::string& name, const std::string& location, const CCommonXmlPxdDataUnitCost& cost);
  // 0 read, 10 not an exchange file, -1 when the file cannot be opened or named.
  int GetUnitCost(const std::string& name, const std::string& location, CCommonXmlPxdDataUnitCost* cost);
  // Exactly one "file_format" whose text is "UnitCost" in any letter case.
  bool IsUnitCostFormat(PNODE root);

  // With a location: location + name (without ':'), as the user chose it; without: the data
  // folder's Cost/<name> for a name that passes the printer-id check. False when refused.
  static bool UnitCostFilePath(const std::string& name, const std::string& location, std::string* path);
};

}  // namespace LocalCopyOfCommonXmlPxd
