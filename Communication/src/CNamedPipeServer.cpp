#include "CNamedPipeServer.h"

#include <new>

CNamedPipeServer::CNamedPipeServer(const char* inboundName, const char* outboundName, bool flag,
                                   unsigned inBufferSize, unsigned outBufferSize, void* event,
                                   unsigned connectionTimeout, unsigned communicationTimeout, int value,
                                   unsigned unsignedValue)
    : CNamedPipeEnd(inboundName, outboundName, flag, inBufferSize, outBufferSize, event, connectionTimeout,
                     communicationTimeout),
      m_value(value),
      m_unsignedValue(unsignedValue) {}

CNamedPipeServer::~CNamedPipeServer() { Close(); }

bool CNamedPipeServer::Create() {
  if (m_created) return true;
  if (m_hasInbound) {
    m_readPipe.reset(new (std::nothrow) CNamedPipe(m_inboundName.c_str(), nullptr, true));
    if (!m_readPipe) {
      Close();
      return false;
    }
  }
  if (m_hasOutbound) {
    m_writePipe.reset(new (std::nothrow) CNamedPipe(nullptr, m_outboundName.c_str(), true));
    if (!m_writePipe) {
      Close();
      return false;
    }
  }
  m_created = true;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeServer::Listen() {
  if (!m_created) {
    m_result = PIPE_RESULT_NOT_OPEN;
    return false;
  }
  if (m_connected) return true;
  // Inbound first: the client opens its outbound end (our inbound) first, so both meet.
  if (m_readPipe) {
    m_result = m_readPipe->OpenForRead();
    if (m_result != PIPE_RESULT_SUCCESS) return false;
    m_inboundConnected = true;
  }
  if (m_writePipe) {
    m_result = m_writePipe->OpenForWrite();
    if (m_result != PIPE_RESULT_SUCCESS) {
      PIPE_RESULT failure = m_result;
      Disconnect();
      m_result = failure;
      return false;
    }
    m_outboundConnected = true;
  }
  m_connected = true;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeServer::Disconnect() {
  m_inboundConnected = false;
  if (m_readPipe) m_readPipe->Close();
  m_outboundConnected = false;
  if (m_writePipe) m_writePipe->Close();
  m_connected = false;
  return true;
}

void CNamedPipeServer::Close() {
  Disconnect();
  CNamedPipeBase::Close();
  m_created = false;
}

void CNamedPipeServer::ReceivedEndRequest() {
  if (m_readPipe) m_readPipe->Disable();
  if (m_writePipe) m_writePipe->Disable();
}
