/*
 * Runs the login exchange first and sends the real start request only if that returned 0.
 */
#include "CSimpleAuthSeq.h"

int CSimpleAuthSeq::startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                                  uint32_t attempt) const {
  int result = addAuthData(request, config, filter, attempt);
  return result != 0 ? result : CSimpleSeq::startSequence(request, config, filter, attempt);
}
