/*
 * Opens, reads and writes FIFOs and turns system errors of an open into PIPE_RESULT values.
 * OpenForRead and OpenForWrite go through OpenPipe, which first makes sure the FIFO exists and
 * then opens it. Opens and reads also watch m_wakeUp, which Disable signals; writes do not. A
 * descriptor of -1 marks a closed end.
 */
#include "CNamedPipe.h"

#include <unistd.h>

#include <cerrno>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "PlatformIpc.h"

namespace {

PIPE_RESULT OpenErrorResult(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
    case EROFS:
      return PIPE_RESULT_ACCESS_DENIED;
    case ENOENT:
      return PIPE_RESULT_NOT_FOUND;
    case ENOMEM:
      return PIPE_RESULT_NO_MEMORY;
    case EINVAL:
      return PIPE_RESULT_INVALID_PARAMETER;
    case ETXTBSY:
      return PIPE_RESULT_BUSY;
    default:
      return PIPE_RESULT_OTHER;
  }
}

// Null and empty paths are refused before anything touches the file system.
bool UsablePath(const char* path, PIPE_RESULT* result) {
  if (!path) {
    *result = PIPE_RESULT_INVALID_PARAMETER;
    return false;
  }
  if (!*path) {
    *result = PIPE_RESULT_EMPTY_PATH;
    return false;
  }
  return true;
}

}  // namespace

// A null path is stored as an empty one, so a later open of that end reports
// PIPE_RESULT_EMPTY_PATH.
CNamedPipe::CNamedPipe(const char* readPath, const char* writePath, bool unlinkOnDestroy)
    : m_wakeUp(CreateWakeUpDescriptor()),
      m_readPath(readPath ? readPath : ""),
      m_writePath(writePath ? writePath : ""),
      m_unlinkOnDestroy(unlinkOnDestroy) {}

CNamedPipe::~CNamedPipe() {
  Close();
  if (m_unlinkOnDestroy) {
    if (!m_readPath.empty()) unlink(m_readPath.c_str());
    if (!m_writePath.empty()) unlink(m_writePath.c_str());
  }
  // The kept duplicate and the wake-up descriptor are released only here. No other thread may
  // still be in an open, a read or Disable by then.
  CloseFIFO(m_keptDescriptor);
  CloseDescriptor(m_wakeUp);
}

PIPE_RESULT CNamedPipe::OpenForRead(unsigned timeoutMs) {
  // Opening again over an open descriptor would lose it, so Close has to come first.
  if (m_readDescriptor != -1) return PIPE_RESULT_OTHER;
  PIPE_RESULT result = PIPE_RESULT_SUCCESS;
  m_readDescriptor = OpenPipe(m_readPath.c_str(), 0, &result, timeoutMs);
  // Each opening starts afresh: a writer seen in an earlier one must not count for this one.
  m_writerSeen = false;
  if (m_keptDescriptor == -1) m_keptDescriptor = DuplicateDescriptor(m_readDescriptor);
  return result;
}

PIPE_RESULT CNamedPipe::OpenForWrite(unsigned timeoutMs) {
  if (m_writeDescriptor != -1) return PIPE_RESULT_OTHER;
  PIPE_RESULT result = PIPE_RESULT_SUCCESS;
  m_writeDescriptor = OpenPipe(m_writePath.c_str(), 1, &result, timeoutMs);
  if (m_keptDescriptor == -1) m_keptDescriptor = DuplicateDescriptor(m_writeDescriptor);
  return result;
}

int CNamedPipe::OpenPipe(const char* path, int mode, PIPE_RESULT* result, unsigned timeoutMs) {
  PIPE_RESULT ignored = 0;
  if (!result) result = &ignored;
  if (!UsablePath(path, result)) return -1;
  PIPE_RESULT created = 0;
  // The outcome is not checked here. If the FIFO could not be made, the open below fails and its
  // error decides the result.
  CreateFIFO(path, &created);  // an existing FIFO is reused
  // The writer must never die of SIGPIPE when its reader goes away.
  if (mode == 1) IgnoreBrokenPipeSignal();
  // Without this descriptor Disable could not break off a waiting open, so none is started.
  if (m_wakeUp < 0) {
    *result = PIPE_RESULT_OTHER;
    return -1;
  }
  int error = 0;
  int fd = OpenFifo(path, mode == 0 ? FifoDirection::kRead : FifoDirection::kWrite, m_wakeUp, timeoutMs, &error);
  if (fd < 0) {
    *result = OpenErrorResult(error);
    return -1;
  }
  *result = PIPE_RESULT_SUCCESS;
  return fd;
}

int CNamedPipe::CreateFIFO(const char* path, PIPE_RESULT* result) {
  PIPE_RESULT ignored = 0;
  if (!result) result = &ignored;
  if (!UsablePath(path, result)) return -1;
  std::string folder;
  // The empty name is passed to get the folder; the FIFO itself is made at the given path.
  if (!CCommonUtility::CreatePipeName("", &folder)) {
    CMLOG('e', 0, "CreatePipeName() failed.");
    *result = PIPE_RESULT_OTHER;
    return -1;
  }
  // The pipe folder is private: FIFOs of others must not be planted beside ours.
  if (!CreatePrivateFolder(folder)) {
    CMLOG('e', 0, "CreateIfFolderIsNotExists() failed.");
    *result = PIPE_RESULT_OTHER;
    return -1;
  }
  int error = 0;
  if (MakeFifo(path, &error) != 0) {
    *result = error == ENOMEM ? PIPE_RESULT_NO_MEMORY
              : (error == EACCES || error == EROFS) ? PIPE_RESULT_ACCESS_DENIED
                                                    : PIPE_RESULT_OTHER;
    return -1;
  }
  *result = PIPE_RESULT_SUCCESS;
  return 0;
}

bool CNamedPipe::Read(void* buffer, unsigned size, unsigned* count, unsigned timeoutMs) {
  if (count) *count = 0;
  if (m_readDescriptor == -1 || !buffer) return false;
  int error = 0;
  ssize_t n = ReadFifo(m_readDescriptor, buffer, size, m_wakeUp, timeoutMs, &m_writerSeen, &error);
  if (n < 0) return false;
  // Zero bytes is a success, not a failure: it returns true with a count of 0, which the caller
  // takes as the end of input.
  if (count) *count = static_cast<unsigned>(n);
  return true;
}

// Has no time-out and does not watch m_wakeUp, so Disable cannot break it off.
bool CNamedPipe::Write(const void* data, unsigned size, unsigned* count) {
  if (count) *count = 0;
  if (m_writeDescriptor == -1 || !data) return false;
  int error = 0;
  ssize_t n = WriteFifo(m_writeDescriptor, data, size, &error);
  if (n < 0) return false;
  if (count) *count = static_cast<unsigned>(n);
  return true;
}

// Resetting to -1 makes a second Close harmless and lets the ends be opened again.
// m_keptDescriptor deliberately stays open.
void CNamedPipe::Close() {
  CloseFIFO(m_readDescriptor);
  CloseFIFO(m_writeDescriptor);
  m_readDescriptor = -1;
  m_writeDescriptor = -1;
}

void CNamedPipe::CloseFIFO(int descriptor) {
  if (descriptor != -1) CloseDescriptor(descriptor);
}

// Only signals. The descriptors stay open, so a thread still waiting on them does not have them
// closed under it.
void CNamedPipe::Disable() { SignalWakeUp(m_wakeUp); }
