// Syncs several files and folders of the database at once. Each sync waits for the disk to take
// the bytes, and the disk takes the syncs that are pending together in one flush, so syncs that
// the commit needs at the same point cost about one wait instead of one each. Every sync still
// goes through the file layer, and Run() returns only when all of them have. The threads that run
// them beside the caller's are kept for the next Run() and ended with the group.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDBSyncGroup {
 public:
  CDBSyncGroup() = default;
  ~CDBSyncGroup();
  CDBSyncGroup(const CDBSyncGroup&) = delete;
  CDBSyncGroup& operator=(const CDBSyncGroup&) = delete;

  // The descriptor stays the caller's.
  void AddFile(int fd);
  void AddFolder(const std::string& folder);
  // A folder opened by the caller, synced as a whole (its entries).
  void AddFolder(int fd);
  // Keeps `fd` to be closed by CloseNow, or with the group. For a file whose last name is gone:
  // closing it frees its blocks, which some file systems wait for, so the caller does not.
  void CloseLater(int fd);
  // Hands the descriptors kept by CloseLater to a thread of the group, which closes them while
  // the caller goes on (the caller closes them when the group has no thread yet).
  void CloseNow();
  // Returns once the closes handed out are done.
  void WaitForCloses();
  // Runs every sync added since the last Run and waits for all, and for the closes handed out;
  // false with errno set when a sync failed.
  bool Run();

 private:
  enum class Kind { Data, Folder, FolderFd };
  struct Sync {
    Kind kind;
    int fd;
    std::string folder;
    int error;
  };
  static int Perform(const Sync& sync);
  // Takes and performs syncs of the running round until none is left; caller holds `lock`.
  void Drain(std::unique_lock<std::mutex>& lock);
  void Work();

  std::vector<Sync> m_syncs;
  std::vector<int> m_closes;   // kept by CloseLater
  std::vector<int> m_closing;  // for the threads to close
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done;
  bool m_round = false;  // Run is under way: the syncs may be taken
  size_t m_next = 0;     // the next sync of the round to take
  size_t m_running = 0;  // syncs taken and not yet finished
  size_t m_closesRunning = 0;
  bool m_stop = false;
};
