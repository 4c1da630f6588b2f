/*
 * Packs files into a ustar archive, lists and unpacks such archives, and rewrites one in a new
 * entry order. Packing gathers and checks items first, builds each header in memory and only then
 * writes the archive; reading goes through getTarHeader, which yields headers with their offsets
 * so that data can be fetched later by position. A short type text travels in the first header's
 * prefix field, one byte in, and a rewrite adds a size and a version behind it. The checksum
 * covers the whole header, so setChkSum has to run after the last change to any field. The public
 * operations run in a lambda, so that their closing log line is written on each return path.
 */
#include "tarLib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "TarFileSystem.h"
#include "comlog.h"

namespace tarLib {

namespace {

constexpr const char* kCharacterSet = " ()-./:_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kCopyBuffer = 65536;
const char kZeros[2 * kBlock] = {};

// The NUL test comes first because strchr would find the set's own terminator and accept it. An
// empty text passes, so callers that need one check for it themselves.
bool InSet(const std::string& text) {
  for (char c : text)
    if (c == '\0' || !std::strchr(kCharacterSet, c)) return false;
  return true;
}

// Owns a descriptor and closes it on scope exit. Copying is disabled because two owners would
// close the same number twice; fd may be filled in later, as createFile does through its pointer.
struct File {
  int fd = -1;
  File() = default;
  explicit File(int d) : fd(d) {}
  ~File() {
    if (fd >= 0) close(fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted call is repeated. A size of 0 succeeds without a call.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      COMLOG('e', kFailure, "fwrite() failed. returned %u", 0u);
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// pread leaves the file position alone, so one descriptor serves reads at any offset. End of file
// counts as failure, since callers need the full size; this is how a cut-off archive is noticed.
bool ReadAt(int fd, void* data, size_t size, uint64_t offset) {
  char* at = static_cast<char*>(data);
  while (size) {
    const ssize_t n = pread(fd, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      COMLOG('e', kFailure, "fread_s() failed. returned %u", 0u);
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Copies size bytes from offset of `from` (or from its position when offset is null), then the
// zero padding to a whole block.
bool CopyData(int from, const uint64_t* offset, int to, uint64_t size) {
  std::unique_ptr<char[]> buffer(new char[kCopyBuffer]);
  uint64_t done = 0;
  while (done < size) {
    // A size of 70000 goes in two rounds, 65536 and then 4464 bytes.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kCopyBuffer, size - done));
    if (offset) {
      if (!ReadAt(from, buffer.get(), chunk, *offset + done)) return false;
    } else {
      size_t got = 0;
      // read can return less than a chunk, so it is repeated until the chunk is full. Running out
      // of data early is an error, because the header written before has already promised the
      // size.
      while (got < chunk) {
        const ssize_t n = read(from, buffer.get() + got, chunk - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          COMLOG('e', kFailure, "fread_s() failed. returned %u", static_cast<unsigned>(got));
          return false;
        }
        got += static_cast<size_t>(n);
      }
    }
    if (!WriteAll(to, buffer.get(), chunk)) return false;
    done += chunk;
  }
  // The second remainder turns a full block of padding into none. With 512-byte blocks, 1000 bytes
  // get 24 zeros and 1024 bytes get 0.
  const size_t padding = static_cast<size_t>((kBlock - size % kBlock) % kBlock);
  return WriteAll(to, kZeros, padding);
}

bool IsZeroBlock(const HEADERINFO& header) {
  return std::memcmp(&header, kZeros, sizeof header) == 0;
}

// A name that fills all 100 bytes has no NUL, so the length is bounded by the field.
std::string HeaderName(const HEADERINFO& header) { return std::string(header.name, strnlen(header.name, 100)); }

std::string TypeText(const HEADERINFO& header) {
  // The text starts at the second prefix byte. The first stays zero in headers built here, so a
  // ustar reader sees an empty prefix and does not put the text in front of the name.
  const char* area = header.prefix + 1;
  return std::string(area, strnlen(area, kTypeAreaSize));
}

// The number of data bytes that follow the header. A directory has none, and a malformed size
// field also gives 0, because ReadSizeField leaves size untouched on failure.
uint64_t EntrySize(const TARGETFILEINFO& entry) {
  uint64_t size = 0;
  ReadSizeField(entry.headerInfo, &size);
  return entry.archiveInfo.isDirectory ? 0 : size;
}

}  // namespace

// Octal digits up to a NUL inside the field: "00000001750" is 1000. A field without a NUL, or
// ended by a blank or another character, is refused and *size keeps its old value.
bool ReadSizeField(const HEADERINFO& header, uint64_t* size) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof header.size; ++i) {
    const char c = header.size[i];
    if (c == '\0') {
      *size = value;
      return true;
    }
    if (c < '0' || c > '7') break;
    value = value * 8 + static_cast<uint64_t>(c - '0');
  }
  COMLOG('e', kFailure, "strtoul() failed. returned %lu", static_cast<unsigned long>(value));
  return false;
}

// An empty text passes. The length may be up to kTypeAreaSize, that limit included.
int checkMinipopType(const std::string& text) {
  if (text.size() > kTypeAreaSize) {
    COMLOG('e', kTypeTooLong, "MinipopType exceeded range. length of MinipopType[%u]",
           static_cast<unsigned>(text.size()));
    return kTypeTooLong;
  }
  if (!InSet(text)) {
    COMLOG('e', kInvalidType, "MinipopType has invalid characters for tarLib. MinipopType[%s]", text.c_str());
    return kInvalidType;
  }
  return kDone;
}

int checkPath(const std::string& name) {
  if (name.empty()) {
    COMLOG('e', kEmptyParameter, "parameter is empty.");
    return kEmptyParameter;
  }
  // At most 99 characters, which leaves room for the terminating NUL in the 100-byte name field.
  if (name.size() >= 100) {
    COMLOG('e', kNameTooLong, "filename exceeded range. Path[%s]", name.c_str());
    return kNameTooLong;
  }
  if (!InSet(name)) {
    COMLOG('e', kInvalidName, "filename has invalid characters for tarLib. Path[%s]", name.c_str());
    return kInvalidName;
  }
  return kDone;
}

// Writes the characters without a terminator, so the area must be zeroed beforehand. An empty text
// succeeds and leaves the area as it is, even when the pointer is null.
int setMinipopType(const std::string& text, size_t areaSize, char* area) {
  if (text.empty()) return kDone;
  if (!area) return kFailure;
  const int result = checkMinipopType(text);
  if (result != kDone) return result;
  if (text.size() > areaSize) {
    COMLOG('e', kFailure,
           "size of minipopType is over minipopTypeBufferSize. size of minipopType[%u], minipopTypeBufferSize[%u]",
           static_cast<unsigned>(text.size()), static_cast<unsigned>(areaSize));
    return kFailure;
  }
  std::memcpy(area, text.data(), text.size());
  return kDone;
}

// The header's chksum field must be zero when this is called. The tar format counts that field as
// eight blanks, and 8 times 32 is the 256 added at the end. Bytes are summed as signed values, so
// 0xE9 counts as -23 and not 233.
int32_t calcChksum(const HEADERINFO& header) {
  const auto* bytes = reinterpret_cast<const signed char*>(&header);
  int32_t sum = 0;
  for (size_t i = 0; i < sizeof header; ++i) sum += bytes[i];
  return sum + 256;
}

int setChkSum(HEADERINFO* header) {
  std::memset(header->chksum, 0, sizeof header->chksum);
  const int32_t sum = calcChksum(*header);
  char digits[16];
  // Exactly seven digits are required: a sum of 5000 becomes "0011610". A wider number would make
  // snprintf return more than 7 and is refused.
  if (sum < 0 || std::snprintf(digits, sizeof digits, "%07o", static_cast<unsigned>(sum)) != 7) {
    COMLOG('e', kFailure, "sprintf_s() failed.");
    return kFailure;
  }
  std::memcpy(header->chksum, digits, 7);
  return kDone;
}

// Zero, or text that does not start with an octal number, is refused as a checksum; otherwise the
// stored value must equal the computed one. strtoul skips leading blanks and stops at the first
// character that is not an octal digit.
int checkTarFormat(const HEADERINFO& header) {
  char field[sizeof header.chksum + 1] = {};
  std::memcpy(field, header.chksum, sizeof header.chksum);
  const unsigned long expected = std::strtoul(field, nullptr, 8);
  if (expected == 0) {
    COMLOG('e', kFailure, "strtoul() failed. returned 0");
    return kFailure;
  }
  // The sum needs a zeroed chksum field, so it is taken over a copy and the caller's header stays
  // unchanged.
  HEADERINFO copy = header;
  std::memset(copy.chksum, 0, sizeof copy.chksum);
  const int32_t actual = calcChksum(copy);
  if (actual < 0 || static_cast<unsigned long>(actual) != expected) {
    COMLOG('e', kChecksum, "chksumActual[%lu] is not equal to chksumExpected[%lu]. ",
           static_cast<unsigned long>(static_cast<uint32_t>(actual)), expected);
    return kChecksum;
  }
  return kDone;
}

// Reads entry->archiveInfo and fills entry->headerInfo. The header is cleared first, so the copies
// below need no terminators of their own, and the checksum is set last.
int setTarHeader(const std::string& minipopType, TARGETFILEINFO* entry) {
  HEADERINFO& header = entry->headerInfo;
  std::memset(&header, 0, sizeof header);
  const ARCHIVEINFO& item = entry->archiveInfo;
  uint64_t size = 0;
  if (!item.isDirectory) {
    const int result = GetTargetFileSize(item.fullpath, &size);
    if (result != kDone) {
      COMLOG('e', result, "GetTargetFileSize() failed. targetFileInfo->archiveInfo.fullpath[%s]",
             item.fullpath.c_str());
      return result;
    }
    if (size > kMaxFileSize) {
      COMLOG('e', kFileTooLarge, "targetFileSize is over maximum size.");
      return kFileTooLarge;
    }
  }
  // Fixed modes, not those of the source file. setFileConfig reads the last three digits back on
  // extraction.
  std::memcpy(header.mode, item.isDirectory ? "0040777" : "0100666", 7);
  char digits[32];
  // Size 1000 becomes "00000001750", and the cleared byte after the eleven digits is the NUL that
  // ReadSizeField insists on.
  std::snprintf(digits, sizeof digits, "%011llo", static_cast<unsigned long long>(size));
  std::memcpy(header.size, digits, 11);
  // Directories carry '0' as well; the reader here tells them apart by the slash that ends the
  // name, not by this flag.
  header.typeflag = '0';
  std::memcpy(header.magic, "ustar", 5);
  std::memcpy(header.version, "00", 2);
  // checkPath has already bounded the name in archiveTarFile; the test here protects the copy for
  // other callers. The >= keeps one byte for the NUL.
  if (item.pathForHeader.empty() || item.pathForHeader.size() >= sizeof header.name) return kFailure;
  std::memcpy(header.name, item.pathForHeader.data(), item.pathForHeader.size());
  // A time before 1970 has no octal form here and becomes -1, which fails below. The digits are
  // not padded: 1000000000 is written as "7346545000".
  const int written = item.lastWriteTime < 0
                          ? -1
                          : std::snprintf(digits, sizeof digits, "%llo",
                                          static_cast<unsigned long long>(item.lastWriteTime));
  if (written < 0 || written > 11) {
    COMLOG('e', kFailure, "sprintf_s() failed.");
    return kFailure;
  }
  std::memcpy(header.mtime, digits, static_cast<size_t>(written));
  int result = setMinipopType(minipopType, kTypeAreaSize, header.prefix + 1);
  if (result != kDone) {
    COMLOG('e', result, "setMinipopType() failed. minipopType[%s]", minipopType.c_str());
    return result;
  }
  result = setChkSum(&header);
  if (result != kDone) COMLOG('e', result, "setChkSum() failed.");
  return result;
}

// The headers must already be complete, since they are written exactly as they stand, each
// followed by its data and padding in list order.
int createTarFile(const std::string& tarFilePath, const std::vector<TARGETFILEINFO>& entries) {
  if (tarFilePath.empty()) return kEmptyParameter;
  if (entries.empty()) {
    COMLOG('e', kFailure, "parameter targetFileInfoList is empty.");
    return kFailure;
  }
  File archive(open(tarFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (archive.fd < 0) {
    COMLOG('e', kFailure, "_wfopen_s() failed. tarFilePath[%s]", tarFilePath.c_str());
    return kFailure;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const TARGETFILEINFO& entry = entries[i];
    // Declared inside the loop so that each source file is closed before the next is opened. For a
    // directory it stays at -1.
    File data;
    if (!entry.archiveInfo.isDirectory) {
      data.fd = open(entry.archiveInfo.fullpath.c_str(), O_RDONLY | O_CLOEXEC);
      if (data.fd < 0) {
        COMLOG('e', kFailure, "_wfopen_s() failed. targetFileInfoList[%u].archiveInfo.fullpath[%s]",
               static_cast<unsigned>(i), entry.archiveInfo.fullpath.c_str());
        return kFailure;
      }
    }
    if (!WriteAll(archive.fd, &entry.headerInfo, sizeof entry.headerInfo)) return kFailure;
    // The header's size is what the archive promises; a file that shrank since gives a short read.
    if (!entry.archiveInfo.isDirectory && !CopyData(data.fd, nullptr, archive.fd, EntrySize(entry))) return kFailure;
  }
  // Two zero blocks end a tar archive, and getTarHeader reports success only after reading both.
  return WriteAll(archive.fd, kZeros, sizeof kZeros) ? kDone : kFailure;
}

// Everything that can be refused, from the type text to the headers, is dealt with before
// createTarFile opens the destination. A bad name or an empty folder therefore does not truncate
// an archive already there.
int archiveTarFile(const std::vector<std::string>& targetPaths, const std::string& tarFilePath,
                   const std::string& minipopType) {
  COMLOG('d', 0, "archiveTarFile() start.");
  const int result = [&] {
    if (targetPaths.empty()) {
      COMLOG('e', kEmptyParameter, "parameter targetPaths is empty.");
      return kEmptyParameter;
    }
    if (tarFilePath.empty()) {
      COMLOG('e', kEmptyParameter, "parameter tarFilePath is empty.");
      return kEmptyParameter;
    }
    int code = minipopType.empty() ? kDone : checkMinipopType(minipopType);
    if (code != kDone) {
      COMLOG('e', code, "checkMinipopType() failed. minipopType[%s]", minipopType.c_str());
      return code;
    }
    std::vector<ARCHIVEINFO> items;
    for (size_t i = 0; i < targetPaths.size(); ++i) {
      code = createArchiveInfo(targetPaths[i], &items);
      if (code != kDone) {
        COMLOG('e', code, "createArchiveInfo() failed. targetPaths[%u]:[%s]", static_cast<unsigned>(i),
               targetPaths[i].c_str());
        return code;
      }
    }
    for (size_t i = 0; i < items.size(); ++i) {
      code = checkPath(items[i].pathForHeader);
      if (code != kDone) {
        COMLOG('e', code, "checkPath() failed. archiveInfoList[%u].pathForHeader:[%s]", static_cast<unsigned>(i),
               items[i].pathForHeader.c_str());
        return code;
      }
    }
    std::vector<TARGETFILEINFO> entries(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      entries[i].archiveInfo = items[i];
      // Only the first header carries the type text; getMinipopType looks nowhere else.
      code = setTarHeader(i == 0 ? minipopType : std::string(), &entries[i]);
      if (code != kDone) {
        COMLOG('e', code, "setTarHeader() failed.");
        return code;
      }
    }
    code = createTarFile(tarFilePath, entries);
    if (code != kDone) COMLOG('e', code, "createTarFile() failed. tarFilePath[%s]", tarFilePath.c_str());
    return code;
  }();
  COMLOG('d', 0, "archiveTarFile() end.");
  return result;
}

// Collects the headers and skips over the data. Each entry gets its directory flag and header
// offset, while the paths and time in archiveInfo are not filled in. After a failure the list can
// hold the entries read so far.
int getTarHeader(const std::string& tarFilePath, std::vector<TARGETFILEINFO>* entries) {
  if (!entries) {
    COMLOG('e', kFailure, "parameter targetFileInfoList is NULL.");
    return kFailure;
  }
  entries->clear();
  if (tarFilePath.empty()) return kFailure;
  File archive(open(tarFilePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (archive.fd < 0) {
    COMLOG('e', kFailure, "_wfopen_s() failed. tarFilePath[%s]", tarFilePath.c_str());
    return kFailure;
  }
  uint64_t offset = 0;
  bool endBlock = false;
  for (;;) {
    TARGETFILEINFO entry;
    if (!ReadAt(archive.fd, &entry.headerInfo, kBlock, offset)) return kFailure;
    offset += kBlock;
    if (IsZeroBlock(entry.headerInfo)) {
      // Only a second zero block in a row means a proper end. An archive that stops earlier makes
      // the next ReadAt fail.
      if (endBlock) return kDone;
      endBlock = true;
      continue;
    }
    if (endBlock) {
      // This library never writes a lone zero block; a header after one is not trusted.
      COMLOG('e', kFailure, "a header follows a single end block at offset %llu.",
             static_cast<unsigned long long>(offset - kBlock));
      return kFailure;
    }
    int result = checkTarFormat(entry.headerInfo);
    if (result != kDone) {
      COMLOG('e', result, "checkTarFormat() failed.");
      return result;
    }
    uint64_t size = 0;
    if (!ReadSizeField(entry.headerInfo, &size)) return kFailure;
    const std::string name = HeaderName(entry.headerInfo);
    // The trailing slash, added by ArchiveInfo when packing, decides the kind of entry; the type
    // flag is not consulted.
    entry.archiveInfo.isDirectory = !name.empty() && name.back() == '/';
    entry.headerOffset = offset - kBlock;
    entries->push_back(entry);
    // offset already stands behind the header, while the archived length counts the header too, so
    // one block is taken off again to land on the next header.
    offset += ArchivedLength(size) - kBlock;
  }
}

// Unpacks in three passes over the entries: check the names, write folders and files, then set
// times and permissions. option goes to setFileConfig unchanged. out may be null and is filled
// with name and type text pairs only after full success.
int expandTarFile(const std::string& tarFilePath, const std::string& directoryPath, uint32_t option,
                  std::vector<std::pair<std::string, std::string>>* out) {
  COMLOG('d', 0, "expandTarFile() start.");
  const int result = [&] {
    if (tarFilePath.empty()) {
      COMLOG('e', kEmptyParameter, "parameter tarFilePath is empty.");
      return kEmptyParameter;
    }
    if (directoryPath.empty()) {
      COMLOG('e', kEmptyParameter, "parameter directoryPath is empty.");
      return kEmptyParameter;
    }
    int code = checkDirectoryPath(directoryPath);
    if (code != kDone) {
      COMLOG('e', code, "checkDirectoryPath() failed. directoryPath[%s]", directoryPath.c_str());
      return code;
    }
    code = checkTarFile(tarFilePath);
    if (code != kDone) {
      COMLOG('e', code, "checkTarFile() failed. tarFilePath[%s]", tarFilePath.c_str());
      return code;
    }
    std::vector<TARGETFILEINFO> entries;
    code = getTarHeader(tarFilePath, &entries);
    if (code != kDone) return code;
    // Every name is checked before anything is written, so a refused archive leaves no trace.
    for (const TARGETFILEINFO& entry : entries) {
      const std::string name = HeaderName(entry.headerInfo);
      bool dotdot = name.empty() || name[0] == '/';
      // Walks the name piece by piece and stops at the first "..". "a/../b" is refused, while
      // "a..b" passes because the whole piece must match.
      for (size_t at = 0; !dotdot && at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        dotdot = name.compare(at, end - at, "..") == 0 && end - at == 2;
        at = end + 1;
      }
      if (dotdot) {
        COMLOG('e', kInvalidName, "[%s] lies outside the target directory.", name.c_str());
        return kInvalidName;
      }
    }
    code = [&] {
      ExtractionRoot root(directoryPath);
      File archive(open(tarFilePath.c_str(), O_RDONLY | O_CLOEXEC));
      if (!root.ok() || archive.fd < 0) return kFailure;
      // This joined path serves fullpath and the log texts. The writing itself goes through root
      // by the entry's own name.
      const std::string base = directoryPath.back() == '/' ? directoryPath : directoryPath + "/";
      for (TARGETFILEINFO& entry : entries) {
        const std::string name = HeaderName(entry.headerInfo);
        entry.archiveInfo.fullpath = base + name;
        int step = kDone;
        if (entry.archiveInfo.isDirectory) {
          step = root.createDirectoryRapper(name);
          if (step != kDone)
            COMLOG('e', step, "createDirectoryRapper() failed. targetFileInfoListCopy.archiveInfo.fullpath[%s]",
                   entry.archiveInfo.fullpath.c_str());
        } else {
          // The file is closed at the end of this block, before the last pass sets its time.
          File target;
          step = root.createFile(name, &target.fd);
          uint64_t size = 0;
          if (step == kDone && !ReadSizeField(entry.headerInfo, &size)) step = kFailure;
          // The data starts one block after the header, and reading by offset keeps the loop
          // independent of the archive's file position.
          const uint64_t dataOffset = entry.headerOffset + kBlock;
          if (step == kDone && size > 0) {
            std::unique_ptr<char[]> buffer(new char[kCopyBuffer]);
            // Copies in pieces of at most kCopyBuffer bytes. A failed read or write sets step,
            // which ends the loop and then the extraction; files written before it remain.
            for (uint64_t done = 0; step == kDone && done < size;) {
              const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kCopyBuffer, size - done));
              if (!ReadAt(archive.fd, buffer.get(), chunk, dataOffset + done) ||
                  !WriteAll(target.fd, buffer.get(), chunk))
                step = kFailure;
              done += chunk;
            }
            if (step != kDone) COMLOG('e', step, "writeTarData() failed. tarFilePath[%s]", tarFilePath.c_str());
          }
        }
        if (step != kDone) return step;
      }
      // A pass of its own, because creating items in a folder changes that folder's modification
      // time, and a folder's restored permissions could forbid adding to it.
      for (const TARGETFILEINFO& entry : entries) {
        const int step = root.setFileConfig(entry, option);
        if (step != kDone) {
          COMLOG('e', step, "setFileConfig() failed. option[%u]", option);
          return step;
        }
      }
      return kDone;
    }();
    if (code != kDone) {
      COMLOG('e', code, "createOutFile() failed. tarFilePath[%s], directoryPath[%s], option[%u]",
             tarFilePath.c_str(), directoryPath.c_str(), option);
      return code;
    }
    if (out) {
      out->clear();
      for (const TARGETFILEINFO& entry : entries)
        out->emplace_back(HeaderName(entry.headerInfo), TypeText(entry.headerInfo));
    }
    return kDone;
  }();
  COMLOG('d', 0, "expandTarFile() end.");
  return result;
}

int getArchivedPathList(const std::string& tarFilePath, std::vector<std::string>* out) {
  COMLOG('d', 0, "getArchivedPathList() start.");
  const int result = [&] {
    if (!out) {
      COMLOG('e', kEmptyParameter, "parameter pArchivedPathList is NULL.");
      return kEmptyParameter;
    }
    int code = checkTarFile(tarFilePath);
    if (code != kDone) {
      COMLOG('e', code, "checkTarFile() failed. tarFilePath[%s]", tarFilePath.c_str());
      return code;
    }
    std::vector<TARGETFILEINFO> entries;
    code = getTarHeader(tarFilePath, &entries);
    if (code != kDone) {
      COMLOG('e', code, "getTarHeader() failed. tarFilePath[%s]", tarFilePath.c_str());
      return code;
    }
    // The caller's list is replaced only once all headers have been read, so a failure leaves it
    // untouched.
    out->clear();
    for (const TARGETFILEINFO& entry : entries) out->push_back(HeaderName(entry.headerInfo));
    return kDone;
  }();
  COMLOG('d', 0, "getArchivedPathList() end.");
  return result;
}

// Reads the first header only, after checking its checksum, so the rest of the archive is not
// examined.
int getMinipopType(const std::string& tarFilePath, std::string* out) {
  COMLOG('d', 0, "getMinipopType() start.");
  const int result = [&] {
    if (tarFilePath.empty()) return kEmptyParameter;
    if (!out) {
      COMLOG('e', kEmptyParameter, "parameter minipopType is NULL.");
      return kEmptyParameter;
    }
    int code = checkTarFile(tarFilePath);
    if (code != kDone) return code;
    File archive(open(tarFilePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (archive.fd < 0) {
      COMLOG('e', kFailure, "_wfopen_s() failed. tarFilePath[%s]", tarFilePath.c_str());
      return kFailure;
    }
    HEADERINFO header{};
    if (!ReadAt(archive.fd, &header, sizeof header, 0)) return kFailure;
    code = checkTarFormat(header);
    if (code != kDone) {
      COMLOG('e', code, "checkTarFormat() failed.");
      return code;
    }
    const char* area = header.prefix + 1;
    *out = std::string(area, strnlen(area, kTypeAreaSize - 1));
    // The result has a length of kTypeAreaSize whatever the text, filled up with NULs. Comparing
    // it with a plain string needs c_str() or a cut at the first NUL.
    out->resize(kTypeAreaSize, '\0');
    return kDone;
  }();
  COMLOG('d', 0, "getMinipopType() end.");
  return result;
}

// Drops one trailing slash first, so "a/b/" gives "b" just as "a/b" does. A name without a slash
// comes back whole.
std::string GetLastDirectoryName(const std::string& path) {
  if (path.empty()) return {};
  std::string text = path;
  if (text.back() == '/') text.pop_back();
  const size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

int sortArchivedFileInfoList(const std::vector<TARGETFILEINFO>& entries, const std::vector<std::string>& keys,
                             std::vector<TARGETFILEINFO>* sorted, size_t* matched) {
  if (entries.empty() || !sorted || !matched) {
    COMLOG('e', kFailure, "parameter is empty or NULL. size of archivedFileInfoList[%u], pSortedArchivedFileInfoList[%p], "
           "pNumSortedItem[%p]", static_cast<unsigned>(entries.size()), static_cast<void*>(sorted),
           static_cast<void*>(matched));
    return kFailure;
  }
  std::vector<TARGETFILEINFO> remaining = entries;
  sorted->clear();
  auto move = [&](auto matches) {
    // Erasing as it goes means that an entry matching several keys is placed once, under the first
    // of them. erase returns the next position, so the iterator advances only in the other branch.
    for (auto it = remaining.begin(); it != remaining.end();) {
      if (matches(*it)) {
        sorted->push_back(*it);
        it = remaining.erase(it);
      } else {
        ++it;
      }
    }
  };
  for (const std::string& key : keys) {
    // For each key, directories come first, matched anywhere in their path. The second pass then
    // takes what is left, looking only at the last component of the name.
    move([&](const TARGETFILEINFO& e) {
      return e.archiveInfo.isDirectory && HeaderName(e.headerInfo).find(key) != std::string::npos;
    });
    move([&](const TARGETFILEINFO& e) {
      return GetLastDirectoryName(HeaderName(e.headerInfo)).find(key) != std::string::npos;
    });
  }
  *matched = sorted->size();
  sorted->insert(sorted->end(), remaining.begin(), remaining.end());
  return kDone;
}

// Rewrites the first header's type area as a fixed layout: 12 bytes of type text, 8 of size, 2 of
// version. The entries must be in their final order already, since the front one receives it.
int setRemakeInfo(const std::string& sourcePath, uint64_t sortedSize, uint32_t tarFormatVer,
                  std::vector<TARGETFILEINFO>* entries) {
  if (sourcePath.empty() || !entries || entries->empty()) {
    COMLOG('e', kFailure, "parameter is empty or NULL. sourcePath[%s], pArchivedFileInfoList[%p]", sourcePath.c_str(),
           static_cast<void*>(entries));
    return kFailure;
  }
  HEADERINFO& first = entries->front().headerInfo;
  const std::string type = TypeText(first);
  // A longer text would run into the size that starts at byte 12.
  if (type.size() > 12) {
    COMLOG('e', kFailure, "type text [%s] does not fit the remake information.", type.c_str());
    return kFailure;
  }
  char info[22] = {};
  std::memcpy(info, type.data(), type.size());
  // Up to eight digits fit. They are stored last digit first, so 1536 becomes "6351" in bytes 12
  // to 15 and the rest stay zero. A larger size leaves all eight bytes zero.
  if (sortedSize <= 99999999) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(sortedSize));
    for (int i = 0; i < n; ++i) info[12 + i] = digits[n - 1 - i];
  }
  size_t length = 20;
  // Two digits with a leading zero, so version 3 is "03". Above 99 only 20 bytes are copied and
  // the version bytes of the header stay as they were.
  if (tarFormatVer <= 99) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02u", tarFormatVer);
    std::memcpy(info + 20, digits, 2);
    length = 22;
  }
  std::memcpy(first.prefix + 1, info, length);
  const int result = setChkSum(&first);
  if (result != kDone) COMLOG('e', result, "setChkSum() failed.");
  return result;
}

// Reorders an archive without unpacking it. Headers come from memory, where some were changed, and
// data is copied from the source by offset. destPath may name the source itself, because the
// source is read to the end before the rename.
int remakeTarFile(const std::string& sourcePath, const std::string& destPath, const std::vector<std::string>& keys,
                  uint32_t tarFormatVer) {
  COMLOG('d', 0, "remakeTarFile() start.");
  const int result = [&] {
    int code = checkTarFile(sourcePath);
    if (code != kDone) {
      COMLOG('e', code, "checkTarFile() failed. sourcePath[%s]", sourcePath.c_str());
      return code;
    }
    if (destPath.empty()) return kEmptyParameter;
    std::vector<TARGETFILEINFO> entries, sorted;
    code = getTarHeader(sourcePath, &entries);
    if (code != kDone) {
      COMLOG('e', code, "getTarHeader() failed. sourcePath[%s]", sourcePath.c_str());
      return code;
    }
    size_t matched = 0;
    code = sortArchivedFileInfoList(entries, keys, &sorted, &matched);
    if (code != kDone) {
      COMLOG('e', code, "sortArchivedFileInfoList() failed.");
      return code;
    }
    uint64_t sortedSize = 0;
    // The sum covers the matched entries at the front, each with its header and padding, not just
    // their data.
    for (size_t i = 0; i < matched; ++i) sortedSize += ArchivedLength(EntrySize(sorted[i]));
    // The type text belongs to the archive's first header, whichever entry now comes first.
    const std::string type = TypeText(entries.front().headerInfo);
    for (TARGETFILEINFO& entry : sorted) {
      // Finds the original first entry by its offset, which is unique, and acts only if it has
      // lost the front place. Its type area is cleared so that the text does not appear twice, and
      // its checksum has to be renewed for that.
      if (entry.headerOffset == entries.front().headerOffset && &entry != &sorted.front()) {
        std::memset(entry.headerInfo.prefix + 1, 0, kTypeAreaSize);
        if ((code = setChkSum(&entry.headerInfo)) != kDone) return code;
      }
    }
    // The new front entry takes the type text over. Its checksum is stale until setRemakeInfo
    // below renews it.
    std::memset(sorted.front().headerInfo.prefix + 1, 0, kTypeAreaSize);
    std::memcpy(sorted.front().headerInfo.prefix + 1, type.data(), type.size());
    code = setRemakeInfo(sourcePath, sortedSize, tarFormatVer, &sorted);
    if (code != kDone) {
      COMLOG('e', code, "setRemakeInfo() failed. sortedSize[%ld] tarFormatVer[%u]", static_cast<long>(sortedSize),
             tarFormatVer);
      return code;
    }
    // Written beside the destination under a name of its own, then put in place by one rename:
    // the source stays whole until the copy is complete, and a failed copy leaves nothing behind.
    std::string temporary = destPath + ".XXXXXX";
    // mkostemp replaces the six X characters in place, so temporary holds the real name afterwards
    // for the rename or the unlink.
    File output(mkostemp(temporary.data(), O_CLOEXEC));
    if (output.fd < 0) {
      COMLOG('e', kFailure, "_wfopen_s() failed. destPath[%s]", destPath.c_str());
      return kFailure;
    }
    // mkostemp creates the file for its owner only, so the mode that a normal new file would get
    // is applied here: 0644 under a umask of 022.
    fchmod(output.fd, 0666 & ~CurrentUmask());
    code = [&] {
      File source(open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
      if (source.fd < 0) {
        COMLOG('e', kFailure, "_wfopen_s() failed. sourcePath[%s]", sourcePath.c_str());
        return kFailure;
      }
      for (const TARGETFILEINFO& entry : sorted) {
        if (!WriteAll(output.fd, &entry.headerInfo, kBlock)) return kFailure;
        // headerOffset still refers to the source archive, whatever place the entry has in the new
        // order.
        const uint64_t from = entry.headerOffset + kBlock;
        if (!entry.archiveInfo.isDirectory && !CopyData(source.fd, &from, output.fd, EntrySize(entry)))
          return kFailure;
      }
      // fsync comes before the rename so that the data has been handed to storage before the
      // destination name points to it.
      if (!WriteAll(output.fd, kZeros, sizeof kZeros) || fsync(output.fd) != 0) return kFailure;
      if (rename(temporary.c_str(), destPath.c_str()) != 0) {
        COMLOG('e', kFailure, "_wrename() failed. old name is [%s]. new name is [%s]", temporary.c_str(),
               destPath.c_str());
        return kFailure;
      }
      return kDone;
    }();
    if (code != kDone) {
      // Reached when the copy or the rename failed, so the temporary name still exists and the
      // destination has not been replaced.
      unlink(temporary.c_str());
      COMLOG('e', code, "copySortedTarFile() failed. destPath[%s]", destPath.c_str());
    }
    return code;
  }();
  COMLOG('d', 0, "remakeTarFile() end.");
  return result;
}

}  // namespace tarLib
