#include "CDBSyncGroup.h"

#include <cerrno>
#include <system_error>

#include "FileLayer.h"

CDBSyncGroup::~CDBSyncGroup() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  for (auto& t : m_threads) t.join();
  for (int fd : m_closes) zfile::Files().Close(fd);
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
    case Kind::Close: zfile::Files().Close(sync.fd); return 0;  // a failed close changes nothing
  }
  return ok ? 0 : (errno ? errno : EIO);
}

void CDBSyncGroup::Drain(std::unique_lock<std::mutex>& lock) {
  while (m_next < m_syncs.size()) {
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
    m_wake.wait(lock, [&] { return m_stop || (m_round && m_next < m_syncs.size()); });
    if (m_stop) return;
    Drain(lock);
  }
}

bool CDBSyncGroup::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_syncs.empty()) return true;
  // Closes go last, so that the syncs are taken first.
  for (int fd : m_closes) m_syncs.push_back({Kind::Close, fd, {}, 0});
  m_closes.clear();
  const size_t wanted = m_syncs.size() - 1;
  lock.unlock();
  // One thread for each sync beside the one this thread runs; a thread that cannot be started
  // leaves its share to the others.
  while (m_threads.size() < wanted) {
    try {
      m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  lock.lock();
  m_next = 0;
  m_round = true;
  m_wake.notify_all();
  Drain(lock);
  m_done.wait(lock, [&] { return m_running == 0 && m_next == m_syncs.size(); });
  int error = 0;
  for (const auto& sync : m_syncs)
    if (sync.error != 0 && error == 0) error = sync.error;
  m_syncs.clear();
  m_next = 0;
  m_round = false;
  lock.unlock();
  errno = error;
  return error == 0;
}
