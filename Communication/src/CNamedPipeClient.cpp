#include "CNamedPipeClient.h"

#include <new>

CNamedPipeClient::CNamedPipeClient(const char* inboundName, const char* outboundName, bool flag,
                                   int openRetryCount, unsigned inBufferSize, unsigned outBufferSize,
                                   void* event, unsigned connectionTimeout, unsigned communicationTimeout)
    : CNamedPipeBase(inboundName, outboundName, flag, inBufferSize, outBufferSize, event, connectionTimeout,
                     communicationTimeout),
      m_openRetryCount(openRetryCount < 0 ? 0 : openRetryCount) {
  m_boundedReceive = true;
}

CNamedPipeClient::~CNamedPipeClient() { Close(); }

bool CNamedPipeClient::Open() {
  if (m_connected) {
    m_result = PIPE_RESULT_ALREADY_OPEN;
    return true;
  }
  // Outbound first: the server opens its inbound end (our outbound) first, so both meet.
  if (m_hasOutbound) {
    m_writePipe.reset(new (std::nothrow) CNamedPipe(nullptr, m_outboundName.c_str(), false));
    if (!m_writePipe) {
      Close();
      return false;
    }
    m_result = m_writePipe->OpenForWrite(m_connectionTimeout);
    if (m_result != PIPE_RESULT_SUCCESS) {
      PIPE_RESULT failure = m_result;
      Close();
      m_result = failure;
      return false;
    }
  }
  if (m_hasInbound) {
    m_readPipe.reset(new (std::nothrow) CNamedPipe(m_inboundName.c_str(), nullptr, false));
    if (!m_readPipe) {
      Close();
      return false;
    }
    m_result = m_readPipe->OpenForRead(m_connectionTimeout);
    if (m_result != PIPE_RESULT_SUCCESS) {
      PIPE_RESULT failure = m_result;
      Close();
      m_result = failure;
      return false;
    }
  }
  m_connected = true;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeClient::Connect() {
  if (m_connected) return true;
  m_result = PIPE_RESULT_NOT_OPEN;
  return false;
}

bool CNamedPipeClient::Disconnect() {
  Close();
  return true;
}

void CNamedPipeClient::Close() { CNamedPipeBase::Close(); }
