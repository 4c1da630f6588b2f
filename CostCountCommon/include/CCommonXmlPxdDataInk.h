// One ink of a printer-capability file.
#pragma once

#include <string>

struct CCommonXmlPxdDataInk {
  std::string InkID;
  std::string InkColor;
  std::string InkTank;
};
