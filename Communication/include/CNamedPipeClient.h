// The application's and the agent's end of a pipe pair. Opening waits for the server at most the
// connection time-out, a receive at most the communication time-out. The FIFO files stay when
// the client closes.
#pragma once

#include "CNamedPipeEnd.h"
#include "ICommClient.h"

class CNamedPipeClient : public CNamedPipeEnd<ICommClient<void*, PIPE_RESULT>> {
 public:
  // inboundName: the FIFO this client reads (the server's outbound one); outboundName: the FIFO
  // it writes. The flag, the event and the open-retry count (negative counts as 0) are kept only.
  CNamedPipeClient(const char* inboundName, const char* outboundName, bool flag, int openRetryCount,
                   unsigned inBufferSize, unsigned outBufferSize, void* event, unsigned connectionTimeout,
                   unsigned communicationTimeout);
  ~CNamedPipeClient() override;

  // True at once when open already (result -9). False when an end cannot be opened in time;
  // both ends are closed again then.
  bool Open() override;
  bool Connect() override;
  bool Disconnect() override;
  void Close() override;
  bool IsOpened() const override { return m_connected; }
  int GetOpenRetryCount() const override { return m_openRetryCount; }

  bool IsInboundConnecting() const override { return m_readPipe != nullptr; }
  bool IsOutboundConnecting() const override { return m_writePipe != nullptr; }

 private:
  // Makes one end's pipe object and opens it within the connection time-out.
  bool OpenEnd(std::unique_ptr<CNamedPipe>* pipe, bool forReading);

  int m_openRetryCount;
};
