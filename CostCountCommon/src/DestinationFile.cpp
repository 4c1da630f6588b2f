/*
 * Replaces a destination file in one step: the bytes go to a temporary file in the same folder,
 * which is synced, closed and then renamed over the destination. The order is Create, then Append
 * or AppendFile, then Publish. Until the rename succeeds the old destination is untouched, and
 * Discard, which the destructor also calls, removes the temporary file.
 */
#include "DestinationFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "CCMLibLogger.h"
#include "FileLayer.h"

namespace {

constexpr int kNameAttempts = 16;

std::string RandomSuffix() {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string suffix;
  // The array size counts the terminator, hence the minus one; an index reaching it would put a
  // NUL into the name.
  for (int i = 0; i < 8; ++i) suffix.push_back(kDigits[device() % (sizeof kDigits - 1)]);
  return suffix;
}

int RefusalError(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return ELOOP;
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

CDestinationFile::~CDestinationFile() { Discard(); }

PublishResult CDestinationFile::Create(const std::string& destination) {
  Discard();
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A destination that does not exist
  // yet passes this test.
  if (lstat(destination.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    CMLOG('e', 0, "the destination is a link or not a regular file; refused. path=%s", destination.c_str());
    errno = RefusalError(st);
    return PublishResult::kRefused;
  }
  const size_t slash = destination.rfind('/');
  // The slash stays with the folder: "/a/b.csv" splits into "/a/" and "b.csv". A bare "b.csv" gets
  // the folder ".", and its temporary name starts with "..b.csv." but still lies in the current
  // folder.
  m_folder = slash == std::string::npos ? "." : destination.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
  zfile::FileLayer& files = zfile::Files();
  for (int attempt = 0; m_fd < 0 && attempt < kNameAttempts; ++attempt) {
    m_temporary = m_folder + "." + name + "." + RandomSuffix() + ".tmp";
    m_fd = files.Open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name collision is worth another suffix; other errors would repeat on each attempt.
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    // Saved because logging may change errno, which callers read after a failure.
    const int error = errno;
    CMLOG('e', error, "the file beside the destination cannot be created. path=%s", destination.c_str());
    m_temporary.clear();
    errno = error;
    return PublishResult::kFailed;
  }
  m_destination = destination;
  return PublishResult::kDone;
}

// The caller now has to close the descriptor. The temporary name is kept, so Publish still renames
// the file but no longer syncs or closes it, and Append fails with EBADF.
int CDestinationFile::ReleaseDescriptor() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

bool CDestinationFile::Append(const void* data, size_t size) {
  if (m_fd < 0) {
    errno = EBADF;
    return false;
  }
  return zfile::WriteAll(m_fd, data, size);
}

bool CDestinationFile::AppendFile(const std::string& source) {
  zfile::FileLayer& files = zfile::Files();
  const int from = files.Open(source.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (from < 0) return false;
  char buffer[64 * 1024];
  bool good = true;
  for (;;) {
    const ssize_t got = files.Read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      good = got == 0;
      break;
    }
    if (!Append(buffer, static_cast<size_t>(got))) {
      good = false;
      break;
    }
  }
  // Close may overwrite the errno of a failed read or write.
  const int saved = errno;
  files.Close(from);
  errno = saved;
  return good;
}

PublishResult CDestinationFile::Publish() {
  if (m_temporary.empty()) {
    errno = EBADF;
    return PublishResult::kFailed;
  }
  zfile::FileLayer& files = zfile::Files();
  bool good = true;
  int error = 0;
  if (m_fd >= 0) {
    good = files.Sync(m_fd) == 0;
    error = good ? 0 : errno;
    // A close error counts only when the sync succeeded, so the first failure is the one reported.
    if (files.Close(m_fd) != 0 && good) {
      good = false;
      error = errno;
    }
    m_fd = -1;
  }
  if (good && files.Rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
    good = false;
    error = errno;
  }
  if (!good) {
    Discard();
    CMLOG('e', error, "the export cannot be written. path=%s", m_destination.c_str());
    errno = error;
    return PublishResult::kFailed;
  }
  // The temporary name no longer exists after the rename, so Discard must have nothing left to
  // remove.
  m_temporary.clear();
  // The rename is in place; a folder that cannot be synced leaves it maybe not yet durable.
  if (!zfile::SyncFolder(m_folder)) {
    CMLOG('e', errno, "the destination folder cannot be synced. path=%s", m_destination.c_str());
    return PublishResult::kFailed;
  }
  return PublishResult::kDone;
}

void CDestinationFile::Discard() {
  if (m_fd >= 0) zfile::Files().Close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) zfile::Files().Remove(m_temporary.c_str());
  m_temporary.clear();
}

PublishResult PublishExport(const std::string& source, const std::string& destination) {
  CDestinationFile file;
  const PublishResult created = file.Create(destination);
  // On this and the later early return, the destructor of file cleans up the temporary file.
  if (created != PublishResult::kDone) return created;
  if (!file.AppendFile(source)) {
    CMLOG('e', errno, "the export cannot be written. path=%s", destination.c_str());
    return PublishResult::kFailed;
  }
  return file.Publish();
}
