// The job-log request that logs in: it asks for the printer's challenge, turns the refused
// answer and the stored password into the login parameters, and hands them on to every thin
// copy the sequence makes for its steps.
#pragma once

#include "CSimpleRequest.h"

class CAuthRequest : public CSimpleRequest {
 public:
  using CSimpleRequest::CSimpleRequest;
  ~CAuthRequest() override = default;

  // A new CAuthRequest (the caller deletes it) with copies of the login parameters only; null on
  // memory shortage.
  CRequest* ThinReplication() const override;
  // 0 when the login parameters were added; 13 or 14 when the password cannot be decoded; 1 or 7
  // when the pairs cannot be taken over; 1 for any other failure. The clear password is wiped on
  // every path.
  int addAuthData(const keyvalue_list& pairs, const char* password, PASSWORD_DECODER decoder) override;
  bool addChallengeDataQuery() override;
};
