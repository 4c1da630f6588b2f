#include "CDBSyncGroup.h"

#include <cerrno>
#include <functional>
#include <system_error>
#include <thread>

#include "FileLayer.h"

bool CDBSyncGroup::Run() const {
  std::vector<std::function<int()>> syncs;
  for (int fd : m_files)
    syncs.emplace_back([fd] { return zfile::Files().DataSync(fd) == 0 ? 0 : (errno ? errno : EIO); });
  for (const auto& folder : m_folders)
    syncs.emplace_back([&folder] { return zfile::SyncFolder(folder) ? 0 : (errno ? errno : EIO); });
  if (syncs.empty()) return true;
  std::vector<int> errors(syncs.size(), 0);
  std::vector<std::thread> threads;
  // The first sync runs here; a thread that cannot be started leaves its sync to this one.
  size_t inline_from = syncs.size();
  for (size_t i = 1; i < syncs.size(); ++i) {
    try {
      threads.emplace_back([&, i] { errors[i] = syncs[i](); });
    } catch (const std::system_error&) {
      inline_from = i;
      break;
    }
  }
  errors[0] = syncs[0]();
  for (size_t i = inline_from; i < syncs.size(); ++i) errors[i] = syncs[i]();
  for (auto& t : threads) t.join();
  for (int error : errors)
    if (error != 0) {
      errno = error;
      return false;
    }
  return true;
}
