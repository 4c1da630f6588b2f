// The first response rendered as XML text (the POP header file as the printer sends it).
#pragma once

#include "CResponseFilter.h"

class CMediaPopHeaderFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with a new[]'d text (delete[]) and its length without terminator; 1, 8 or a converted
  // transport code with nothing handed out.
  virtual int get(unsigned char** text, unsigned long* length);
};
