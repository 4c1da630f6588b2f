/*
 * Holds what one command needs and turns it into the parameter array of a spec. Parameters and
 * login parameters collect in two lists, and setParamSet merges them with the values that depend
 * on step and operation. The job id is either a stored parameter or a host number printed with
 * eight digits. Requests link into a chain through plain pointers that the class does not own.
 */
#include "CRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "comlog.h"
#include "zeph_rules.h"

namespace {
const char kJobIdName[] = "zeph:jobID";
}

// The service name is copied, but the job description is only pointed to, so its text must outlive
// the request.
CRequest::CRequest(const char* service, E_ZEPHOP_TYPE operation, const char* jobDescription, E_ZEPHSEQ_STEP step)
    : m_service(service ? strdup(service) : nullptr),
      m_operation(operation),
      m_step(step),
      m_jobDescription(jobDescription ? jobDescription : "") {}

// The next request and the checker are not deleted; whoever built the chain frees each link.
CRequest::~CRequest() {
  std::free(m_service);
  std::free(m_appData);
  std::free(m_appDataPath);
}

const _tagCmdSpec* CRequest::get(cmdspec_autoptr& owner) { return get(owner.subst()); }

const char* CRequest::getOperationString() const {
  // The operation indexes the table, so the range is checked first. Any step other than end or
  // body gives the start name.
  if (m_operation >= ZEPHOP_COUNT) return "";
  const ZephOpStrings& names = ZEPH_OP_STRINGS[m_operation];
  if (m_step == ZEPHSEQ_END) return names.end;
  if (m_step == ZEPHSEQ_BODY) return names.body;
  return names.start;
}

const char* CRequest::getService() const { return m_service; }

bool CRequest::addParam(const char* name, const char* value) {
  if (!name) return false;
  return addParam(node_t(name, value ? value : ""));
}

bool CRequest::addParam(const node_t& node) { return zeph_rules::add_node(&m_params, node, true); }

// The result says whether the list had nodes, not whether each was added, so an empty list gives
// false.
bool CRequest::addParam(const node_list& nodes) {
  for (const node_t& node : nodes) addParam(node);
  return !nodes.empty();
}

bool CRequest::addAuthParam(const node_t& node) { return zeph_rules::add_node(&m_authParams, node, true); }

bool CRequest::copyAppData(const unsigned char* data, uint32_t size) {
  // The old block goes first, so after a memory shortage the request carries no data rather than
  // the old data.
  std::free(m_appData);
  m_appData = nullptr;
  m_appDataSize = 0;
  if (!data || size == 0) return true;
  m_appData = static_cast<unsigned char*>(std::malloc(size));
  if (!m_appData) return false;
  std::memcpy(m_appData, data, size);
  m_appDataSize = size;
  return true;
}

bool CRequest::setAppDataPath(const char* path, uint32_t memorySize) {
  std::free(m_appDataPath);
  m_appDataPath = nullptr;
  m_memorySize = memorySize == 0 ? 1 : memorySize;
  if (!path) return true;
  m_appDataPath = strdup(path);
  if (!m_appDataPath) {
    COMLOG('e', 0, "setAppDataPath failed : no memory.");
    return false;
  }
  return true;
}

// The new link takes the host job id of the link before it. Set the id before building the chain:
// a later initialize or refresh changes one request only. A request already in the chain must not
// be added again, or walking the chain would never end.
void CRequest::addTail(CRequest* next) {
  if (!next) return;
  CRequest* last = this;
  while (last->m_next) last = last->m_next;
  last->m_next = next;
  next->m_hostJobId = last->m_hostJobId;
}

int CRequest::addAuthData(const keyvalue_list&, const char*, PASSWORD_DECODER) { return 0; }

bool CRequest::addChallengeDataQuery() { return true; }

bool CRequest::setJobId(const char* jobId) {
  if (!jobId || !*jobId) return false;
  return addParam(kJobIdName, jobId);
}

