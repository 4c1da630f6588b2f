// Reads the counter service's answer to GetStatus into the counter record.
#pragma once

#include "CResponseFilter.h"
#include "rizaCounter.h"

class CResponseCounterGetStatusFilter : public CResponseFilter {
 public:
  // 0 read, 10 absent, 11 empty, 6 null record, or the library code of a bad value.
  virtual int get_medium_accumulated_info(_tagPCStatusInfo* info, unsigned divisor);
  virtual int get_ink_accumulated_info(_tagPCStatusInfo* info);
  virtual int get_total_sheets_a4(_tagPCStatusInfo* info);
};

// True when a's item number is less than b's.
bool sort_by_item_number(const _tagXmlElemKeyValue* a, const _tagXmlElemKeyValue* b);
