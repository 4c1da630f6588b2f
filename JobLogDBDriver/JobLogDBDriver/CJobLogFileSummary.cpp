/*
 * Stores and checks one small cache file per record file, named by a hash of the record file's
 * path. Write encodes the identity, the entry and the path and closes them with a checksum; Read
 * takes them apart in the same order and accepts them only when everything matches. Failures are
 * silent: Read answers false and Write leaves without a result.
 */
#include "CJobLogFileSummary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CDistributedLock.h"

namespace {

constexpr char kMagic[8] = {'Z', 'J', 'L', 'D', 'S', 'U', 'M', 2};
constexpr const char* kFolder = "/zarvet-joblogdb";

template <typename T>
void Put(std::string* out, T value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
bool Take(const std::string& in, size_t* at, T* value) {
  // The first test keeps the subtraction in the second from wrapping below zero.
  if (in.size() < *at || in.size() - *at < sizeof *value) return false;
  std::memcpy(value, in.data() + *at, sizeof *value);
  *at += sizeof *value;
  return true;
}

// Magic, identity, entry, path; then the checksum of all of it.
std::string Encode(const std::string& path, const FileIdentity& id, const CJobLogFileSummary::Entry& entry) {
  std::string bytes(kMagic, sizeof kMagic);
  Put(&bytes, id.device);
  Put(&bytes, id.inode);
  Put(&bytes, id.size);
  Put(&bytes, id.mtimeNs);
  Put(&bytes, entry.newest);
  Put(&bytes, entry.lastHeader);
  Put(&bytes, entry.last);
  Put(&bytes, static_cast<uint32_t>(path.size()));
  bytes += path;
  Put(&bytes, CDistributedLock::StableHash(bytes));
  return bytes;
}

bool ReadSmallFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char buffer[8192];
  ssize_t n;
  // A read broken off by a signal is tried again; n is 0 at the end of the file and negative after
  // an error, which the result tells apart.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) out->append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

}  // namespace

std::string CJobLogFileSummary::EntryPath(const std::string& path) {
  std::string caches;
  if (!GetCachesPath(&caches) || caches.empty()) return {};
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx.sum", static_cast<unsigned long long>(CDistributedLock::StableHash(path)));
  return caches + kFolder + name;
}

bool CJobLogFileSummary::Read(const std::string& path, const FileIdentity& now, Entry* entry) {
  const std::string where = EntryPath(path);
  std::string bytes;
  if (where.empty() || !entry || !ReadSmallFile(where, &bytes)) return false;
  size_t at = sizeof kMagic;
  FileIdentity id;
  Entry read;
  uint32_t length = 0;
  uint64_t sum = 0;
  // The fields carry no tags, so this order must stay that of Encode. The last test wants exactly
  // the path and the checksum to remain: a path of 20 bytes must leave 28.
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
      !Take(bytes, &at, &id.device) || !Take(bytes, &at, &id.inode) || !Take(bytes, &at, &id.size) ||
      !Take(bytes, &at, &id.mtimeNs) || !Take(bytes, &at, &read.newest) || !Take(bytes, &at, &read.lastHeader) ||
      !Take(bytes, &at, &read.last) || !Take(bytes, &at, &length) || bytes.size() - at != length + sizeof sum)
    return false;
  const size_t summed = at + length;
  size_t sumAt = summed;
  // The path is compared because the cache file's name is only a hash, which two paths could
  // share. The checksum covers the bytes ahead of it, and the identity must be that of the record
  // file now.
  if (bytes.compare(at, length, path) != 0 || !Take(bytes, &sumAt, &sum) || sum != CDistributedLock::StableHash(bytes.substr(0, summed)) ||
      !(id == now))
    return false;
  *entry = read;
  return true;
}

// Takes the identity the file has at this moment; when it cannot be had, nothing is written.
void CJobLogFileSummary::Write(const std::string& path, const Entry& entry) {
  FileIdentity now;
  if (GetFileIdentity(path.c_str(), &now)) Write(path, entry, now);
}

void CJobLogFileSummary::Write(const std::string& path, const Entry& entry, const FileIdentity& file) {
  const std::string where = EntryPath(path);
  if (where.empty()) return;
  const std::string bytes = Encode(path, file, entry);
  // Written over the old entry in place, with no sync and no rename: an entry that a crash or a
  // reader catches half written fails its checksum or its identity, which only costs a walk.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(where.c_str(), flags, 0600);
  // The cache folder is made only when the open finds it missing, and the open is then tried once
  // more.
  if (fd < 0 && errno == ENOENT && CreateFolder(where.substr(0, where.rfind('/')).c_str()))
    fd = ::open(where.c_str(), flags, 0600);
  if (fd < 0) return;
  size_t done = 0;
  // A short write goes on from the offset reached, and one interrupted by a signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  struct stat st;
  // The open does not truncate, so a longer old entry would leave its tail behind; the file is cut
  // to the new length. If the write fell short or the length cannot be set, the file is emptied,
  // and Read then fails at the magic.
  if (done != bytes.size() || ::fstat(fd, &st) != 0 ||
      (st.st_size != static_cast<off_t>(bytes.size()) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0))
    ::ftruncate(fd, 0);
  ::close(fd);
}
