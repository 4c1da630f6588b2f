// One media price (paper type and size) of a unit-cost file.
#pragma once

#include <string>

struct CCommonXmlPxdDataUnitCostMedia {
  std::string MediaTypeID;
  std::string MediaSizeID;
  std::string MediaSizeW;
  std::string MediaSizeL;
  std::string MediaNum;
  std::string MediaCost;
  std::string rsv;
};
