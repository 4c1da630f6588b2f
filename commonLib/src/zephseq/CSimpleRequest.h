// The concrete request: builds the command spec from its fields.
#pragma once

#include "CRequest.h"

class CSimpleRequest : public CRequest {
 public:
  // Adds the job description (CDATA) when it is not empty and draws the host job id.
  CSimpleRequest(const char* service, E_ZEPHOP_TYPE operation, const char* jobDescription, E_ZEPHSEQ_STEP step);
  ~CSimpleRequest() override = default;

  CRequest* ThinReplication() const override;
  _tagCmdSpec* get(_tagCmdSpec* spec) override;
  using CRequest::get;

 protected:
  // Gives a thin copy this request's job id.
  bool thinJobIdInto(CRequest* copy) const;
};
