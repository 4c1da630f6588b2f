/*
 * Carries out whole-file steps through the file layer and reports most failures through errno,
 * which is saved around closes and logging so that the first error survives. Copy streams a reader
 * into a writer that replaces the target only at the end. BackUp comes before a change, and
 * PostCommit afterwards drops the backup or renames it over the file. The in-place writers work on
 * the file itself and share one tail that writes, cuts, and then syncs or hands over the
 * descriptor.
 */
#include "CDBFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "CCMLibLogger.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"
#include "FileLayer.h"
#include "MacUtility.h"

std::string CDBFile::FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // "a.db" gives ".", "/a.db" gives "/", and "/x/a.db" gives "/x".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool CDBFile::Exists(const std::string& path) { return PathFileExists(path.c_str()); }

uint64_t CDBFile::Size(const std::string& path) { return GetFileSize(path.c_str()); }

bool CDBFile::Copy(const std::string& source, const std::string& target) {
  CDBFileReader reader;
  if (!reader.Open(source)) return false;
  CDBFileWriter writer(target);
  if (!writer.Open()) return false;
  char buffer[8192];
  for (;;) {
    size_t n = reader.Read(buffer, sizeof buffer);
    // Read comes back short both at the end and on an error, so the error is tested before a zero
    // count may mean the end. Otherwise a failed read would publish a truncated copy.
    if (reader.Failed()) {
      if (errno == 0) errno = EIO;
      return false;
    }
    if (n == 0) break;
    if (!writer.Write(buffer, n)) return false;
  }
  return writer.Finish();
}

bool CDBFile::Remove(const std::string& path) {
  if (zfile::Files().Remove(path.c_str()) == 0 || errno == ENOENT) return true;
  return false;
}

bool CDBFile::CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (PathIsDirectory(path.c_str())) return true;
  // The search starts at 1 so that the leading slash yields no empty prefix: "/a/b/c" creates "/a"
  // and "/a/b" here and the full path after the loop. EEXIST is also what a plain file of that
  // name gives, hence the final directory test.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string prefix = path.substr(0, pos);
    if (zfile::Files().MakeDir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  }
  if (zfile::Files().MakeDir(path.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  return PathIsDirectory(path.c_str());
}

bool CDBFile::MakeBackup(const std::string& path) {
  const std::string backup = BackupPath(path);
  // Link refuses a name that already exists, so a stale backup has to go first.
  if (!Remove(backup)) return false;
  // Stores replace their files by renaming a new one over them and never write in place, so a
  // second name for the present file keeps its bytes through the commit without copying them.
  if (zfile::Files().Link(path.c_str(), backup.c_str()) == 0) return true;
  // These errors mean that a link is not possible here, for instance across devices or at the link
  // limit, and a copy can stand in. Others, such as a missing source, end the attempt.
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return false;
  return Copy(path, backup);
}

bool CDBFile::RestoreBackup(const std::string& path) {
  const std::string backup = BackupPath(path);
  if (zfile::Files().Rename(backup.c_str(), path.c_str()) != 0) return false;
  // A backup that is still the file itself (nothing was written over it) keeps its name after the
  // rename.
  return Remove(backup);
}

bool CDBFile::TruncateTo(const std::string& path, uint64_t length) {
  const int fd = zfile::Files().Open(path.c_str(), O_WRONLY, 0);
  if (fd < 0) return errno == ENOENT;
  bool ok = zfile::Files().Truncate(fd, static_cast<off_t>(length)) == 0 && zfile::Files().DataSync(fd) == 0;
  const int saved = errno;
  // A close error counts only when the cut and the sync succeeded; otherwise their errno is put
  // back below.
  if (zfile::Files().Close(fd) != 0 && ok) return false;
  errno = saved;
  return ok;
}

bool CDBFile::WriteInPlace(const std::string& path, const std::string& bytes, uint64_t knownLength) {
  // Opened without O_TRUNC, so old bytes past the new end stay until WriteAt cuts them off.
  const int fd = zfile::Files().Open(path.c_str(), O_WRONLY | O_CREAT, kFileMode);
  if (fd < 0) return false;
  return WriteAt(fd, bytes, knownLength);
}

bool CDBFile::WriteInPlace(int fd, const std::string& bytes, uint64_t knownLength) {
  // The descriptor belongs to this call from here on, so a failed seek closes it too.
  if (zfile::Files().Seek(fd, 0, SEEK_SET) != 0) {
    const int saved = errno;
    zfile::Files().Close(fd);
    errno = saved;
    return false;
  }
  return WriteAt(fd, bytes, knownLength);
}

bool CDBFile::WriteAt(int fd, const std::string& bytes, uint64_t knownLength) {
  // Writing 100 bytes over a file known to hold at most 80 needs no cut; with a known length of
  // 300, or the UINT64_MAX default, the file is cut to 100.
  bool ok = zfile::WriteAll(fd, bytes.data(), bytes.size()) &&
            (knownLength <= bytes.size() || zfile::Files().Truncate(fd, static_cast<off_t>(bytes.size())) == 0);
  // After a successful hand-over the scope owns the descriptor, so it must not be closed here. A
  // failed write is never handed over and is closed below.
  if (ok && CDBFileWriter::DeferSync(fd)) return true;
  ok = ok && zfile::Files().DataSync(fd) == 0;
  const int saved = errno;
  if (zfile::Files().Close(fd) != 0 && ok) return false;
  errno = saved;
  return ok;
}

bool CDBFile::ReadRest(int fd, size_t expected, std::string* out) {
  out->clear();
  // One byte more than expected, so that the read that finds the end is the second one.
  out->resize(expected + 1);
  size_t got = 0;
  for (;;) {
    // With 100 expected the buffer has 101 bytes, and a longer file fills it and doubles it to
    // 202. Reading into a full buffer would ask for zero bytes and look like the end of the file.
    // The extra byte also keeps the size above zero, so doubling works when 0 is expected.
    if (got == out->size()) out->resize(out->size() * 2);
    const ssize_t n = zfile::Files().Read(fd, out->data() + got, out->size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out->resize(got);
  return true;
}

bool CDBFile::KeepDamagedAside(const std::string& path) {
  std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  // A second copy within the same second gets "-1", then "-2"; without the suffix, Copy would
  // rename over the earlier one.
  for (int n = 1; Exists(aside); ++n) aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
  if (!Copy(path, aside)) {
    const int error = errno;
    CMLOG('e', error, "[%s] is damaged and cannot be kept aside; it is not written. errno[%d]", path.c_str(), error);
    errno = error;
    return false;
  }
  CMLOG('w', 0, "[%s] is damaged: only its readable head is used; the damaged file is kept as [%s].", path.c_str(),
        aside.c_str());
  return true;
}

bool CDBFile::BackUp(const std::string& path, const char* copyFailedMessage) {
  if (MakeBackup(path)) return true;
  const int error = errno;
  CMLOG('e', error, "%s errno[%d]", copyFailedMessage, error);
  errno = error;
  return false;
}

int CDBFile::PostCommit(const std::string& path, bool ok, bool backedUp) {
  // A -1 here means that the backup could not be removed; the newly written file stays in place.
  if (ok) return !backedUp || Remove(BackupPath(path)) ? 0 : -1;
  // The rename replaces the written file in one step; without a backup the file did not exist.
  if (backedUp) return RestoreBackup(path) ? 0 : -1;
  return Remove(path) ? 0 : -1;
}
