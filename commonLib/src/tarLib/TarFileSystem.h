// The file-system side of the tar library, on POSIX calls.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tarLib.h"

namespace tarLib {

// "~", ".", ".." and repeated or trailing slashes resolved by spelling; empty for an empty path.
std::string StandardizePath(const std::string& path);
int createArchiveInfo(const std::string& path, std::vector<ARCHIVEINFO>* list);
int SearchPath(const std::string& path, const std::string& headerPath, std::vector<ARCHIVEINFO>* list);
int ArchiveInfo(const std::string& fullPath, const std::string& headerPath, const std::string& fileName,
                bool isDirectory, ARCHIVEINFO* out);
int GetTargetFileSize(const std::string& path, uint64_t* size);
int checkTarFile(const std::string& path);
int checkDirectoryPath(const std::string& path);
// The process umask, read without changing it.
mode_t CurrentUmask();

// An item below an open target folder, reached without following any link on the way.
class ExtractionRoot {
 public:
  explicit ExtractionRoot(const std::string& directoryPath);
  ~ExtractionRoot();
  ExtractionRoot(const ExtractionRoot&) = delete;
  ExtractionRoot& operator=(const ExtractionRoot&) = delete;
  bool ok() const { return m_fd >= 0; }
  // Directory entry: made unless it exists as a directory. A link at its place gives 2.
  int createDirectoryRapper(const std::string& name);
  // File entry: created or truncated, never through a link; *fd is open for writing.
  int createFile(const std::string& name, int* fd);
  // Modification time, then (option bit 0) the permission digits under the umask.
  int setFileConfig(const TARGETFILEINFO& entry, uint32_t option);

 private:
  // The folder holding the name's last component, opened without following links; -errno-like
  // tar codes on failure.
  int OpenParent(const std::string& name, std::string* last, int* parentFd);
  int m_fd = -1;
};

}  // namespace tarLib
