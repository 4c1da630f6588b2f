// One direction of a pipe pair: a FIFO opened for reading or for writing. Opens and reads can be
// broken off from another thread (Disable); after that every open or read fails at once.
// The end first opened stays open, as a duplicate, for the life of the object: a server between
// two clients then never leaves its FIFO without its reader or writer, so a client that opens in
// that moment neither fails its first write nor sees the end of input before its answer.
#pragma once

#include <string>

#include "PipeResult.h"

class CNamedPipe {
 public:
  static constexpr unsigned kNoLimit = 0xFFFFFFFFu;

  CNamedPipe(const char* readPath, const char* writePath, bool unlinkOnDestroy);
  // Closes; with unlink-on-destroy also removes the FIFO files.
  ~CNamedPipe();
  CNamedPipe(const CNamedPipe&) = delete;
  CNamedPipe& operator=(const CNamedPipe&) = delete;

  // A read end opens at once; a write end waits for a reader, for at most `timeoutMs`.
  PIPE_RESULT OpenForRead(unsigned timeoutMs = kNoLimit);
  PIPE_RESULT OpenForWrite(unsigned timeoutMs = kNoLimit);
  // mode 0 read, 1 write. Creates the FIFO when missing. Descriptor or -1.
  int OpenPipe(const char* path, int mode, PIPE_RESULT* result, unsigned timeoutMs = kNoLimit);
  // Makes the FIFO (0600) in the private pipe folder, creating the folder. 0 or -1.
  static int CreateFIFO(const char* path, PIPE_RESULT* result);

  // One read of at most `size` bytes, waiting for at most `timeoutMs`; *count 0 on failure.
  bool Read(void* buffer, unsigned size, unsigned* count, unsigned timeoutMs = kNoLimit);
  bool Write(const void* data, unsigned size, unsigned* count);
  void Close();
  static void CloseFIFO(int descriptor);
  // Safe to call from another thread while an open or read waits.
  void Disable();

 private:
  int m_wakeUp;
  std::string m_readPath;
  std::string m_writePath;
  int m_readDescriptor = -1;
  int m_writeDescriptor = -1;
  int m_keptDescriptor = -1;
  bool m_unlinkOnDestroy;
  bool m_writerSeen = false;
};
