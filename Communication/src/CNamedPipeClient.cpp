/*
 * Opens the client's end of the pipe pair and starts a session on it. Open writes a fresh session
 * mark before anything else; ReadData in the base class then skips input until the server's
 * answering mark with the same id. Any failure on the way closes both ends.
 */
#include "CNamedPipeClient.h"

#include <new>

CNamedPipeClient::CNamedPipeClient(const char* inboundName, const char* outboundName, bool flag,
                                   int openRetryCount, unsigned inBufferSize, unsigned outBufferSize,
                                   void* event, unsigned connectionTimeout, unsigned communicationTimeout)
    : CNamedPipeEnd(inboundName, outboundName, flag, inBufferSize, outBufferSize, event, connectionTimeout,
                     communicationTimeout),
      m_openRetryCount(openRetryCount < 0 ? 0 : openRetryCount) {
  // Makes ReadData wait under m_communicationTimeout instead of without limit.
  m_boundedReceive = true;
}

CNamedPipeClient::~CNamedPipeClient() { Close(); }

bool CNamedPipeClient::Open() {
  if (m_connected) {
    m_result = PIPE_RESULT_ALREADY_OPEN;
    return true;
  }
  // Outbound first: the server opens its inbound end (our outbound) first, so both meet.
  // The session mark goes first, so that the server can tell this client's bytes from any an
  // earlier client left in the FIFO.
  m_session = NewSessionId();
  bool marked = true;
  if ((m_hasOutbound && !(OpenEnd(&m_writePipe, false) && (marked = WriteSessionMark(m_session)))) ||
      (m_hasInbound && !OpenEnd(&m_readPipe, true))) {
    // WriteSessionMark sets no result, so m_result would still hold the success of OpenEnd; a
    // failed mark is therefore reported as an I/O failure.
    PIPE_RESULT failure = marked ? m_result : PIPE_RESULT_IO_FAILED;
    Close();
    m_result = failure;
    return false;
  }
  // The server answers with a mark only when it has both directions, so a one-way client must not
  // wait for one.
  m_awaitingMark = m_hasOutbound && m_hasInbound;
  m_connected = true;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeClient::OpenEnd(std::unique_ptr<CNamedPipe>* pipe, bool forReading) {
  const char* name = forReading ? m_inboundName.c_str() : m_outboundName.c_str();
  pipe->reset(forReading ? new (std::nothrow) CNamedPipe(name, nullptr, false)
                         : new (std::nothrow) CNamedPipe(nullptr, name, false));
  if (!*pipe) {
    m_result = PIPE_RESULT_NO_MEMORY;
    return false;
  }
  m_result = forReading ? (*pipe)->OpenForRead(m_connectionTimeout) : (*pipe)->OpenForWrite(m_connectionTimeout);
  return m_result == PIPE_RESULT_SUCCESS;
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
