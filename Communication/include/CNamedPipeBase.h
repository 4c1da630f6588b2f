// State and message transfer shared by both ends of a pipe pair. One message is one write of at
// most the out-buffer size, received by one read of at most the in-buffer size. Message bytes are
// never logged: they can carry a printer's password.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "CNamedPipe.h"
#include "CPipeData.h"
#include "PipeResult.h"

class CNamedPipeBase {
 public:
  CNamedPipeBase(const char* inboundName, const char* outboundName, bool flag, unsigned inBufferSize,
                 unsigned outBufferSize, void* event, unsigned connectionTimeout, unsigned communicationTimeout);
  virtual ~CNamedPipeBase();
  CNamedPipeBase(const CNamedPipeBase&) = delete;
  CNamedPipeBase& operator=(const CNamedPipeBase&) = delete;

  virtual bool IsConnected() const { return m_connected; }
  // Destroys both pipe objects (which removes the FIFO files where they were made so).
  virtual void Close();
  virtual void SetConnectionTimeout(unsigned milliseconds) { m_connectionTimeout = milliseconds; }
  virtual void SetCommunicationTimeout(unsigned milliseconds) { m_communicationTimeout = milliseconds; }
  virtual bool Receive(CPipeData* data);
  virtual bool Send(const CPipeData& data, unsigned* written);
  virtual PIPE_RESULT GetResult() const { return m_result; }
  virtual void ClearResult() { m_result = PIPE_RESULT_SUCCESS; }
  virtual bool IsInboundConnecting() const = 0;
  virtual bool IsOutboundConnecting() const = 0;

 protected:
  // Sessions: a FIFO outlives each client, so bytes one client left behind (unread messages, a
  // broken frame) would reach the next. A client therefore starts with a session mark carrying a
  // random id; the server skips everything before the next mark and answers with the same mark,
  // and the client skips everything before the answer with its own id. A mark in the middle of a
  // session is the next client arriving: the session ends there and the mark is kept for Listen.
  using SessionId = std::array<unsigned char, 16>;
  enum class MarkSearch { kFound, kEndOfInput, kFailed };
  static SessionId NewSessionId();
  bool WriteSessionMark(const SessionId& id);
  // Reads and drops bytes up to and including the next session mark.
  MarkSearch FindSessionMark(unsigned limit, SessionId* id);
  // Bytes read ahead of the current session belong to it: they go when it ends without a
  // following mark.
  void EndSession();

  bool ReadData(CPipeData* data);
  // One read: bytes read ahead first, then the FIFO. False on failure; *count 0 at the end of input.
  bool ReadSome(unsigned char* buffer, unsigned size, unsigned* count, unsigned limit);
  bool ReadExactly(unsigned char* buffer, unsigned size, unsigned limit);
  bool WriteData(const CPipeData& data, unsigned* written);
  static PIPE_RESULT ConvertToPipeResult(unsigned error);
  static unsigned long GetLastSystemError();

  std::string m_inboundName;
  std::string m_outboundName;
  bool m_hasInbound;
  bool m_hasOutbound;
  unsigned m_inBufferSize;
  unsigned m_outBufferSize;
  unsigned m_connectionTimeout;
  unsigned m_communicationTimeout;
  bool m_flag;
  bool m_connected = false;
  void* m_event;
  std::unique_ptr<CNamedPipe> m_readPipe;
  std::unique_ptr<CNamedPipe> m_writePipe;
  PIPE_RESULT m_result = PIPE_RESULT_SUCCESS;
  // Whether a receive waits at most the communication time-out (else without limit).
  bool m_boundedReceive = false;
  std::vector<unsigned char> m_readAhead;
  // The id of this end's session, and whether the answering mark is still to be read (client).
  SessionId m_session{};
  bool m_awaitingMark = false;
  // A mark read in the middle of a session: that session is over and the next one starts with it.
  bool m_nextSessionMarked = false;
};
