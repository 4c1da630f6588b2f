// One media type of a printer-capability file, with its name per language.
#pragma once

#include <map>
#include <string>

struct CCommonXmlPxdDataMediaType {
  std::string MediaTypeID;
  std::map<std::string, std::string> names;  // language -> name
};
