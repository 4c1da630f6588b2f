// The attribute jobID of the first zeph:jobinfo element.
#pragma once

#include <string>

#include "CResponseFilter.h"

class CMediaJobInfoFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with the id; 8 without a response, such an element or its attribute.
  virtual int get(std::string& jobId);
};
