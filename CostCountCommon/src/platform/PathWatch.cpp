#include "PathWatch.h"

#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::atomic<unsigned long> g_forks{0};

void CountForks() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1); }); });
}

// What a folder tells of the entry a path goes on with: it appears, goes, is renamed or changes mode.
constexpr unsigned kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// What a file tells of itself, through any of its names.
constexpr unsigned kFileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Events that say nothing of a name: the watch itself is gone or events were lost.
constexpr unsigned kAlwaysChanged = IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

// File systems whose every change passes through this host's kernel, so a watch hears of it.
bool LocalFileSystem(const std::string& folder) {
  struct statfs fs {};
  if (statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case RAMFS_MAGIC:
    case SQUASHFS_MAGIC:
      return true;
    default:
      return false;
  }
}

std::string Join(const std::string& folder, const std::string& entry) {
  return folder == "/" ? "/" + entry : folder + "/" + entry;
}

}  // namespace

CPathWatch::~CPathWatch() { Disarm(); }

void CPathWatch::Disarm() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_entries.clear();
  m_changed = true;
}

bool CPathWatch::Watch(const std::string& path, const std::string& entry, unsigned mask) {
  const int wd = inotify_add_watch(m_fd, path.c_str(), mask | IN_MASK_ADD);
  if (wd < 0) return false;
  m_entries[wd].insert(entry);
  return true;
}

bool CPathWatch::Arm(const std::vector<std::string>& paths) {
  Disarm();
  CountForks();
  m_forks = g_forks.load();
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return false;
  for (const std::string& path : paths) {
    if (path.empty() || path[0] != '/') return false;
    std::string folder = "/";
    for (size_t at = 1; at <= path.size();) {
      const size_t end = std::min(path.find('/', at), path.size());
      const std::string entry = path.substr(at, end - at);
      at = end + 1;
      if (entry.empty() || entry == ".") continue;
      if (entry == "..") return false;
      if (!LocalFileSystem(folder) || !Watch(folder, entry, kFolderEvents)) return false;
      // Watched before it is looked at: whatever it becomes from here on is heard of.
      const std::string next = Join(folder, entry);
      struct stat st {};
      if (lstat(next.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) break;  // its folder tells when it appears
        return false;
      }
      if (S_ISLNK(st.st_mode)) return false;
      if (end == path.size()) {
        if (!S_ISDIR(st.st_mode) && !Watch(next, "", kFileEvents)) return false;
        break;
      }
      if (!S_ISDIR(st.st_mode)) break;
      folder = next;
    }
  }
  m_changed = false;
  return true;
}

bool CPathWatch::Changed() {
  if (m_changed || m_fd < 0) return true;
  if (m_forks != g_forks.load(std::memory_order_relaxed)) return m_changed = true;
  alignas(inotify_event) char buffer[4096];
  while (!m_changed) {
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    if (n <= 0) return m_changed = true;
    for (ssize_t at = 0; at < n && !m_changed;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      auto it = m_entries.find(event->wd);
      // Without a name the event is of the watched folder or file itself (its mode, say).
      m_changed = (event->mask & kAlwaysChanged) != 0 || it == m_entries.end() || event->len == 0 ||
                  it->second.count("") != 0 || it->second.count(event->name) != 0;
    }
  }
  return true;
}
