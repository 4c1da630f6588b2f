/*
 * Turns paths into lists of archive items on the way in, and puts names from an archive back on
 * disk on the way out. For packing, createArchiveInfo standardizes a path and SearchPath walks it,
 * with ArchiveInfo filling one item per file or folder. For unpacking, ExtractionRoot holds one
 * open descriptor of the target folder, and its operations reach their item through OpenParent,
 * which steps down one component at a time relative to that descriptor. A folder has to be made
 * before the items inside it, because OpenParent opens parents but does not create them. Results
 * are tar codes, with kDone for success, and most failures are logged where they are found.
 */
#include "TarFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comlog.h"

namespace tarLib {

namespace {

// Splits at slashes and drops empty pieces, so "/a//b/" gives "a" and "b", and "/" gives nothing.
// Whether the path was absolute is lost, so callers that care look at the first character
// themselves.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  // The bound includes path.size() because at becomes size + 1 after the last piece, which ends
  // the loop; find at exactly size() is valid and returns npos.
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// stat follows links, so a link counts as what it points to and a dangling link counts as missing.
bool Exists(const std::string& path, struct stat* info) { return stat(path.c_str(), info) == 0; }

// The shallow listing, hidden entries included; false when it cannot be read.
bool List(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names->push_back(entry->d_name);
  closedir(dir);
  return true;
}

}  // namespace

// Calling umask() would have to set a new value to learn the old one, which other threads could
// notice, so the value is read from the kernel's status text. That needs procfs and a kernel that
// prints the line.
mode_t CurrentUmask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      // %o reads octal, and the blank in the format also matches the tab after the colon: "0022"
      // becomes 022, the mask that removes write access for group and others.
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        std::fclose(status);
        return static_cast<mode_t>(value);
      }
    }
    std::fclose(status);
  }
  return 022;  // the usual desktop default when the kernel does not say
}


