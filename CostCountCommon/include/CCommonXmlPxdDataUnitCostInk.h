// One ink price of a unit-cost file; texts as the caller gives them.
#pragma once

#include <string>

struct CCommonXmlPxdDataUnitCostInk {
  std::string InkID;
  std::string InkCost;
  std::string rsv;
};
