/*
 * Sends the body chain with a hook that adds encryption parameters to each request just before it
 * goes out; a non-zero result from the hook stops the chain.
 */
#include "CJobWithEncryptSeq.h"

#include "pipico.h"

int CJobWithEncryptSeq::bodySequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                                     uint32_t attempt, const char*) const {
  if (!request || !filter) return pipico::RIZA_FAILURE;
  // The start pairs and the first request's job id are copied before sending, so every request
  // gets the same values even if the filter receives a new response meanwhile.
  keyvalue_list startPairs;
  filter->retrieveParamSet(&startPairs, 0);
  std::string firstJobId = request->getJobId();
  return sendChain(request, config, filter, attempt, [&](CRequest* r) {
    return r->addEncryptedDataParam(firstJobId.c_str(), startPairs, m_keyText, m_encryptor);
  });
}
