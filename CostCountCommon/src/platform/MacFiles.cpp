// Time, files and folders of the platform layer.
#include <sys/statvfs.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "CCMLibLogger.h"
#include "MacUtility.h"

// Reports failure both ways, as the return value and in errno; gmtimeMac below only returns it.
errno_t localtime_s(struct tm* out, const time_t* time) {
  if (!out || !time || !localtime_r(time, out)) {
    errno = 22;
    return 22;
  }
  return 0;
}

// Times before 1970, which are negative, are refused here, while localtime_s accepts them.
errno_t gmtimeMac(struct tm* out, const time_t* time) {
  if (!out || !time || *time < 0 || !gmtime_r(time, out)) return 22;
  return 0;
}

// Seconds east of UTC at this moment, daylight saving included: one hour ahead gives 3600. A
// failed conversion also gives 0, the same as UTC itself.
long GetSecondsFromGMT() {
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_gmtoff;
}

void Sleep(unsigned milliseconds) {
  if (milliseconds == 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The mode is cut at the first comma, stripped of blanks and held to seven characters, so "rt,
// ccs=UTF-8" opens as "rt".
errno_t u_fopen(FILE** file, const char* path, const char* mode) {
  if (!file || !path || !mode) return 22;
  std::string m;
  for (const char* p = mode; *p && *p != ',' && m.size() < 7; ++p) {
    if (*p != ' ' && *p != '\t') m.push_back(*p);
  }
  *file = std::fopen(path, m.c_str());
  return *file ? 0 : errno;
}

// Creates missing parents as well and accepts backslashes as separators. For "a/b/c" the loop
// makes "a/" and "a/b/", and the last step makes "a/b/c".
bool CreateFolder(const char* path) {
  if (!path) return false;
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  struct stat st {};
  for (size_t pos = p.find('/'); pos != std::string::npos; pos = p.find('/', pos + 1)) {
    std::string prefix = p.substr(0, pos + 1);
    if (prefix == "/" || stat(prefix.c_str(), &st) == 0) continue;
    // EEXIST means another thread or process made the folder between the stat and the mkdir, which
    // serves just as well.
    if (mkdir(prefix.c_str(), kOwnFolderMode) != 0 && errno != EEXIST) return false;
  }
  if (stat(p.c_str(), &st) == 0) return true;
  return mkdir(p.c_str(), kOwnFolderMode) == 0 || (errno == EEXIST && PathIsDirectory(p.c_str()));
}

int SHCreateDirectory(void*, const char* path) { return CreateFolder(path) ? 0 : -1; }

bool IsFileExist(const char* path, bool* isFolder) {
  // Written before any check, so the flag is false whenever the path does not exist. Links are
  // followed by stat, so a link to a folder counts as a folder.
  if (isFolder) *isFolder = false;
  struct stat st {};
  if (!path || stat(path, &st) != 0) return false;
  if (isFolder) *isFolder = S_ISDIR(st.st_mode);
  return true;
}

bool PathFileExists(const char* path) { return IsFileExist(path, nullptr); }

bool GetFileIdentity(const char* path, FileIdentity* out) {
  struct stat st {};
  if (!path || !out || stat(path, &st) != 0) return false;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<uint64_t>(st.st_size);
  // Whole seconds and the nanosecond part become one number: 2 s and 5 ns give 2000000005.
  out->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Counts the blocks open to unprivileged users, not the reserve kept for root, so it can be less
// than the free space of the volume.
bool GetVolumeAvailableCapacity(const char* path, uint64_t* bytes) {
  struct statvfs fs {};
  if (!path || !bytes || statvfs(path, &fs) != 0) return false;
  *bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  return true;
}

bool PathIsDirectory(const char* path) {
  bool folder = false;
  return IsFileExist(path, &folder) && folder;
}

// Zero stands for an empty file and for one that cannot be examined alike; callers that care must
// test existence separately.
uint64_t GetFileSize(const char* path) {
  struct stat st {};
  if (!path || stat(path, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

namespace {

// Best effort: an attribute that cannot be read or set is skipped and nothing is reported. Each
// list or value is asked for twice, first with no buffer to learn its size.
void CopyExtendedAttributes(int from, int to) {
  ssize_t size = flistxattr(from, nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<size_t>(size), '\0');
  // If the list grew since it was measured, this gives -1 and the loop below does not run.
  size = flistxattr(from, names.data(), names.size());
  for (ssize_t i = 0; i < size;) {
    const char* name = names.data() + i;
    ssize_t len = fgetxattr(from, name, nullptr, 0);
    if (len >= 0) {
      std::string value(static_cast<size_t>(len), '\0');
      len = fgetxattr(from, name, value.data(), value.size());
      if (len >= 0) fsetxattr(to, name, value.data(), static_cast<size_t>(len), 0);
    }
    // The names stand one after another, each ended by a zero byte: after "user.a" at 0 the next
    // begins at 7.
    i += static_cast<ssize_t>(std::strlen(name)) + 1;
  }
}

}  // namespace

bool CopyFile(const char* source, const char* target, bool failIfExists) {
  if (!source || !target) return false;
  int from = open(source, O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  struct stat st {};
  // Checked on the open descriptor rather than the path, so the file examined is the file copied.
  // Folders and devices are refused.
  if (fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(from);
    return false;
  }
  // O_EXCL lets the system test and create in one step, so no other process can slip a target in
  // between; otherwise an existing target is emptied.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  int to = open(target, flags, st.st_mode & 07777);
  if (to < 0) {
    close(from);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // Inner loop for short writes: the buffer is refilled only once its n bytes are all written.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok) {
    // The mode given to open is reduced by the umask and ignored for a target that already
    // existed, so it is set again here.
    fchmod(to, st.st_mode & 07777);
    CopyExtendedAttributes(from, to);
  }
  close(from);
  // Some file systems report a failed write only at close, so the copy counts as done only if this
  // succeeds.
  if (close(to) != 0) ok = false;
  return ok;
}

void MacGetFileList(const std::string& pattern, std::vector<std::string>* names) {
  if (!names) return;
  size_t slash = pattern.rfind('/');
  std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
  if (folder.empty()) folder = "/";
  std::string expression = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::string rx;
  for (char c : expression) {
    if (c == '*')
      rx += ".*";
    else
      rx += c;
  }
  std::regex re;
  try {
    re = std::regex(rx);
  } catch (const std::regex_error&) {
    return;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // A search, not a full match: without "^" or "$" the expression may match anywhere in the
    // name.
    if (std::regex_search(entry->d_name, re)) names->emplace_back(entry->d_name);
  }
  closedir(dir);
}

// ---- folders ------------------------------------------------------------------------------------

namespace {

// HOME wins over the account database, so a process started with another HOME works below that
// one. Empty when neither gives a folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return {};
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  // A relative value is ignored, since it would point elsewhere whenever the working folder
  // changes.
  if (value && *value == '/') return value;
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + "/" + fallbackBelowHome;
}

}  // namespace

// A per-user folder must be a real folder of ours, not a link someone else planted.
bool CreatePrivateFolder(const std::string& path) {
  struct stat st {};
  // Looked at first: callers such as the logger's lock come here for every record.
  if (lstat(path.c_str(), &st) != 0) {
    // Losing a race to create the folder is no error; the second lstat then judges what the other
    // process made.
    if (errno != ENOENT || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  // lstat does not follow links, so a link fails the folder test even when it leads to a folder of
  // this user.
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  // A folder of ours with a wider mode, such as 0755, is narrowed to 0700 rather than refused.
  if ((st.st_mode & 077) != 0) chmod(path.c_str(), 0700);
  return true;
}

// Narrows an existing folder of this user to 0700. Unlike CreatePrivateFolder it creates nothing
// and reports nothing, and anything else at the path is left alone.
void RestrictOwnFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) != 0)
    chmod(path.c_str(), 0700);
}

// Takes the first entry of the colon-separated list: "/a:/b" gives "/a".
bool GetApplicationDataPath(std::string* out) {
  if (!out) return false;
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string first = dirs && *dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
  *out = first.empty() ? "/usr/local/share" : first;
  return true;
}

bool GetApplicationDataLocalPath(std::string* out) {
  if (!out) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
  if (data.empty()) {
    CMLOG('e', 0, "URLsForDirectory:inDomains: failed.");
    return false;
  }
  if (!IsValidUtf8(data)) {
    CMLOG('e', 0, "UTF8String failed.");
    return false;
  }
  *out = data;
  return true;
}

bool GetApplicationDataGroupContainerPath(std::string* out) {
  if (!out) return false;
  std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
  if (data.empty()) return false;
  // The result needs no check: if the parent is still missing, CreatePrivateFolder fails on the
  // next step, as it makes one level only.
  CreateFolder(data.c_str());
  std::string container = data + "/" + kGroupContainerId;
  if (!CreatePrivateFolder(container)) return false;
  *out = container;
  return true;
}

// Creates the container but not the folders below it; the caller has to make those before writing.
bool GetApplicationDataGroupContainerAppSupportPath(std::string* out) {
  std::string container;
  if (!out || !GetApplicationDataGroupContainerPath(&container)) return false;
  *out = container + "/Library/Application Support";
  return true;
}


bool GetCachesPath(std::string* out) {
  if (!out) return false;
  std::string caches = XdgFolder("XDG_CACHE_HOME", ".cache");
  if (caches.empty()) return false;
  *out = caches;
  return true;
}

// Mode 0644 passes and 0664 does not. Folders and missing files give false.
bool IsOwnedAndNotWritableByOthers(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Creates the folder when needed and returns its path, or an empty string on failure. For user
// 1000, "zarvet-tmp" becomes "zarvet-tmp-1000" in the cache folder.
std::string PerUserCacheFolder(const std::string& name) {
  std::string caches;
  if (!GetCachesPath(&caches)) return {};
  CreateFolder(caches.c_str());
  const std::string path = caches + "/" + name + "-" + std::to_string(getuid());
  return CreatePrivateFolder(path) ? path : std::string();
}

namespace {

// A folder that only this user can change: a place where names need no user id.
bool IsPrivateToUs(const struct stat& st) {
  // Looser than CreatePrivateFolder: others may read, so 0755 passes, but nobody else may add or
  // replace names.
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Needs a result of lstat; stat follows links and would never yield "link".
const char* KindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISREG(st.st_mode)) return "file";
  return "special file";
}

// What stands in for a taken per-user folder of a shared place: logged once the log is up, since
// the first caller may come before it.
struct TempReplacement {
  // Guards the fields below. A non-empty notice marks that a replacement was decided for `base`;
  // an empty folder beside it means that none could be had.
  std::mutex mutex;
  std::string base;
  std::string folder;
  std::string notice;
  bool logged = false;
};

TempReplacement& Replacement() {
  static TempReplacement replacement;
  return replacement;
}

void LogReplacementOnce(TempReplacement& r) {
  // The caller holds the mutex. Until the logger is up the notice stays pending, and a later call
  // logs it.
  if (r.logged || r.notice.empty() || !CCMLibLogger::getInstance()->IsInitialized()) return;
  r.logged = true;
  CMLOG(r.folder.empty() ? 'e' : 'w', 0, "%s", r.notice.c_str());
}

// `base`/zarvet-<uid>, or, when that name is taken by someone else or is not a folder of ours, the
// user's own per-user folder in the cache folder. That one is the same for every process of the
// user, so the locks built on the temporary folder stay shared; it also becomes the process's
// TMPDIR, so that its children need not find the squatted name again.
std::string PerUserFolderIn(const std::string& base) {
  const std::string path = base + "/zarvet-" + std::to_string(getuid());
  TempReplacement& r = Replacement();
  std::lock_guard lock(r.mutex);
  // The decision is kept for this base, so later calls return the same folder, or the same
  // failure, without trying the taken name again.
  if (r.base == base && !r.notice.empty()) {
    LogReplacementOnce(r);
    return r.folder;
  }
  if (CreatePrivateFolder(path)) return path;
  struct stat st {};
  // Nothing stands at the path, so the name is not taken; making it failed for another reason, and
  // no replacement is sought or remembered.
  if (lstat(path.c_str(), &st) != 0) {
    CMLOG('e', errno, "the temporary folder %s cannot be made.", path.c_str());
    return {};
  }
  const std::string standIn = PerUserCacheFolder("zarvet-tmp");
  char notice[1400];
  std::snprintf(notice, sizeof notice,
                "the temporary folder %s is not this user's own private folder (a %s of owner %u, mode %04o); %s%s.",
                path.c_str(), KindOf(st), static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777),
                standIn.empty() ? "no folder of this user's cache folder can serve instead" : "using ",
                standIn.c_str());
  r.base = base;
  r.folder = standIn;
  r.notice = notice;
  r.logged = false;
  if (!standIn.empty()) setenv("TMPDIR", standIn.c_str(), 1);
  LogReplacementOnce(r);
  return standIn;
}

}  // namespace

bool GetTempPath(std::string* out) {
  if (!out) {
    CMLOG('e', 0, "invalid parameter.");
    return false;
  }
  {
    // Once TMPDIR names the replacement, later calls no longer reach PerUserFolderIn, so a pending
    // notice has to be logged from here. The block ends before the path is worked out because
    // PerUserFolderIn locks the same mutex, which cannot be locked twice by one thread.
    TempReplacement& r = Replacement();
    std::lock_guard lock(r.mutex);
    LogReplacementOnce(r);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string path;
  // Only an unset or relative TMPDIR falls back to /tmp. An absolute one that is not an existing
  // folder makes the call fail.
  if (tmp && *tmp == '/') {
    path = tmp;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      path.clear();
    else if (!IsPrivateToUs(st))
      path = PerUserFolderIn(path);  // a shared TMPDIR such as /tmp: our names there carry our id
  } else {
    path = PerUserFolderIn("/tmp");
  }
  if (path.empty()) {
    CMLOG('e', 0, "failed to get TemporaryDirectory path.");
    return false;
  }
  *out = path;
  return true;
}

// Joins in place with exactly one slash: "/a/" and "/b/" give "/a/b". The buffer must have room
// for kMaxPath bytes, since its real size is not known here.
bool PathAppend(char* buffer, const char* component) {
  if (!buffer || !component) return false;
  std::string base = buffer;
  std::string tail = component;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  size_t lead = tail.find_first_not_of('/');
  tail = lead == std::string::npos ? std::string() : tail.substr(lead);
  while (!tail.empty() && tail.back() == '/') tail.pop_back();
  // The root is handled apart because it keeps its slash: "/" and "b" give "/b", not "//b". A
  // component made of slashes alone adds nothing.
  std::string joined = tail.empty() ? base : (base.empty() ? tail : (base == "/" ? "/" + tail : base + "/" + tail));
  // One byte more for the terminating zero. The buffer is still untouched when this fails.
  if (joined.size() + 1 > kMaxPath) return false;
  std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  return true;
}

void PathToPathByExpandingTildePath(const char* path, std::string* out) {
  if (!out) return;
  out->clear();
  if (!path) return;
  std::string p = path;
  if (p.empty() || p[0] != '~') {
    *out = p;
    return;
  }
  size_t slash = p.find('/');
  // "~web/x" has its slash at 4, so three characters from 1 give "web"; "~/x" gives an empty name,
  // meaning the current user.
  std::string user = p.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  std::string home;
  if (user.empty()) {
    home = HomeFolder();
  } else if (const passwd* pw = getpwnam(user.c_str())) {
    home = pw->pw_dir;
  }
  // An unknown user or a missing home leaves the path as given, tilde included.
  if (home.empty()) {
    *out = p;
    return;
  }
  *out = home + (slash == std::string::npos ? std::string() : p.substr(slash));
}

// ---- identities and unique names ----------------------------------------------------------------

unsigned long GetCurrentProcessId() { return static_cast<unsigned long>(getpid()); }

// The kernel's thread id, unique across the system while the thread lives; in the main thread it
// equals the process id.
unsigned long GetCurrentThreadId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

// Base "/t/a", process 42 and number 3 give "/t/a_42_3_" and a fresh UUID text; a negative number
// is left out.
void MakeUniqueFileName(std::string* path, const std::string& base, int number) {
  if (!path) return;
  std::string stem = base + "_" + std::to_string(getpid());
  if (number >= 0) stem += "_" + std::to_string(number);
  stem += "_";
  // Another text is drawn while the name exists. Nothing is created, so the name is not reserved
  // for the caller.
  do {
    *path = stem + NewUuidText();
  } while (access(path->c_str(), F_OK) == 0);
}
