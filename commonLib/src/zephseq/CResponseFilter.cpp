/*
 * Gives access to the responses of a send and looks up values in them by element name. Linked
 * responses are owned and freed here, while referred ones are borrowed from another filter and
 * used when none are linked. Lookups go from getValueOf through findFirstNode to findNode and
 * return pointers into the response, which become invalid once it is freed. A memorized parameter
 * list is kept apart, so it survives a change of response.
 */
#include "CResponseFilter.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "comlog.h"
#include "zeph_ops.h"

CResponseFilter::CResponseFilter() = default;

CResponseFilter::~CResponseFilter() {
  freeResponse();
  freeParamSet();
}

int CResponseFilter::get(const char**) { return 0; }

uint32_t CResponseFilter::convert(const char*) { return 0; }

int CResponseFilter::getResult() {
  const char* value = getValueOf("zeph:response");
  if (!value) return ZEPH_RESULT_ABSENT;
  // OK is matched in any letter case but NG only in capitals: "ok" counts as OK, "ng" as another
  // result.
  if (strcasecmp(value, "OK") == 0) return ZEPH_RESULT_OK;
  if (std::strcmp(value, "NG") == 0) return ZEPH_RESULT_NG;
  return ZEPH_RESULT_OTHER;
}

int CResponseFilter::getDetailError() {
  const char* detail = getDetailString();
  return zephDetailToRiza(detail);
}

const char* CResponseFilter::getDetailString() { return getValueOf("zeph:response_detail"); }

const char* CResponseFilter::getJobId() { return getValueOf("zeph:jobID"); }

// Null means there is no such element, and an empty string means it is there without text.
// CDataSizeFilter builds its two error codes on this difference.
const char* CResponseFilter::getValueOf(const char* name, const char* attrName, const char* attrValue) {
  const _tagXmlElemKeyValue* element = nullptr;
  if (findFirstNode(&element, name, attrName, attrValue) != FILTER_FOUND || !element) return nullptr;
  return element->text ? element->text : "";
}

const char* CResponseFilter::getDataName() const { return "zeph:response"; }

void CResponseFilter::freeResponse() {
  if (m_responses) CVeruduMng::FreeCommandResponse(m_responses, m_responseCount);
  m_responses = nullptr;
  m_responseCount = 0;
}

// Takes ownership. Linking the same array again must not free it, so then only the count changes.
void CResponseFilter::linkResponse(_tagCmdSpec* responses, uint32_t count) {
  if (responses != m_responses) freeResponse();
  m_responses = responses;
  m_responseCount = responses ? count : 0;
}

// Lets go of the responses without freeing them, so from here on the caller has to.
void CResponseFilter::unlinkResponse() {
  m_responses = nullptr;
  m_responseCount = 0;
}

int CResponseFilter::validate() { return 0; }

void CResponseFilter::freeParamSet() {
  delete m_paramSet;
  m_paramSet = nullptr;
}

void CResponseFilter::linkParamSet(keyvalue_list* list) {
  if (list == m_paramSet) return;
  freeParamSet();
  m_paramSet = list;
}

int CResponseFilter::memorizeParamSet() {
  // The new list is filled before it replaces the old one, so a memory shortage leaves the earlier
  // list in place. With no response an empty list is memorized, and the result is still 0.
  auto* list = new (std::nothrow) keyvalue_list;
  if (!list) return 7;
  try {
    retrieveParamSet(list, 0);
  } catch (const std::bad_alloc&) {
    delete list;
    return 7;
  }
  linkParamSet(list);
  return 0;
}

const keyvalue_list* CResponseFilter::getMemorizedParamSet() const { return m_paramSet; }

// Appends to the list without clearing it. Null names and texts become empty strings, so the pairs
// stay valid after the response is freed.
uint32_t CResponseFilter::retrieveParamSet(keyvalue_list* list, uint32_t index) {
  const _tagCmdSpec* response = getResponse(index);
  if (!list || !response || !response->params) return 0;
  for (uint32_t i = 0; i < response->paramCount; ++i) {
    const _tagXmlElemKeyValue& p = response->params[i];
    list->emplace_back(p.name ? p.name : "", p.text ? p.text : "");
  }
  return response->paramCount;
}

