// The background task's end of a pipe pair: reads the inbound FIFO, writes the outbound FIFO,
// serves one client at a time and removes both FIFO files when it closes.
#pragma once

#include "CNamedPipeEnd.h"
#include "ICommServer.h"

class CNamedPipeServer : public CNamedPipeEnd<ICommServer<void*, PIPE_RESULT>> {
 public:
  // The time-outs, the flag, the event and the two last values are kept only: the server waits
  // without limit, and ReceivedEndRequest breaks the wait off.
  CNamedPipeServer(const char* inboundName, const char* outboundName, bool flag, unsigned inBufferSize,
                   unsigned outBufferSize, void* event, unsigned connectionTimeout,
                   unsigned communicationTimeout, int value, unsigned unsignedValue);
  ~CNamedPipeServer() override;

  bool Create() override;
  // Waits until a client has opened both FIFOs.
  bool Listen() override;
  bool Disconnect() override;
  void Close() override;
  bool IsCreated() const override { return m_created; }
  // From another thread: a waiting Listen or Receive returns false, and every later open or read
  // of this server fails at once. Writes are not affected.
  void ReceivedEndRequest() override;

  bool IsInboundConnecting() const override { return m_inboundConnected; }
  bool IsOutboundConnecting() const override { return m_outboundConnected; }

 private:
  bool m_created = false;
  bool m_inboundConnected = false;
  bool m_outboundConnected = false;
  [[maybe_unused]] int m_value = 0;
  [[maybe_unused]] unsigned m_unsignedValue = 0;
};
