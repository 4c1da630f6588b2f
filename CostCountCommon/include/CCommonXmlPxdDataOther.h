// One other filter condition.
#pragma once

#include <string>

struct CCommonXmlPxdDataOther {
  std::string select;
  std::string value;
};
