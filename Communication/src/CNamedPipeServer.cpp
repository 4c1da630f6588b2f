/*
 * Serves one client at a time over a pipe pair that outlives each session. Create builds the pipe
 * objects, Listen opens them and waits for a client's session mark, and Disconnect closes them but
 * keeps the objects, so Listen can run again for the next client. Close drops the objects too,
 * after which Create is needed first.
 */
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
  auto fail = [this](PIPE_RESULT failure) {
    // Disconnect and not Close, so that a later Listen needs no new Create. The failure code is
    // passed by value and stored last.
    Disconnect();
    m_result = failure;
    return false;
  };
  if (m_readPipe) {
    m_result = m_readPipe->OpenForRead();
    if (m_result != PIPE_RESULT_SUCCESS) return false;
    m_inboundConnected = true;
    // The session starts at the client's mark; what came before it is an earlier client's.
    while (!m_nextSessionMarked) {
      switch (FindSessionMark(CNamedPipe::kNoLimit, &m_session)) {
        case MarkSearch::kFound:
          m_nextSessionMarked = true;
          break;
        case MarkSearch::kEndOfInput:  // a writer left without starting a session: wait for the next
          // With the writer gone, further reads would only report end of input again, so the pipe
          // is reopened to wait for another.
          m_readPipe->Close();
          m_result = m_readPipe->OpenForRead();
          if (m_result != PIPE_RESULT_SUCCESS) return fail(m_result);
          break;
        case MarkSearch::kFailed:
          return fail(PIPE_RESULT_OTHER);
      }
    }
  }
  if (m_writePipe) {
    m_result = m_writePipe->OpenForWrite();
    if (m_result != PIPE_RESULT_SUCCESS) return fail(m_result);
    m_outboundConnected = true;
    // The answering mark tells the client where its session starts in what it reads.
    if (m_readPipe && !WriteSessionMark(m_session)) return fail(PIPE_RESULT_IO_FAILED);
  }
  // While set, this flag makes ReadData refuse, so it is cleared only once both directions are
  // ready. If Listen fails before this point, the flag stays set: EndSession keeps the read-ahead,
  // and the next Listen goes on with the same m_session and does not search for a mark again.
  m_nextSessionMarked = false;
  m_connected = true;
  m_result = PIPE_RESULT_SUCCESS;
  return true;
}

bool CNamedPipeServer::Disconnect() {
  // Runs while m_nextSessionMarked still tells whether the read-ahead belongs to the next client.
  EndSession();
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
