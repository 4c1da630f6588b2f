// How one operation is carried out against a printer: its options, login hooks and callbacks.
// A sequence is made for one export call, configured, run once through startAll and deleted;
// its transport binder keeps one connection for every command, retry and status check of it.
#pragma once

#include <cstdint>

#include "CRequest.h"
#include "CResponseFilter.h"
#include "CVeruduMng.h"
#include "RizaConfig.h"
#include "node_t.h"

enum : uint32_t {
  SEQMODE_PRECHECK_USB = 0x01,        // status check for connection types 3 and 5
  SEQMODE_PRECHECK_NETWORK = 0x02,    // status check for connection types 1, 2 and 4
  SEQMODE_IGNORE_PRECHECK_SEND = 0x08,
  SEQMODE_REPORT_VOID_READ = 0x10,    // response-wait callbacks also run when nothing was read
  SEQMODE_TRANSPORT_BIT16 = 0x20,
};

// One progress callback slot: the caller's info and the filter its values are read with.
struct SequenceCallbackSlot {
  const tagRIZA_PROGRESS_CALLBACK_INFO* info = nullptr;
  CResponseFilter* filter = nullptr;
};

class CSequence {
 public:
  // With makeJobDescription the sequence's job description is a new UUID text, else empty.
  explicit CSequence(bool makeJobDescription);
  virtual ~CSequence();
  CSequence(const CSequence&) = delete;
  CSequence& operator=(const CSequence&) = delete;

  // Library result code of the whole operation, retries included. The request, filter and
  // callback infos stay the caller's and must outlive the call.
  virtual unsigned startAll(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter) const = 0;
  virtual void setPasswordDecodeLogic(PASSWORD_DECODER decoder);
  virtual void setEncryptDataLogic(DATA_ENCRYPTOR encryptor, const char* keyText);
  // The password text stays the caller's; null or empty means no login.
  virtual void setParam(const char* password);
  virtual const char* getParam() const;
  virtual const char* getJobDescription() const;
  virtual bool addStartParam(const node_t& node);
  virtual void setEndSeqCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter);
  virtual void setBodySeqCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter);
  virtual void setBodyRespCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter);
  virtual void setStartRespCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter);
  virtual void setJobConf(const node_list& nodes);
  virtual void setMode(uint32_t bits);
  virtual uint32_t getMode() const;
  virtual int readFixedJobDescription();

 protected:
  mutable CVeruduMng m_mng;
  const char* m_password = nullptr;
  char m_jobDescription[37] = {};
  PASSWORD_DECODER m_decoder = nullptr;
  DATA_ENCRYPTOR m_encryptor = nullptr;
  node_list m_startParams;
  SequenceCallbackSlot m_end, m_bodySend, m_bodyResp, m_startResp;
  node_list m_jobConf;
  const char* m_keyText = nullptr;
  uint32_t m_mode = SEQMODE_PRECHECK_USB;
};
