// The completion status of one job in a GetStatus answer (zeph:jobcompletion_info).
#pragma once

#include <string>

#include "CMediaResponseFilter.h"

class CMediaJobCompletionFilter : public CMediaResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with the status text of the job so described (any case); 1, 6, 10 or 11.
  virtual int get(const char* jobDescription, std::string* status);
};