std::string CRequest::getJobId() const {
  for (const node_t& node : m_params)
    if (node.getName() == kJobIdName) return node.getValue();
  // The format must match the one in setParamSet, so that both name the same job: 4711 becomes
  // 00004711 in each.
  if (getBidiSetting() == BIDI_OFF_HOST_JOBID) {
    char text[16];
    std::snprintf(text, sizeof text, "%08u", m_hostJobId);
    return text;
  }
  return "";
}

void CRequest::refreshHostJobId() {
  // Wraps within eight digits, so a long-lived chain never sends a nine-digit id.
  do {
    // From 99999999 the count goes to 0 and runs on until validJobId accepts it, which in this
    // class is at 101.
    m_hostJobId = m_hostJobId >= kHostJobIdMax ? 0 : m_hostJobId + 1;
  } while (!validJobId(m_hostJobId));
}

void CRequest::setStep(E_ZEPHSEQ_STEP step) { m_step = step; }

E_ZEPHOP_TYPE CRequest::getOperation() const { return m_operation; }

CRequest* CRequest::getNext() const { return m_next; }

void CRequest::setChecker(CResponseChecker* checker) { m_checker = checker; }

CResponseChecker* CRequest::getChecker() const { return m_checker; }

// The base request adds nothing, and 0 lets sendChain go on to send it.
int CRequest::addEncryptedDataParam(const char*, const keyvalue_list&, const char*, DATA_ENCRYPTOR) { return 0; }

const char* CRequest::getFormat() const { return ""; }

int CRequest::setParamSet(_tagCmdSpec* spec) {
  if (!spec) return 1;
  // Working on a copy keeps the step's extra values out of the request, so it can be sent again in
  // another step without them.
  node_list params = m_params;
  uint32_t bidi = getBidiSetting();
  // The bidi flag and the login parameters go out with the start command only. An operation with
  // any other bidi setting gets no flag.
  if (m_step == ZEPHSEQ_START) {
    if (bidi == BIDI_ON) zeph_rules::add_node(&params, node_t("zeph:bidi", "1"), true);
    if (bidi == BIDI_OFF_HOST_JOBID) zeph_rules::add_node(&params, node_t("zeph:bidi", "0"), true);
    for (const node_t& node : m_authParams) zeph_rules::add_node(&params, node, true);
  }
  // Unlike the flag, the host job id is added in every step, which ties the commands of a job
  // together.
  if (bidi == BIDI_OFF_HOST_JOBID) {
    char text[16];
    std::snprintf(text, sizeof text, "%08u", m_hostJobId);
    zeph_rules::add_node(&params, node_t(kJobIdName, text), false);
  }
  spec->params = nullptr;
  spec->paramCount = 0;
  if (params.empty()) return 0;
  // Zeroed slots matter because the count also covers slots not yet filled when a conversion
  // fails.
  auto* records = static_cast<_tagXmlElemKeyValue*>(std::calloc(params.size(), sizeof(_tagXmlElemKeyValue)));
  if (!records) return 7;
  // The count covers every slot so that the spec's owner cleans what was filled before a failure.
  spec->params = records;
  spec->paramCount = static_cast<uint32_t>(params.size());
  size_t i = 0;
  for (const node_t& node : params)
    if (!XmlElemKeyValue_from(node, &records[i++])) return 7;
  return 0;
}

uint32_t CRequest::getBidiSetting() const { return zephBidiSetting(m_operation); }

size_t CRequest::findParam(const char* name) const {
  size_t index = 0;
  if (!name) return m_params.size();
  for (const node_t& node : m_params) {
    if (node.getName() == name) return index;
    ++index;
  }
  return index;
}

// Draws from 0 to 99999999 and repeats on a refused value; the base check turns down 101 of these
// 100000000 values.
void CRequest::initializeHostJobId() {
  std::random_device seed;
  std::mt19937 engine(seed());
  std::uniform_int_distribution<uint32_t> draw(0, kHostJobIdMax);
  do {
    m_hostJobId = draw(engine);
  } while (!validJobId(m_hostJobId));
}

// Both id loops run until this returns true, so an override must accept some value up to
// kHostJobIdMax.
bool CRequest::validJobId(uint32_t value) const { return value > 100; }
