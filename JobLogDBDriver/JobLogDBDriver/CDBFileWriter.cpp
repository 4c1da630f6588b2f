/*
 * Collects written bytes in a buffer, flushes them to a temporary file and publishes that file by
 * renaming it over the target. Without a DeferSyncs scope, Finish syncs and closes the file before
 * the rename and syncs the folder after it. Within a scope it renames at once and leaves the open
 * descriptor in a table keyed by thread id, from which SyncAll takes it. One mutex guards that
 * table, and a scope has to be used and destroyed on the thread that created it.
 */
#include "CDBFileWriter.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "CDBFile.h"
#include "CDBSyncGroup.h"
#include "FileLayer.h"
#include "MacUtility.h"

namespace {
// Deferred syncs are kept per thread in a table, not in thread_local objects: the driver is a
// plug-in unloaded at run time, and a thread_local with a destructor in an unloaded module made
// LeakSanitizer's exit check crash in the fetch helpers.
struct Deferral {
  // Nested scopes on one thread share a single entry, and this counts them.
  int depth = 0;
  std::vector<int> fds;
  bool renamed = false;
};

std::mutex g_deferralsMutex;
std::unordered_map<std::thread::id, Deferral> g_deferrals;

// Caller holds g_deferralsMutex; null when no scope is alive on this thread.
Deferral* CurrentDeferral() {
  auto it = g_deferrals.find(std::this_thread::get_id());
  return it == g_deferrals.end() ? nullptr : &it->second;
}
}  // namespace

CDBFileWriter::DeferSyncs::DeferSyncs() {
  std::lock_guard<std::mutex> lock(g_deferralsMutex);
  ++g_deferrals[std::this_thread::get_id()].depth;
}

bool CDBFileWriter::DeferSyncs::Renamed() const {
  std::lock_guard<std::mutex> lock(g_deferralsMutex);
  const Deferral* d = CurrentDeferral();
  return d && d->renamed;
}

CDBFileWriter::DeferSyncs::~DeferSyncs() {
  std::vector<int> left;
  {
    std::lock_guard<std::mutex> lock(g_deferralsMutex);
    auto it = g_deferrals.find(std::this_thread::get_id());
    // The end of an inner scope only lowers the depth, say from 2 to 1, and leaves the descriptors
    // to the outer one.
    if (it == g_deferrals.end() || --it->second.depth > 0) return;
    left.swap(it->second.fds);
    g_deferrals.erase(it);
  }
  // These files are closed without a sync, and outside the lock so that file calls do not hold up
  // other threads.
  for (int fd : left) zfile::Files().Close(fd);
}

bool CDBFileWriter::DeferSyncs::SyncAll(int folderFd, CDBSyncGroup& group) {
  std::vector<int> fds;
  {
    std::lock_guard<std::mutex> lock(g_deferralsMutex);
    // The swap empties the table's list, so the destructor does not close the same descriptors
    // again.
    if (Deferral* d = CurrentDeferral()) fds.swap(d->fds);
  }
  for (int fd : fds) group.AddFile(fd);
  if (folderFd >= 0) group.AddFolder(folderFd);
  bool ok = group.Run();
  int error = errno;
  // Every descriptor is closed even when the sync failed, and the first error is the one reported.
  for (int fd : fds)
    if (zfile::Files().Close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
  errno = error;
  return ok;
}

bool CDBFileWriter::DeferSync(int fd) {
  std::lock_guard<std::mutex> lock(g_deferralsMutex);
  Deferral* d = CurrentDeferral();
  if (!d) return false;
  d->fds.push_back(fd);
  return true;
}

CDBFileWriter::CDBFileWriter(std::string path) : m_path(std::move(path)) {}

CDBFileWriter::~CDBFileWriter() { Abandon(); }

bool CDBFileWriter::Fail(int error) {
  Abandon();
  m_failed = true;
  m_error = error;
  // Set after Abandon, whose close and remove can change errno.
  errno = error;
  return false;
}

void CDBFileWriter::Abandon() {
  if (m_fd >= 0) zfile::Files().Close(m_fd);
  if (!m_temp.empty()) zfile::Files().Remove(m_temp.c_str());
  m_fd = -1;
  m_temp.clear();
}

bool CDBFileWriter::Open() {
  Abandon();
  m_failed = false;
  m_used = 0;
  m_temp = m_path + ".tmp-" + NewUuidText();
  m_fd = zfile::Files().Open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, CDBFile::kFileMode);
  if (m_fd < 0) {
    // Cleared so that Abandon does not remove a file this writer did not create, such as one that
    // made O_EXCL fail.
    m_temp.clear();
    m_failed = true;
    m_error = errno;
    return false;
  }
  return true;
}

bool CDBFileWriter::Flush() {
  if (m_failed || m_fd < 0) {
    // A writer that is not open and has not failed gives EBADF; after a failure the stored error
    // is repeated.
    errno = m_fd < 0 && !m_failed ? EBADF : m_error;
    return false;
  }
  if (m_used > 0 && !zfile::WriteAll(m_fd, m_buffer.get(), m_used)) {
    m_failed = true;
    m_error = errno;
    return false;
  }
  m_used = 0;
  return true;
}

bool CDBFileWriter::Write(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // The buffer is flushed only when more bytes need room: a first write of 70000 bytes sends
    // 65536 to the file and keeps 4464 until a later Flush or Finish.
    if (m_used == kBufferSize && !Flush()) return false;
    size_t n = std::min(size, kBufferSize - m_used);
    std::memcpy(m_buffer.get() + m_used, p, n);
    m_used += n;
    p += n;
    size -= n;
  }
  // Small writes may never reach Flush, so a closed or failed writer is caught here.
  if (m_failed || m_fd < 0) {
    errno = m_fd < 0 && !m_failed ? EBADF : m_error;
    return false;
  }
  return true;
}

bool CDBFileWriter::Finish() {
  if (!Flush()) {
    int saved = errno;
    Abandon();
    errno = saved;
    return false;
  }
  bool deferred;
  {
    std::lock_guard<std::mutex> lock(g_deferralsMutex);
    deferred = CurrentDeferral() != nullptr;
  }
  if (deferred) {
    // The scope syncs and closes the descriptor; the rename goes first, as a rename of an open
    // file may.
    if (zfile::Files().Rename(m_temp.c_str(), m_path.c_str()) != 0) return Fail(errno);
    // The temporary name is gone after the rename, and an empty m_temp keeps the destructor from
    // trying to remove it.
    m_temp.clear();
    std::lock_guard<std::mutex> lock(g_deferralsMutex);
    if (Deferral* d = CurrentDeferral()) {
      d->fds.push_back(m_fd);
      d->renamed = true;
    } else {
      zfile::Files().Close(m_fd);
    }
    m_fd = -1;
    return true;
  }
  // The bytes are synced before the rename; otherwise a crash could leave the target's name on a
  // file whose contents never reached the disk.
  bool ok = zfile::Files().DataSync(m_fd) == 0;
  int saved = errno;
  if (zfile::Files().Close(m_fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  // Reset before Fail, since Abandon would otherwise close the same number twice. m_temp stays
  // set, so a failure still removes the temporary file.
  m_fd = -1;
  if (ok && zfile::Files().Rename(m_temp.c_str(), m_path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) return Fail(saved);
  m_temp.clear();
  // The rename is a change to the folder, so the folder needs its own sync to make it last.
  zfile::SyncFolder(CDBFile::FolderOf(m_path));
  return true;
}
