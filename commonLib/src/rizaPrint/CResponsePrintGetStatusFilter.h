// Reads the print service's answer to GetStatus into the status record, one part per request flag.
#pragma once

#include "CSimpleElementFilter.h"

class CResponsePrintGetStatusFilter : public CSimpleElementFilter {
 public:
  virtual int get_status(_tagPPStatusInfo* info);
  virtual int get_status_detail_list(_tagPPStatusInfo* info);
  virtual int get_marker_info(_tagPPStatusInfo* info);
  virtual int get_current_paper_type(_tagPPStatusInfo* info);
  virtual int get_inputbin_status(_tagPPStatusInfo* info);
  virtual int get_current_custom_paper_type(_tagPPStatusInfo* info);

 private:
  int readDetail(const _tagXmlElemKeyValue* item, uint32_t index, tagPPStatusDetail* entry);
};
