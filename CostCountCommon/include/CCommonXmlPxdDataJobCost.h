// One job-cost column of the user settings.
#pragma once

#include <string>

struct CCommonXmlPxdDataJobCost {
  std::string id;
  std::string name;
  std::string visible;
};
