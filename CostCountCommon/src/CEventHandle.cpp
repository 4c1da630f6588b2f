/*
 * Wraps a POSIX semaphore, either named or private to the process, and reports its waits as
 * Windows-style codes. One of the open methods has to succeed first; until then Post returns false
 * and the waits return WAIT_FAILED. Both named opens go through OpenFullName, which is where a
 * semaphore is accepted and its name remembered. Close ends the use of the semaphore, while the
 * destructor also removes the name from the system.
 */
#include "CEventHandle.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "CCMLibLogger.h"
#include "CHandleSupport.h"
#include "PlatformIpc.h"

CEventHandle::~CEventHandle() {
  // Close keeps m_name, so the name can still be unlinked afterwards. A private semaphore has an
  // empty name and stops at the next line.
  Close();
  if (m_name.empty()) return;
  std::string semaphoreName = SemaphoreNameFor(m_name);
  if (!semaphoreName.empty()) sem_unlink(semaphoreName.c_str());
}

bool CEventHandle::OpenFullName(const std::string& fullName, int flags, unsigned mode, unsigned value,
                                int* error) {
  std::string semaphoreName = SemaphoreNameFor(fullName);
  if (semaphoreName.empty()) {
    *error = EINVAL;
    return false;
  }
  // sem_open reads mode and value only with O_CREAT; an existing semaphore keeps its own.
  sem_t* semaphore = (flags & O_CREAT) ? sem_open(semaphoreName.c_str(), flags, static_cast<mode_t>(mode), value)
                                       : sem_open(semaphoreName.c_str(), flags);
  if (semaphore == SEM_FAILED) {
    *error = errno;
    return false;
  }
  // The name carries our user id, but anyone may make a file of that name: one that is not ours
  // is never used (and never removed: it is not ours to remove).
  if (!IsOwnSemaphore(semaphoreName)) {
    sem_close(semaphore);
    CMLOG('e', EACCES, "the semaphore belongs to another user. name=%s", semaphoreName.c_str());
    *error = EACCES;
    return false;
  }
  m_semaphore = semaphore;
  m_name = fullName;
  m_open = true;
  return true;
}

bool CEventHandle::Open(const char* name, int flags) {
  if (!name) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  int error = 0;
  if (m_open || !*name || !OpenFullName(name, flags, 0, 0, &error)) {
    CMLOG('e', error, "sem_open failed. name=%s", name);
    return false;
  }
  return true;
}

// Takes a short name of 1 to 5 bytes and puts kSyncNamePrefix before it. With retry, a name that
// is taken gets a number: after "ab" come "ab1", "ab2" and so on up to "ab9999". Only EEXIST leads
// to another try, which sem_open reports when flags hold both O_CREAT and O_EXCL.
bool CEventHandle::Open(const char* name, int flags, unsigned mode, unsigned value, bool retry) {
  if (!name) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  size_t length = std::strlen(name);
  if (length == 0 || length >= 6) {
    CMLOG('e', 0, "pName is illegal parameter.");
    return false;
  }
  if (m_open) return false;
  int attempts = retry ? 10000 : 1;
  std::string fullName;
  int error = 0;
  for (int i = 0; i < attempts; ++i) {
    fullName = std::string(kSyncNamePrefix) + name;
    if (i > 0) fullName += std::to_string(i);
    CMLOG('d', 0, "begin sem_open(\"%s\",%d,%d,%u)\n", fullName.c_str(), flags, static_cast<int>(mode), value);
    if (OpenFullName(fullName, flags, mode, value, &error)) return true;
    if (error != EEXIST) break;
    CMLOG('d', 0, "named samaphore exists. name=%s", fullName.c_str());
  }
  CMLOG('e', error, "sem_open failed. name=%s", fullName.c_str());
  return false;
}

bool CEventHandle::OpenPrivate(unsigned value) {
  if (m_open) return false;
  if (sem_init(&m_private, 0, value) != 0) {
    CMLOG('e', errno, "sem_init failed.");
    return false;
  }
  // This pointer into the object itself is how Close tells a private semaphore, which it destroys,
  // from a named one, which it closes.
  m_semaphore = &m_private;
  m_name.clear();
  m_open = true;
  return true;
}

bool CEventHandle::Post() { return m_open && sem_post(m_semaphore) == 0; }

void CEventHandle::Close() {
  if (!m_open) return;
  if (m_semaphore == &m_private)
    sem_destroy(&m_private);
  else
    sem_close(m_semaphore);
  m_semaphore = nullptr;
  m_open = false;
}

unsigned CEventHandle::Wait() {
  if (!m_open) return WAIT_FAILED;
  for (;;) {
    if (sem_wait(m_semaphore) == 0) return WAIT_OBJECT_0;
    // A signal handler may interrupt the wait without a post, so EINTR starts it again.
    if (errno != EINTR) return WAIT_FAILED;
  }
}

unsigned CEventHandle::TryWait() {
  if (!m_open) return WAIT_FAILED;
  for (;;) {
    if (sem_trywait(m_semaphore) == 0) return WAIT_OBJECT_0;
    if (errno == EAGAIN) return WAIT_TIMEOUT;
    if (errno != EINTR) return WAIT_FAILED;
  }
}

unsigned CEventHandle::TimedWait(unsigned milliseconds) {
  if (!m_open) return WAIT_FAILED;
  if (milliseconds == INFINITE) return Wait();
  timespec deadline{};
  // The deadline is absolute, so a wait restarted after EINTR does not grow longer, and monotonic,
  // so setting the wall clock does not move it.
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  timespec span{};
  CHandleSupport::MillisecondsToTimespec(milliseconds, &span);
  deadline.tv_sec += span.tv_sec;
  deadline.tv_nsec += span.tv_nsec;
  // tv_nsec has to stay below one second or the wait is refused. Both parts are below it, so one
  // carry is enough: 5.7 s plus 500 ms gives 5 s and 1200000000 ns, which becomes 6.2 s.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (sem_clockwait(m_semaphore, CLOCK_MONOTONIC, &deadline) == 0) return WAIT_OBJECT_0;
    if (errno == ETIMEDOUT) return WAIT_TIMEOUT;
    if (errno != EINTR) return WAIT_FAILED;
  }
}
