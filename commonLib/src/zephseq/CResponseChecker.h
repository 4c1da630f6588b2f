// Optional judge of a send that otherwise succeeded; a request may carry one (not owned).
#pragma once

class CRequest;
class CResponseFilter;

class CResponseChecker {
 public:
  virtual ~CResponseChecker() = default;
  // Library result code of the send.
  virtual int check(CResponseFilter* filter, CRequest* request) = 0;
};
