// The run of one operation: status check, start, job configuration, body and end, with retries
// of the whole operation after time-outs. Body, end and job configuration do nothing here.
#pragma once

#include "CSequence.h"

class CUnitSeq : public CSequence {
 public:
  using CSequence::CSequence;

  unsigned startAll(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter) const override;
  virtual int fullSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                           uint32_t attempt) const;
  // The printer's status check before the operation; 0 lets it go on.
  virtual int PreCheck(const _tagRizaConfig* config, CRequest* request, uint32_t attempt) const;
  virtual int startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                            uint32_t attempt) const;
  virtual int bodySequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                           uint32_t attempt, const char* jobId) const;
  virtual int endSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                          uint32_t attempt, const char* jobId) const;
  virtual int setjobconfSequence(const _tagRizaConfig* config, uint32_t attempt, const char* jobId,
                                 const char* service) const;
  // Sends one request and links its responses to the filter; the result of the exchange.
  virtual int sendRequest(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                          uint32_t attempt, const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) const;
  // The login exchange before the start.
  virtual int addAuthData(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                          uint32_t attempt) const;

 protected:
  // The response-wait record of the start step; false when no start callback is set.
  bool startCallback(tagVERUDU_CALLBACK_INFO* record) const;
  bool responseWaitRecord(const SequenceCallbackSlot& slot, tagVERUDU_CALLBACK_INFO* record) const;
  int sendWithStartCallbacks(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                             uint32_t attempt) const;
};
