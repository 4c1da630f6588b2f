// One date span of the job-log filter conditions.
#pragma once

#include <string>

struct CCommonXmlPxdDataDateSpan {
  std::string from;
  std::string to;
};
