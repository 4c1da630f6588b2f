// The text of zeph:mit_format_version into the caller's buffer.
#pragma once

#include "CResponseFilter.h"

class CMediaMitFormatVersionFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with the text and its terminator copied; 9 with *length set to what it needs when it does
  // not fit; 6, 10 or 11.
  virtual int get(char* buffer, unsigned int* length);
};
