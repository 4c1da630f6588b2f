// Reads whether the printer discloses job-log fields by default from its capability answer.
#pragma once

#include <cstdint>

#include "CResponseFilter.h"

class CJoblogDisclosureFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // Library codes: 0 and mode 0 "on", 1 "off", 2 not reported; 8 for another text; 1 for null.
  virtual int get(uint32_t* mode);
};
