/*
 * Performs queued disk syncs in parallel on the calling thread and on kept worker threads, which
 * also close descriptors in the background. Run opens a round, and caller and workers take entries
 * through m_next in Drain until none is left. The queues and counters are guarded by m_mutex,
 * which is released during slow file calls. m_threads grows without that lock, so Run, CloseNow
 * and the destructor belong to one calling thread.
 */
#include "CDBSyncGroup.h"

#include <cerrno>
#include <exception>

#include "FileLayer.h"

CDBSyncGroup::~CDBSyncGroup() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  for (auto& t : m_threads) t.join();
  // Workers leave on m_stop even with descriptors still in m_closing, so both lists are closed
  // here, after the joins.
  for (int fd : m_closes) zfile::Files().Close(fd);
  for (int fd : m_closing) zfile::Files().Close(fd);
}

void CDBSyncGroup::AddFile(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_syncs.push_back({Kind::Data, fd, {}, 0});
}

void CDBSyncGroup::AddFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_syncs.push_back({Kind::Folder, -1, folder, 0});
}

void CDBSyncGroup::AddFolder(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_syncs.push_back({Kind::FolderFd, fd, {}, 0});
}

void CDBSyncGroup::CloseLater(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closes.push_back(fd);
}

int CDBSyncGroup::Perform(const Sync& sync) {
  bool ok = true;
  switch (sync.kind) {
    case Kind::Data: ok = zfile::Files().DataSync(sync.fd) == 0; break;
    case Kind::Folder: ok = zfile::SyncFolder(sync.folder); break;
    case Kind::FolderFd: ok = zfile::Files().Sync(sync.fd) == 0; break;
  }
  // A failure that left errno at 0 becomes EIO, since Run reads a stored 0 as success.
  return ok ? 0 : (errno ? errno : EIO);
}

void CDBSyncGroup::Drain(std::unique_lock<std::mutex>& lock) {
  while (m_next < m_syncs.size()) {
    // The reference is used again after the unlocked sync, so nothing may be added to m_syncs
    // during a round: a reallocation would leave it dangling.
    Sync& sync = m_syncs[m_next++];
    ++m_running;
    lock.unlock();
    const int error = Perform(sync);
    lock.lock();
    sync.error = error;
    if (--m_running == 0 && m_next == m_syncs.size()) m_done.notify_all();
  }
}

void CDBSyncGroup::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    // m_round keeps workers away from syncs that are queued before Run has started its round.
    m_wake.wait(lock, [&] { return m_stop || (m_round && m_next < m_syncs.size()) || !m_closing.empty(); });
    if (m_stop) return;
    if (m_round && m_next < m_syncs.size()) {
      Drain(lock);
      continue;
    }
    const int fd = m_closing.back();
    m_closing.pop_back();
    ++m_closesRunning;
    lock.unlock();
    zfile::Files().Close(fd);  // a failed close changes nothing
    lock.lock();
    if (--m_closesRunning == 0 && m_closing.empty()) m_done.notify_all();
  }
}

void CDBSyncGroup::CloseNow() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_closes.empty()) return;
  if (m_threads.empty()) {
    std::vector<int> fds;
    fds.swap(m_closes);
    lock.unlock();
    for (int fd : fds) zfile::Files().Close(fd);
    return;
  }
  m_closing.insert(m_closing.end(), m_closes.begin(), m_closes.end());
  m_closes.clear();
  lock.unlock();
  // One worker is enough, as Work loops until m_closing is empty.
  m_wake.notify_one();
}

void CDBSyncGroup::WaitForCloses() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [&] { return m_closing.empty() && m_closesRunning == 0; });
}

// With 3 syncs queued and 1 close running, 2 + 0 + 1 = 3 threads are wanted, because the caller
// performs one sync itself.
bool CDBSyncGroup::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_syncs.empty()) return true;
  // A thread still closing is not free for a sync.
  const size_t wanted = m_syncs.size() - 1 + m_closing.size() + m_closesRunning;
  lock.unlock();
  // One thread for each sync beside the one this thread runs; a thread that cannot be started (or
  // whose slot cannot be allocated) leaves its share to the others.
  while (m_threads.size() < wanted) {
    try {
      m_threads.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
      break;
    }
  }
  lock.lock();
  m_next = 0;
  m_round = true;
  m_wake.notify_all();
  Drain(lock);
  // The closes handed out before end with the round too: no call of the group outlasts it.
  m_done.wait(lock, [&] {
    return m_running == 0 && m_next == m_syncs.size() && m_closing.empty() && m_closesRunning == 0;
  });
  int error = 0;
  // The first error in queue order is reported, whichever sync failed first in time.
  for (const auto& sync : m_syncs)
    if (sync.error != 0 && error == 0) error = sync.error;
  m_syncs.clear();
  m_next = 0;
  m_round = false;
  lock.unlock();
  // Set last, so that no earlier call in here can overwrite the value the caller reads.
  errno = error;
  return error == 0;
}
