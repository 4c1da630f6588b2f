// What the runtime's user settings reader takes from the shipped user settings file.
#pragma once

#include <list>
#include <string>

#include "CCommonXmlPxdDataDateSpan.h"
#include "CCommonXmlPxdDataJobCost.h"
#include "CCommonXmlPxdDataOther.h"

// Keeps each scalar setting as text and checks or converts nothing, so an empty string may equally
// mean a blank value or one never filled in. The lists own their elements, so copies share
// nothing.
struct CCommonXmlPxdDataUserSettings {
  std::string date;
  std::string currency;
  std::string separator;
  std::string decimalPoint;
  std::string inkUnit;
  std::string paperWidth;
  std::string paperLength;
  std::string squareUnit;
  std::string onePageJobNumber;
  std::string spanDate;
  std::string startDate;
  std::string language;
  std::list<CCommonXmlPxdDataJobCost> jobCosts;
  std::list<std::string> printers;
  std::list<CCommonXmlPxdDataDateSpan> dateSpans;
  std::list<CCommonXmlPxdDataOther> others;
};
