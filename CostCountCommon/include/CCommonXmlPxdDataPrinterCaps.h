// The contents of one printer's capability file.
#pragma once

#include <list>
#include <string>

#include "CCommonXmlPxdDataInk.h"
#include "CCommonXmlPxdDataMediaSize.h"
#include "CCommonXmlPxdDataMediaType.h"

// Plain value holder: the lists own their elements, so a copy is independent, and a new object
// starts out empty.
struct CCommonXmlPxdDataPrinterCaps {
  std::list<CCommonXmlPxdDataInk> inks;
  std::list<CCommonXmlPxdDataMediaType> mediaTypes;
  std::list<CCommonXmlPxdDataMediaSize> mediaSizes;
  std::string DispUnknownJoblog;
};
