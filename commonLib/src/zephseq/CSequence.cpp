/*
 * Keeps the options that a run reads later; nothing is sent from here. The password, key text and
 * callback infos are held as bare pointers, so they must stay alive until the run is over.
 */
#include "CSequence.h"

#include "admbase.h"

CSequence::CSequence(bool makeJobDescription) {
  // The buffer starts zero-filled, so without a UUID it reads as empty text. Its 37 bytes take the
  // 36 characters and the terminator.
  if (makeJobDescription) admbase::generateGUID(m_jobDescription, sizeof m_jobDescription);
}

CSequence::~CSequence() = default;

void CSequence::setPasswordDecodeLogic(PASSWORD_DECODER decoder) { m_decoder = decoder; }

void CSequence::setEncryptDataLogic(DATA_ENCRYPTOR encryptor, const char* keyText) {
  m_encryptor = encryptor;
  m_keyText = keyText;
}

void CSequence::setParam(const char* password) { m_password = password; }

const char* CSequence::getParam() const { return m_password; }

const char* CSequence::getJobDescription() const { return m_jobDescription; }

bool CSequence::addStartParam(const node_t& node) {
  m_startParams.push_back(node);
  return true;
}

void CSequence::setEndSeqCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter) {
  m_end = {info, filter};
}

void CSequence::setBodySeqCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter) {
  m_bodySend = {info, filter};
}

void CSequence::setBodyRespCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter) {
  m_bodyResp = {info, filter};
}

void CSequence::setStartRespCallback(const tagRIZA_PROGRESS_CALLBACK_INFO* info, CResponseFilter* filter) {
  m_startResp = {info, filter};
}

void CSequence::setJobConf(const node_list& nodes) { m_jobConf = nodes; }

// Replaces the whole mask, the default SEQMODE_PRECHECK_USB included. To add a bit, pass getMode()
// with that bit set.
void CSequence::setMode(uint32_t bits) { m_mode = bits; }

uint32_t CSequence::getMode() const { return m_mode; }

int CSequence::readFixedJobDescription() { return 0; }
