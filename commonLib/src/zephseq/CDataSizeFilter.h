// Reads the declared size of the data that follows ("zeph:datasize").
#pragma once

#include "CResponseFilter.h"

class CDataSizeFilter : public CResponseFilter {
 public:
  // 0 and the text; 10 when absent, 11 when empty.
  int get(const char** text) override;
};
