// The contents of one printer's unit-cost file.
#pragma once

#include <list>

#include "CCommonXmlPxdDataUnitCostExtra.h"
#include "CCommonXmlPxdDataUnitCostInk.h"
#include "CCommonXmlPxdDataUnitCostMedia.h"

struct CCommonXmlPxdDataUnitCost {
  std::list<CCommonXmlPxdDataUnitCostInk> inks;
  std::list<CCommonXmlPxdDataUnitCostMedia> medias;
  std::list<CCommonXmlPxdDataUnitCostExtra> extras;
  int hiddenNumber = 0;  // ExtraHiddenNumber
};
