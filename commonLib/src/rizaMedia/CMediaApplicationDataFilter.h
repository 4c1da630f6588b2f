// The application data of all linked responses joined in response order, and the writer that
// stores it in a new file.
#pragma once

#include "CResponseFilter.h"
#include "CResponseWriter.h"

class CMediaApplicationDataFilter : public CResponseFilter, public CResponseWriter {
 public:
  using CResponseFilter::get;
  // 0 with a malloc'd block (free); 1 for null outputs, 8 without responses, 10 without data.
  virtual int get(unsigned char** data, unsigned long* length);
};
