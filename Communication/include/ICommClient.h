// Client end of a message channel. H: the event handle type; R: the result type.
#pragma once

#include "CPipeData.h"

template <typename H, typename R>
class ICommClient {
 public:
  // Lets an owner delete a client through a pointer to this interface.
  virtual ~ICommClient() = default;
  virtual bool Open() = 0;
  virtual bool Connect() = 0;
  virtual bool Disconnect() = 0;
  virtual void Close() = 0;
  // CNamedPipeClient answers this and IsConnected from the same m_connected flag, so for a pipe
  // client the two do not differ.
  virtual bool IsOpened() const = 0;
  virtual bool IsConnected() const = 0;
  virtual void SetConnectionTimeout(unsigned milliseconds) = 0;
  virtual void SetCommunicationTimeout(unsigned milliseconds) = 0;
  virtual bool Receive(CPipeData* data) = 0;
  virtual bool Send(const CPipeData& data, unsigned* bytesWritten) = 0;
  virtual unsigned GetInBufferSize() const = 0;
  virtual unsigned GetOutBufferSize() const = 0;
  virtual int GetOpenRetryCount() const = 0;
  virtual R GetResult() const = 0;
  virtual void ClearResult() = 0;
};