unsigned char* CResponseFilter::getJoinedAppData(uint32_t* size) {
  if (!size) return nullptr;
  // The sum is kept in 64 bits because several 32-bit sizes can exceed 32 bits; such a total is
  // refused instead of wrapping into a block that is too small.
  uint64_t total = 0;
  for (uint32_t i = 0; i < getResponseCount(); ++i)
    if (getResponse(i)->appData) total += getResponse(i)->appDataSize;
  if (total > UINT32_MAX) return nullptr;
  // One byte at least, so that an empty result is still a block the caller frees.
  auto* block = static_cast<unsigned char*>(std::malloc(total ? total : 1));
  if (!block) return nullptr;
  uint64_t at = 0;
  for (uint32_t i = 0; i < getResponseCount(); ++i) {
    const _tagCmdSpec* r = getResponse(i);
    // Skips what the first loop did not count, so the copies fill exactly the block's total.
    if (!r->appData || r->appDataSize == 0) continue;
    std::memcpy(block + at, r->appData, r->appDataSize);
    at += r->appDataSize;
  }
  *size = static_cast<uint32_t>(total);
  return block;
}

// Copies only the pointer and count, so the other filter must keep its responses linked while this
// one reads them. What the other filter itself refers to is not passed on.
void CResponseFilter::refer(const CResponseFilter* other) {
  m_referred = other ? other->m_responses : nullptr;
  m_referredCount = other && other->m_responses ? other->m_responseCount : 0;
}

int CResponseFilter::findFirstNode(const _tagXmlElemKeyValue** element, const char* name, const char* attrName,
                                   const char* attrValue) {
  uint32_t count = getResponseCount();
  if (count == 0) return FILTER_NO_RESPONSE;
  // Responses are searched in order, so a name found in several gives the value of the earliest.
  for (uint32_t r = 0; r < count; ++r) {
    const _tagCmdSpec* response = getResponse(r);
    for (uint32_t i = 0; response->params && i < response->paramCount; ++i)
      if (findNode(&response->params[i], element, name, attrName, attrValue) == FILTER_FOUND) return FILTER_FOUND;
  }
  return FILTER_NOT_FOUND;
}

const char* CResponseFilter::findFirstAttr(const _tagXmlElemKeyValue* element, const char* name) {
  if (!element || !name) return nullptr;
  xmlelem_list found = CPipicoKeyValueParser::GetAttribute(element, name);
  if (found.empty()) return nullptr;
  return found.front()->text ? found.front()->text : "";
}

const _tagCmdSpec* CResponseFilter::getResponse(uint32_t index) const {
  if (m_responses && index < m_responseCount) return &m_responses[index];
  if (m_referred && index < m_referredCount) return &m_referred[index];
  return nullptr;
}

// The two sets are never added up: with one linked and three referred responses the count is 1, so
// loops bounded by it see the linked one only.
uint32_t CResponseFilter::getResponseCount() const {
  if (m_responses) return m_responseCount;
  if (m_referred) return m_referredCount;
  return 0;
}

int CResponseFilter::findNode(const _tagXmlElemKeyValue* tree, const _tagXmlElemKeyValue** element, const char* name,
                              const char* attrName, const char* attrValue) {
  if (!tree) return FILTER_NOT_FOUND;
  if (!name) name = getDataName();
  // The attribute test applies only when both name and value are given; one alone is ignored.
  bool condition = attrName && attrValue;
  for (const _tagXmlElemKeyValue* candidate : CPipicoKeyValueParser::GetElement(tree, name)) {
    if (condition) {
      bool matches = false;
      for (uint32_t a = 0; candidate->attributes && a < candidate->attributeCount; ++a) {
        const _tagXmlElemKeyValue& attr = candidate->attributes[a];
        if (attr.name && std::strcmp(attr.name, attrName) == 0 && attr.text && std::strcmp(attr.text, attrValue) == 0) {
          matches = true;
          break;
        }
      }
      if (!matches) continue;
    }
    // The output is written only on a match, so callers set it to null beforehand.
    if (element) *element = candidate;
    return FILTER_FOUND;
  }
  return FILTER_NOT_FOUND;
}
