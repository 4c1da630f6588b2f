// One media size of a printer-capability file.
#pragma once

#include <string>

struct CCommonXmlPxdDataMediaSize {
  std::string MediaSizeID;
  std::string MediaSizeName;
};
