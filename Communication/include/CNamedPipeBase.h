// State and message transfer shared by both ends of a pipe pair. One message is one write of at
// most the out-buffer size, received by one read of at most the in-buffer size. Message bytes are
// never logged: they can carry a printer's password.
#pragma once

#include <memory>
#include <string>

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
  bool ReadData(CPipeData* data);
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
};
