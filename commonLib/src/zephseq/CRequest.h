// One ZEPH command to be sent: service, operation and step, parameters, login parameters,
// application data and the job ids that tie the start, body and end commands of a job together.
#pragma once

#include <cstdint>
#include <string>

#include "CPipicoKeyValueParser.h"
#include "VeruduTransport.h"
#include "cmdspec_autoptr.h"
#include "node_t.h"
#include "zeph_ops.h"

class CResponseChecker;

// Stored password text → newly allocated clear text (free()); 0 success, negative or positive failure.
typedef int (*PASSWORD_DECODER)(const char* stored, char** plain);
// Encrypts a body's application data for the login request; its form belongs to that request.
typedef int (*DATA_ENCRYPTOR)(const unsigned char* data, uint32_t size, const char* keyText,
                              const keyvalue_list& parameters, unsigned char** encrypted, uint32_t* encryptedSize);

constexpr uint32_t kHostJobIdMax = 99999999;  // eight decimal digits

class CRequest {
 public:
  CRequest(const char* service, E_ZEPHOP_TYPE operation, const char* jobDescription, E_ZEPHSEQ_STEP step);
  virtual ~CRequest();
  CRequest(const CRequest&) = delete;
  CRequest& operator=(const CRequest&) = delete;

  // A new request of the same kind carrying only the job description and the job id; null on
  // memory shortage. The caller deletes it.
  virtual CRequest* ThinReplication() const = 0;
  // Fills the spec to send; null on failure. The spec borrows the application data.
  virtual _tagCmdSpec* get(_tagCmdSpec* spec) = 0;
  virtual const _tagCmdSpec* get(cmdspec_autoptr& owner);
  // Command name of the operation in the current step; empty for an unknown operation.
  virtual const char* getOperationString() const;
  virtual const char* getService() const;
  // The add functions replace a parameter of the same name.
  virtual bool addParam(const char* name, const char* value);
  virtual bool addParam(const node_t& node);
  virtual bool addParam(const node_list& nodes);
  virtual bool addAuthParam(const node_t& node);
  // Null or 0 attaches nothing (true); false on memory shortage.
  virtual bool copyAppData(const unsigned char* data, uint32_t size);
  // File sent as the application data, with the buffer size for sending it (0 means 1).
  virtual bool setAppDataPath(const char* path, uint32_t memorySize);
  virtual void addTail(CRequest* next);
  // Login hooks, overridden by the login request.
  virtual int addAuthData(const keyvalue_list& pairs, const char* password, PASSWORD_DECODER decoder);
  virtual bool addChallengeDataQuery();
  virtual bool setJobId(const char* jobId);
  // "zeph:jobID", else the host job id for operations that make their own, else empty.
  virtual std::string getJobId() const;
  virtual void refreshHostJobId();
  virtual void setStep(E_ZEPHSEQ_STEP step);
  virtual E_ZEPHOP_TYPE getOperation() const;
  virtual CRequest* getNext() const;
  virtual void setChecker(CResponseChecker* checker);
  virtual CResponseChecker* getChecker() const;
  virtual int addEncryptedDataParam(const char* jobId, const keyvalue_list& pairs, const char* keyText,
                                    DATA_ENCRYPTOR encryptor);
  virtual const char* getFormat() const;
  // Builds the spec's parameters; 0, or 7 on memory shortage.
  virtual int setParamSet(_tagCmdSpec* spec);
  virtual uint32_t getBidiSetting() const;
  // Index of the first parameter so named; the parameter count when there is none.
  virtual size_t findParam(const char* name) const;
  virtual void initializeHostJobId();
  virtual bool validJobId(uint32_t value) const;

  uint32_t getHostJobId() const { return m_hostJobId; }
  const node_list& getParams() const { return m_params; }
  const node_list& getAuthParams() const { return m_authParams; }

 protected:
  char* m_service = nullptr;
  E_ZEPHOP_TYPE m_operation;
  E_ZEPHSEQ_STEP m_step;
  node_list m_params;
  node_list m_authParams;
  unsigned char* m_appData = nullptr;
  uint32_t m_appDataSize = 0;
  char* m_appDataPath = nullptr;
  uint32_t m_memorySize = 0;
  const char* m_jobDescription;
  uint32_t m_hostJobId = 0;
  CRequest* m_next = nullptr;
  CResponseChecker* m_checker = nullptr;
};
