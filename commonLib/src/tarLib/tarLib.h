// The media plug-in's tar archives: POSIX ustar headers with a fixed mode, '0' type flags for files
// and directories, and a MiniPOP type text in the type area (bytes 346-499) of the first header.
// Every operation returns one of the codes below (0 = done) and logs each failing step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarLib {

constexpr int kDone = 0;
constexpr int kEmptyParameter = 1;
constexpr int kInvalidName = 2;  // a character outside the set, or an entry outside the target
constexpr int kNameTooLong = 3;
constexpr int kNotFound = 4;
constexpr int kUnreadable = 5;
constexpr int kEmptyDirectory = 6;
constexpr int kFileTooLarge = 7;
constexpr int kInvalidType = 8;
constexpr int kTypeTooLong = 9;
constexpr int kChecksum = 10;
constexpr int kCannotCreate = 11;
constexpr int kNotDirectory = 12;
constexpr int kBadTime = 13;
constexpr int kBadMode = 14;
constexpr int kFailure = -1;

constexpr uint64_t kMaxFileSize = 8589934591ULL;  // eleven octal digits
constexpr size_t kTypeAreaSize = 154;
constexpr size_t kTypeAreaOffset = 346;
constexpr size_t kRemakeSizeOffset = 358;
constexpr size_t kRemakeVersionOffset = 366;
constexpr size_t kBlock = 512;

struct HEADERINFO {
  char name[100];
  char mode[8];
  char uid[8];
  char gid[8];
  char size[12];
  char mtime[12];
  char chksum[8];
  char typeflag;
  char linkname[100];
  char magic[6];
  char version[2];
  char uname[32];
  char gname[32];
  char devmajor[8];
  char devminor[8];
  char prefix[155];  // prefix[0] stays NUL; the rest is the type area
  char pad[12];
};
static_assert(sizeof(HEADERINFO) == 512);
static_assert(offsetof(HEADERINFO, chksum) == 148);
static_assert(offsetof(HEADERINFO, magic) == 257);
static_assert(offsetof(HEADERINFO, prefix) == 345);

struct ARCHIVEINFO {
  std::string fullpath;
  std::string pathForHeader;
  int64_t lastWriteTime = 0;
  bool isDirectory = false;
};

struct TARGETFILEINFO {
  ARCHIVEINFO archiveInfo;
  HEADERINFO headerInfo{};
  uint64_t headerOffset = 0;  // where the header starts in the archive it was read from
};

// Archives every item under each path; the first header carries minipopType (empty: none).
int archiveTarFile(const std::vector<std::string>& targetPaths, const std::string& tarFilePath,
                   const std::string& minipopType);
// Extracts every entry below directoryPath, never outside it. Option bit 0 applies the mode's
// permission digits (under the umask). out gets (name, type text) per entry.
int expandTarFile(const std::string& tarFilePath, const std::string& directoryPath, uint32_t option,
                  std::vector<std::pair<std::string, std::string>>* out = nullptr);
// Writes destPath as sourcePath reordered by keys, with the sorted size and tarFormatVer in the
// first header. destPath may be sourcePath; the destination is replaced by one rename.
int remakeTarFile(const std::string& sourcePath, const std::string& destPath, const std::vector<std::string>& keys,
                  uint32_t tarFormatVer);
int getArchivedPathList(const std::string& tarFilePath, std::vector<std::string>* out);
int getMinipopType(const std::string& tarFilePath, std::string* out);

// Building blocks.
int checkMinipopType(const std::string& text);
int checkPath(const std::string& name);
int setMinipopType(const std::string& text, size_t areaSize, char* area);
int setTarHeader(const std::string& minipopType, TARGETFILEINFO* entry);
int setChkSum(HEADERINFO* header);
int32_t calcChksum(const HEADERINFO& header);
int checkTarFormat(const HEADERINFO& header);
int createTarFile(const std::string& tarFilePath, const std::vector<TARGETFILEINFO>& entries);
int getTarHeader(const std::string& tarFilePath, std::vector<TARGETFILEINFO>* entries);
int sortArchivedFileInfoList(const std::vector<TARGETFILEINFO>& entries, const std::vector<std::string>& keys,
                             std::vector<TARGETFILEINFO>* sorted, size_t* matched);
int setRemakeInfo(const std::string& sourcePath, uint64_t sortedSize, uint32_t tarFormatVer,
                  std::vector<TARGETFILEINFO>* entries);
std::string GetLastDirectoryName(const std::string& path);
// The size field as octal digits ended by NUL; false for anything else.
bool ReadSizeField(const HEADERINFO& header, uint64_t* size);
inline uint64_t ArchivedLength(uint64_t size) { return kBlock + (size + kBlock - 1) / kBlock * kBlock; }

}  // namespace tarLib
