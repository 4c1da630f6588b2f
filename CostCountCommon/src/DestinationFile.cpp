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
  for (int i = 0; i < 8; ++i) suffix.push_back(kDigits[device() % (sizeof kDigits - 1)]);
  return suffix;
}

bool CopyInto(const std::string& source, int to) {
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
    if (!zfile::WriteAll(to, buffer, static_cast<size_t>(got))) {
      good = false;
      break;
    }
  }
  const int saved = errno;
  files.Close(from);
  errno = saved;
  return good;
}

}  // namespace

PublishResult PublishExport(const std::string& source, const std::string& destination) {
  struct stat st {};
  if (lstat(destination.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    CMLOG('e', 0, "the destination is a link or not a regular file; refused. path=%s", destination.c_str());
    return PublishResult::kRefused;
  }
  const size_t slash = destination.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : destination.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
  zfile::FileLayer& files = zfile::Files();
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary = folder + "." + name + "." + RandomSuffix() + ".tmp";
    fd = files.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    CMLOG('e', errno, "the file beside the destination cannot be created. path=%s", destination.c_str());
    return PublishResult::kFailed;
  }
  bool good = CopyInto(source, fd) && files.Sync(fd) == 0;
  int error = good ? 0 : errno;
  if (files.Close(fd) != 0 && good) {
    good = false;
    error = errno;
  }
  if (good && files.Rename(temporary.c_str(), destination.c_str()) != 0) {
    good = false;
    error = errno;
  }
  if (!good) {
    files.Remove(temporary.c_str());
    CMLOG('e', error, "the export cannot be written. path=%s", destination.c_str());
    return PublishResult::kFailed;
  }
  // The rename is in place; a folder that cannot be synced leaves it maybe not yet durable.
  if (!zfile::SyncFolder(folder)) {
    CMLOG('e', errno, "the destination folder cannot be synced. path=%s", destination.c_str());
    return PublishResult::kFailed;
  }
  return PublishResult::kDone;
}
