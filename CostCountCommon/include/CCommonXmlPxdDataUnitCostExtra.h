// One other per-job cost, with its name per language.
#pragma once

#include <map>
#include <string>

struct CCommonXmlPxdDataUnitCostExtra {
  std::string ExtraID;
  std::map<std::string, std::string> names;  // language -> name
  std::string ExtraCost;
  std::string ExtraCalc;
};