// Works on the text alone and never looks at the disk, so "a/.." becomes "." even if a is a link.
// For example "/a/./b/../c/" becomes "/a/c".
std::string StandardizePath(const std::string& input) {
  if (input.empty()) return {};
  std::string path = input;
  // Only "~" itself and "~/..." are expanded; "~name" stays as it is. Without a HOME value the
  // tilde is kept as an ordinary name.
  if (path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    const char* home = std::getenv("HOME");
    if (home && *home) path = home + path.substr(1);
  }
  const bool absolute = path[0] == '/';
  std::vector<std::string> parts;
  for (const std::string& part : Components(path)) {
    if (part == ".") continue;
    // A ".." cancels the piece before it, unless that piece is itself a kept "..": "../../x" must
    // stay "../../x".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    // Nothing lies above the root, so "/../a" becomes "/a".
    if (part == ".." && absolute) continue;
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}

// The last component becomes the top name inside the archive: "/data/job/" is stored as "job/"
// with its contents below it, and the folders above it are left out. Items are appended, so one
// list can collect several paths.
int createArchiveInfo(const std::string& path, std::vector<ARCHIVEINFO>* list) {
  const std::string standard = StandardizePath(path);
  if (standard.empty()) return kNotFound;
  const std::vector<std::string> parts = Components(standard);
  return SearchPath(standard, parts.empty() ? standard : parts.back(), list);
}

// Lists a folder ahead of its contents, the order that extraction needs. Siblings come in readdir
// order, unsorted. An empty folder at any depth fails the whole walk, and items appended before a
// failure stay in the list.
int SearchPath(const std::string& path, const std::string& headerPath, std::vector<ARCHIVEINFO>* list) {
  struct stat info{};
  if (!Exists(path, &info)) {
    COMLOG('e', kNotFound, "[%s] is not found.", path.c_str());
    return kNotFound;
  }
  if (access(path.c_str(), R_OK) != 0) {
    COMLOG('e', kUnreadable, "[%s] is not readable file.", path.c_str());
    return kUnreadable;
  }
  const bool directory = S_ISDIR(info.st_mode);
  std::vector<std::string> names;
  if (directory) {
    if (!List(path, &names)) {
      COMLOG('e', kUnreadable, "[%s] is not readable file.", path.c_str());
      return kUnreadable;
    }
    if (names.empty()) {
      COMLOG('e', kEmptyDirectory, "[%s] is an empty directory.", path.c_str());
      return kEmptyDirectory;
    }
  }
  ARCHIVEINFO item;
  int result = ArchiveInfo(path, headerPath, "", directory, &item);
  if (result != kDone) return result;
  list->push_back(item);
  for (const std::string& name : names) {
    const std::string child = path + "/" + name, childHeader = headerPath + "/" + name;
    struct stat childInfo{};
    if (!Exists(child, &childInfo)) {
      COMLOG('e', kNotFound, "[%s] is not found.", child.c_str());
      return kNotFound;
    }
    // A subfolder goes through the full checks again by recursion, while a file becomes an item
    // right here.
    if (S_ISDIR(childInfo.st_mode)) {
      result = SearchPath(child, childHeader, list);
    } else {
      result = ArchiveInfo(child, childHeader, "", false, &item);
      if (result == kDone) list->push_back(item);
    }
    if (result != kDone) return result;
  }
  return kDone;
}

// Fills one item from stat. The header name is headerPath, with fileName added if there is one;
// when both are empty it is the last component of the full path.
int ArchiveInfo(const std::string& fullPath, const std::string& headerPath, const std::string& fileName,
                bool isDirectory, ARCHIVEINFO* out) {
  std::string full = fullPath;
  if (!full.empty() && full.back() == '/') full.pop_back();
  if (!fileName.empty()) full += "/" + fileName;
  struct stat info{};
  if (stat(full.c_str(), &info) != 0) {
    COMLOG('e', kUnreadable, "[NSFileManager attributesOfItemAtPath: error:] failed. fullPath[%s]", full.c_str());
    return kUnreadable;
  }
  out->lastWriteTime = static_cast<int64_t>(info.st_mtim.tv_sec);
  out->fullpath = full;
  out->isDirectory = isDirectory;
  std::string header = headerPath;
  if (!header.empty() && header.back() == '/') header.pop_back();
  if (!header.empty())
    out->pathForHeader = fileName.empty() ? header : header + "/" + fileName;
  else if (!fileName.empty())
    out->pathForHeader = fileName;
  else
    out->pathForHeader = full.substr(full.find_last_of('/') + 1);
  // The trailing slash is the mark by which getTarHeader later recognizes a directory entry.
  if (isDirectory && (out->pathForHeader.empty() || out->pathForHeader.back() != '/')) out->pathForHeader += "/";
  return kDone;
}

int GetTargetFileSize(const std::string& path, uint64_t* size) {
  *size = 0;
  const std::string standard = StandardizePath(path);
  if (standard.empty()) return kNotFound;
  struct stat info{};
  if (stat(standard.c_str(), &info) != 0) {
    const int code = errno == ENOENT ? kNotFound : kUnreadable;
    COMLOG('e', code, "[%s] is not found.", standard.c_str());
    return code;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return kDone;
}

// Tests only that something exists at the path, which is why checkDirectoryPath can use it as its
// first step.
int checkTarFile(const std::string& path) {
  const std::string standard = StandardizePath(path);
  if (standard.empty()) {
    COMLOG('e', kNotFound, "[NSString stringByStandardizingPath] failed. fullPath[%s]", path.c_str());
    return kNotFound;
  }
  struct stat info{};
  if (stat(standard.c_str(), &info) != 0) {
    // ENOTDIR means that a component on the way is a file, so the item cannot exist either; other
    // errors, such as missing search permission, count as unreadable.
    const int code = errno == ENOENT || errno == ENOTDIR ? kNotFound : kUnreadable;
    if (code == kNotFound)
      COMLOG('e', code, "[%s] is not found.", standard.c_str());
    else
      COMLOG('e', code, "[NSFileManager attributesOfItemAtPath: error:] failed. fullPath[%s]", standard.c_str());
    return code;
  }
  return kDone;
}

int checkDirectoryPath(const std::string& path) {
  int result = checkTarFile(path);
  if (result != kDone) return result;
  struct stat info{};
  if (stat(StandardizePath(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    COMLOG('e', kNotDirectory, "[%s] is not directory.", path.c_str());
    return kNotDirectory;
  }
  return kDone;
}

// O_DIRECTORY makes open fail on anything that is not a folder. A failure leaves m_fd at -1, which
// ok() reports and the destructor skips.
ExtractionRoot::ExtractionRoot(const std::string& directoryPath)
    : m_fd(open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

ExtractionRoot::~ExtractionRoot() {
  if (m_fd >= 0) close(m_fd);
}

// For "a/b/c.txt" this opens a, then b below it, and returns b's descriptor with "c.txt" in last.
// On success the caller owns *parentFd and must close it; on failure it is -1.
int ExtractionRoot::OpenParent(const std::string& name, std::string* last, int* parentFd) {
  *parentFd = -1;
  if (name.empty() || name[0] == '/') return kInvalidName;
  std::vector<std::string> parts;
  for (const std::string& part : Components(name)) {
    // Refused rather than resolved, since a ".." could lead out of the root folder.
    if (part == "..") return kInvalidName;
    if (part != ".") parts.push_back(part);
  }
  if (parts.empty()) return kInvalidName;
  *last = parts.back();
  // The walk closes each descriptor as it moves on, so it starts from a duplicate and m_fd stays
  // open for the next entry.
  int fd = dup(m_fd);
  if (fd < 0) return kFailure;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      struct stat info{};
      // The errno of the failed open does not separate a link from a plain file in every case, so
      // the component itself is examined. A link is an invalid name; a missing folder or a file in
      // its place is kCannotCreate.
      const bool link = fstatat(fd, parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
      close(fd);
      if (link) COMLOG('e', kInvalidName, "[%s] passes through a link.", name.c_str());
      return link ? kInvalidName : kCannotCreate;
    }
    close(fd);
    fd = next;
  }
  *parentFd = fd;
  return kDone;
}

int ExtractionRoot::createDirectoryRapper(const std::string& name) {
  std::string last;
  int parent = -1;
  int result = OpenParent(name, &last, &parent);
  if (result != kDone) return result;
  struct stat info{};
  // The link itself is examined, not its target, so a link that leads to a folder is still
  // refused.
  if (fstatat(parent, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    close(parent);
    if (S_ISLNK(info.st_mode)) {
      COMLOG('e', kInvalidName, "[%s] is a link.", name.c_str());
      return kInvalidName;
    }
    COMLOG('d', 0, "[%s] is already made.", name.c_str());
    return kDone;
  }
  // Makes the last component only. The process umask reduces 0777, so 022 gives 0755.
  result = mkdirat(parent, last.c_str(), 0777) == 0 ? kDone : kFailure;
  close(parent);
  if (result != kDone)
    COMLOG('e', result,
           "[NSFileManager createDirectoryAtPath:dstPath[%s] withIntermediateDirectories:NO attributes:nil error:] "
           "failed.",
           name.c_str());
  return result;
}

int ExtractionRoot::createFile(const std::string& name, int* fd) {
  *fd = -1;
  std::string last;
  int parent = -1;
  int result = OpenParent(name, &last, &parent);
  if (result != kDone) return result;
  // Non-blocking so that a FIFO planted at the name cannot stall the extraction.
  const int file = openat(parent, last.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0666);
  // Saved at once because the close below may overwrite errno. ELOOP is what O_NOFOLLOW yields
  // when the last component is a link.
  const int error = errno;
  struct stat info{};
  const bool link = file < 0 && error == ELOOP;
  close(parent);
  if (link) {
    COMLOG('e', kInvalidName, "[%s] is a link.", name.c_str());
    return kInvalidName;
  }
  // The open can also succeed on a device, or on a FIFO that has a reader, so the type is checked
  // on the descriptor itself before any data is written.
  if (file < 0 || fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (file >= 0) close(file);
    COMLOG('e', kCannotCreate, "_wfopen_s() failed. targetFileInfoListCopy.archiveInfo.fullpath[%s]", name.c_str());
    return kCannotCreate;
  }
  *fd = file;
  return kDone;
}

int ExtractionRoot::setFileConfig(const TARGETFILEINFO& entry, uint32_t option) {
  const HEADERINFO& header = entry.headerInfo;
  // The name field need not end in a NUL when it is full, so its length is bounded by the field.
  const std::string name(header.name, strnlen(header.name, sizeof header.name));
  std::string last;
  int parent = -1;
  int result = OpenParent(name, &last, &parent);
  if (result != kDone) return result;
  // The extra zero byte ends the text for strtoll even if the mtime field is full. The digits are
  // octal: "17" means 15 seconds.
  char field[sizeof header.mtime + 1] = {};
  std::memcpy(field, header.mtime, sizeof header.mtime);
  errno = 0;
  const long long seconds = std::strtoll(field, nullptr, 8);
  if (errno == ERANGE) {
    close(parent);
    COMLOG('e', kBadTime, "[NSDate dateWithTimeIntervalSince1970:] failed. unixTime[%ld]", static_cast<long>(seconds));
    return kBadTime;
  }
  // UTIME_OMIT leaves the access time alone; only the modification time comes from the header.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  if (utimensat(parent, last.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    close(parent);
    COMLOG('e', kFailure, "[NSFileManager setAttributes: ofItemAtPath: error:] failed. fullPath[%s]",
           entry.archiveInfo.fullpath.c_str());
    return kFailure;
  }
  if (option & 1u) {
    mode_t mode = 0;
    // Digits 4 to 6 are the owner, group and others permissions: "0100666" yields 6, 6, 6 and so
    // 0666, which a umask of 022 turns into 0644. The digits before them are not used.
    for (int i = 4; i <= 6; ++i) {
      if (header.mode[i] < '0' || header.mode[i] > '7') {
        close(parent);
        COMLOG('e', kBadMode, "targetFileInfo.headerInfo.mode[%d] is invalid. [%u]", i,
               static_cast<unsigned>(static_cast<unsigned char>(header.mode[i])));
        return kBadMode;
      }
      mode = mode * 8 + static_cast<mode_t>(header.mode[i] - '0');
    }
    // Permissions as the user's own new files get them: never writable by everyone.
    if (fchmodat(parent, last.c_str(), mode & ~CurrentUmask(), AT_SYMLINK_NOFOLLOW) != 0) {
      close(parent);
      COMLOG('e', kFailure, "[NSFileManager setAttributes: ofItemAtPath: error:] failed. fullPath[%s]",
             entry.archiveInfo.fullpath.c_str());
      return kFailure;
    }
  }
  close(parent);
  return kDone;
}

}  // namespace tarLib
