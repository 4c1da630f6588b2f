// Holds the responses of one send and reads values, the result and the error detail out of them.
// Values read are valid only while the responses stay linked.
#pragma once

#include <cstdint>

#include "CPipicoKeyValueParser.h"
#include "CVeruduMng.h"
#include "VeruduTransport.h"

enum : int {
  FILTER_FOUND = 30084,
  FILTER_NOT_FOUND = 43,
  FILTER_NO_RESPONSE = 7600123,
};

// getResult() values.
enum : int { ZEPH_RESULT_OK = 0, ZEPH_RESULT_NG = 1, ZEPH_RESULT_OTHER = 2, ZEPH_RESULT_ABSENT = 3 };

class CResponseFilter {
 public:
  CResponseFilter();
  virtual ~CResponseFilter();
  CResponseFilter(const CResponseFilter&) = delete;
  CResponseFilter& operator=(const CResponseFilter&) = delete;

  // The value the progress callbacks report; subclasses override these three.
  virtual int get(const char** text);
  virtual uint32_t convert(const char* text);
  virtual int getResult();
  virtual int getDetailError();
  virtual const char* getDetailString();
  virtual const char* getJobId();
  // Text of the first element so named (null name: getDataName()), optionally the first with the
  // attribute of that exact value; null when there is none.
  virtual const char* getValueOf(const char* name, const char* attrName = nullptr, const char* attrValue = nullptr);
  virtual const char* getDataName() const;
  virtual void freeResponse();
  // Frees the responses linked before (through the transport) and adopts these.
  virtual void linkResponse(_tagCmdSpec* responses, uint32_t count);
  virtual void unlinkResponse();
  virtual int validate();
  virtual void freeParamSet();
  // Adopts the list (allocated with new), freeing the earlier one.
  virtual void linkParamSet(keyvalue_list* list);
  virtual int memorizeParamSet();
  virtual const keyvalue_list* getMemorizedParamSet() const;
  virtual uint32_t retrieveParamSet(keyvalue_list* list, uint32_t index);
  // All responses' application data joined; free the block with free().
  virtual unsigned char* getJoinedAppData(uint32_t* size);
  // Reads another filter's linked responses without owning them; null forgets them.
  virtual void refer(const CResponseFilter* other);
  virtual int findFirstNode(const _tagXmlElemKeyValue** element, const char* name, const char* attrName = nullptr,
                            const char* attrValue = nullptr);
  virtual const char* findFirstAttr(const _tagXmlElemKeyValue* element, const char* name);
  virtual const _tagCmdSpec* getResponse(uint32_t index) const;
  virtual uint32_t getResponseCount() const;
  virtual int findNode(const _tagXmlElemKeyValue* tree, const _tagXmlElemKeyValue** element, const char* name,
                       const char* attrName, const char* attrValue);

 protected:
  CVeruduMng m_mng;
  _tagCmdSpec* m_responses = nullptr;
  uint32_t m_responseCount = 0;
  keyvalue_list* m_paramSet = nullptr;
  const _tagCmdSpec* m_referred = nullptr;
  uint32_t m_referredCount = 0;
};
