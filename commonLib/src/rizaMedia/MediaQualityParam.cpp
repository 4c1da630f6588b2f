// Media-quality parameter files: the printer's run of MiniPOP packages, checked, extracted into
// the caller's folder, and one medium's files found there by its paper type.
#include "MediaQualityParam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CCommonUtility.h"
#include "CFileIO.h"
#include "CMediaApplicationDataFilter.h"
#include "CpipsMediaObjcUtil.h"
#include "MediaExchange.h"
#include "MediaResultCodes.h"
#include "PluginExport.h"
#include "PrinterIdFileName.h"
#include "comlog.h"
#include "tarLib.h"

using namespace media;

namespace {

// Returned by SearchFile when stat fails and by the search export when none of the candidate names
// exists.
constexpr uint32_t kNoFile = 31;
// Reported to the caller for a failed expansion; the code from tarLib itself goes to the log.
constexpr uint32_t kExpandFailed = 3006;
// Counts the terminating null, so the longest path Copy accepts has 1023 characters.
constexpr size_t kPathMax = 1024;

// Logs the message and hands the code back, so an error exit fits in one return statement. The
// bool checks below write Fail(0, ...), false: the comma operator drops the code and keeps the log
// entry.
uint32_t Fail(uint32_t code, const char* message) {
  COMLOG('e', code, "%s", message);
  return code;
}

// Names a new file in the per-user temporary folder and creates it exclusively.
bool CreateTemporaryArchive(std::string* path) {
  // O_EXCL makes open refuse a name that is already taken, so each attempt asks for a new name.
  // The file is closed again while empty; the caller fills it through its path and has to unlink
  // it.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!CCommonUtility::GetTempFilePath(path, "mediaQualityParamData", "", "tar")) return false;
    const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    // Another name helps against a collision alone; errors such as a missing folder or denied
    // access end the loop at once.
    if (errno != EEXIST) return false;
  }
  return false;
}

// Holds the arguments of one receive call. Run talks to the printer and Extract turns the answer
// into files and the package list. A null out means that the packages are extracted without being
// listed, and count is then not touched.
struct Receive {
  const _tagRizaConfig* config;
  const char* dir;
  MINIPOP_INFO_EX** out;
  unsigned* count;

  uint32_t Run() {
    MediaExchange exchange(ZEPHOP_RESOURCE);
    if (!exchange.ready()) return Fail(kFailure, "fail generate sequence");
    const std::string failed =
        MediaAddParams(exchange.add(ZEPHOP_RESOURCE, ZEPHSEQ_BODY), {{"zeph:format", "media_block_header_all"}});
    if (!failed.empty()) return Fail(kFailure, failed.c_str());
    CMediaApplicationDataFilter filter;
    const uint32_t run = exchange.run(config, &filter);
    const uint32_t end = run != kDone ? Fail(run, "fail sequence start") : Extract(&filter);
    COMLOG('d', 0, "ReceiveMediaQualityParamFiles end (result = %lu)", static_cast<unsigned long>(end));
    return end;
  }

  // The order is: check the whole run, write it to a temporary archive, expand that into dir, then
  // build the array. *out and *count are assigned after the last step that can fail, so an error
  // return leaves the caller's variables as they were.
  uint32_t Extract(CMediaApplicationDataFilter* filter) {
    unsigned char* raw = nullptr;
    unsigned long length = 0;
    uint32_t result = static_cast<uint32_t>(filter->get(&raw, &length));
    // Takes ownership before the result is looked at, so every return below frees the filter's
    // buffer. It has to be std::free, not delete[].
    std::unique_ptr<unsigned char, decltype(&std::free)> data(raw, &std::free);
    if (result != kDone) return Fail(result, "fail filter MediaQualityParamFile");
    // The upper limit keeps length + 1024 within 32 bits, so the cast to unsigned loses nothing.
    // Nothing reaches the disk before the complete run has passed the check.
    if (length > UINT32_MAX - 1024 || !VerifyMediaQualityParamFilesData(data.get(), static_cast<unsigned>(length)))
      return Fail(kUnreadable, "fail Invaild MediaQualityParamFileData");
    // The trailing parentheses zero the array. The 1024 bytes behind the copied data thus stay
    // zero and form the two empty 512-byte blocks that end a tar archive: 10240 received bytes
    // become a file of 11264.
    std::unique_ptr<unsigned char[]> archive(new (std::nothrow) unsigned char[length + 1024]());
    if (!archive) return Fail(kNoMemory, "fail memory allocation MediaQualityParamFormatData");
    if (length) std::memcpy(archive.get(), data.get(), length);
    // Frees the received copy early, since the archive buffer now holds the same bytes.
    data.reset();
    std::string path;
    if (!CreateTemporaryArchive(&path)) return Fail(kReceivedNotWritten, "fail write MediaQualityParamFile");
    // The temporary file exists already at this point, so a failed write has to remove it too.
    if (!CFileIO::WriteBinaryData(path.c_str(), archive.get(), length + 1024)) {
      unlink(path.c_str());
      return Fail(kReceivedNotWritten, "fail write MediaQualityParamFile");
    }
    archive.reset();
    std::vector<std::pair<std::string, std::string>> pairs;
    const int code = tarLib::expandTarFile(path, dir, 0, &pairs);
    // Stands before the test of code so that the temporary archive goes away after success and
    // failure alike.
    unlink(path.c_str());
    if (code != tarLib::kDone) {
      COMLOG('e', static_cast<unsigned>(code), "fail expand tar file");
      return kExpandFailed;
    }
    if (!out) return kDone;
    std::vector<std::pair<std::string, std::string>> packages;
    // A pair with an empty second text is no package and is left out. One trailing slash is cut
    // from the path, so "abc/" is listed as "abc".
    for (auto& pair : pairs) {
      if (pair.second.empty()) continue;
      if (!pair.first.empty() && pair.first.back() == '/') pair.first.pop_back();
      packages.push_back(pair);
    }
    // At least one element is allocated, so a run without packages yields a non-null array with
    // count 0. The zero fill matters for the error exits below, which release the full count while
    // later elements are still unfilled.
    auto* array = static_cast<MINIPOP_INFO_EX*>(std::calloc(packages.size() ? packages.size() : 1, sizeof(MINIPOP_INFO_EX)));
    if (!array) return Fail(kNoMemory, "fail memory allocation MINIPOP_INFO_EX");
    for (size_t i = 0; i < packages.size(); ++i) {
      array[i].archivedPath = strdup(packages[i].first.c_str());
      if (!array[i].archivedPath) {
        COMLOG('e', kNoMemory, "_ustrdup() failed. [%s]", packages[i].first.c_str());
        ReleaseMiniPopInfoEx(array, static_cast<int>(packages.size()));
        return kNoMemory;
      }
      // On failure the prefix in info is null, so the array can be released with this element half
      // filled.
      result = ConvertPrefixToMiniPopInfo(packages[i].second.c_str(), &array[i].info);
      if (result != kDone) {
        COMLOG('e', result, "ConvertPrefixToMiniPopInfo() failed. prefix[%s]", packages[i].second.c_str());
        ReleaseMiniPopInfoEx(array, static_cast<int>(packages.size()));
        return result;
      }
    }
    *out = array;
    *count = static_cast<unsigned>(packages.size());
    return kDone;
  }
};

// Copies text with its null into a buffer that must have kPathMax bytes. A text that does not fit
// is refused rather than cut, because a shortened path would name something else.
bool Copy(char* buffer, const char* text) {
  const size_t n = std::strlen(text);
  if (n >= kPathMax) return false;
  std::memcpy(buffer, text, n + 1);
  return true;
}

}  // namespace

// Reads one tar header. *holdsHMN is set when the name contains "HMN" and is never cleared here,
// so one flag can collect the answer over a whole walk. A result of 0 also covers null arguments
// and a rest shorter than a header.
unsigned GetOneFileInfomation(const unsigned char* entry, unsigned bytesLeft, bool* holdsHMN) {
  if (!entry || !holdsHMN || bytesLeft < tarLib::kBlock) return 0;
  // A name that fills all 100 bytes of the field has no terminator, hence strnlen.
  const std::string name(reinterpret_cast<const char*>(entry), strnlen(reinterpret_cast<const char*>(entry), 100));
  if (name.find("HMN") != std::string::npos) *holdsHMN = true;
  uint64_t size = 0;
  // The size is octal text and ends at the first character that is no octal digit: 1750 gives
  // 1*512 + 7*64 + 5*8 = 1000. With its header and padding such an entry takes 512 + 1024 = 1536
  // bytes.
  for (size_t i = 125; i < 136 && entry[i] >= '0' && entry[i] <= '7'; ++i) size = size * 8 + (entry[i] - '0');
  // 64-bit: an entry claiming gigabytes must not wrap to a small length.
  const uint64_t length = tarLib::ArchivedLength(size);
  return length > bytesLeft ? 0 : static_cast<unsigned>(length);
}

// Skips the package's leading block, then steps from entry to entry. The steps must end exactly at
// blockLength and one name must contain "HMN". For 2560 bytes, entries of 1536 and 512 fit: 512 +
// 1536 + 512 = 2560. A package of the leading block alone fails, since no entry sets hmn.
bool VerifyMediaQualityParamDataSize(const unsigned char* block, unsigned blockLength) {
  if (!block || blockLength < tarLib::kBlock) return false;
  bool hmn = false;
  unsigned offset = tarLib::kBlock;
  while (offset < blockLength) {
    const unsigned length = GetOneFileInfomation(block + offset, blockLength - offset, &hmn);
    // Besides reporting a bad entry, this keeps the loop from standing still on a length of 0.
    if (length == 0) return false;
    offset += length;
  }
  return offset == blockLength && hmn;
}

// Checks one package at the start of block and reports its length, which counts the leading block
// too. *blockLength is set before the entries are walked, so it means something only when the
// result is true.
bool VerifyMediaQualityParamData(const unsigned char* block, unsigned bytesLeft, unsigned* blockLength) {
  // The version digits end at offset 368.
  if (!block || !blockLength || bytesLeft < tarLib::kRemakeVersionOffset + 2) return Fail(0, "parameter error"), false;
  char digits[9] = {};
  const char* field = reinterpret_cast<const char*>(block) + tarLib::kRemakeSizeOffset;
  const size_t n = strnlen(field, 8);
  // The size is stored with its last digit first and is turned round here: a field of "0652"
  // becomes "2560". The ninth byte of digits stays zero and ends the text.
  for (size_t i = 0; i < n; ++i) digits[i] = field[n - 1 - i];
  errno = 0;
  const unsigned long length = std::strtoul(digits, nullptr, 10);
  if (errno == ERANGE || length == 0 || length > UINT32_MAX) return Fail(0, "fail strtoul tarFile Data Size "), false;
  char version[3] = {static_cast<char>(block[366]), static_cast<char>(block[367]), 0};
  const unsigned long ver = std::strtoul(version, nullptr, 10);
  // strtoul gives 0 for text without digits as well as for "00", so both are refused. Other
  // versions pass, and the number is not used further.
  if (ver == 0) return Fail(0, "fail MiniPOPTarFile MiniPOPtarVersion"), false;
  if (length > bytesLeft) return false;
  *blockLength = static_cast<unsigned>(length);
  return VerifyMediaQualityParamDataSize(block, *blockLength);
}

// Packages lie back to back, and each is checked against the bytes still left. An accepted package
// is never 0 bytes long, so the loop advances. Empty data counts as valid, even with a null
// pointer.
bool VerifyMediaQualityParamFilesData(const unsigned char* data, unsigned length) {
  if (!data && length) return Fail(0, "parameter error"), false;
  unsigned offset = 0;
  while (offset < length) {
    unsigned block = 0;
    if (!VerifyMediaQualityParamData(data + offset, length - offset, &block)) return false;
    offset += block;
  }
  return offset == length;
}

// Bytes that fill n up to a multiple of 512: 1000 leaves a remainder of 488 and needs 24, while
// 1024 needs 0.
unsigned GetPaddingSize(unsigned n) { return n % 512 == 0 ? 0 : 512 - n % 512; }

// Returns 0 when stat succeeds, 1 for a null path and kNoFile for a stat error of whatever kind.
// The type is not examined, so a directory counts as found.
unsigned SearchFile(const char* path) {
  if (!path) return Fail(1, "parameter error");
  struct stat info{};
  return stat(path, &info) == 0 ? 0 : kNoFile;
}

ZARVET_EXPORT uint32_t ReceiveMediaQualityParamFiles(const _tagRizaConfig* config, const char* pDirPath,
                                                     MINIPOP_INFO_EX** out, unsigned* count) {
  if (!config || !pDirPath || (out && !count)) return Fail(kParameterError, "parameter error");
  COMLOG('d', 0, "ReceiveMediaQualityParamFiles sequence start success (pDirPath = %s)", pDirPath);
  return Receive{config, pDirPath, out, count}.Run();
}

// Builds folder/package/file and reports the first candidate that exists. *buffersize is the
// capacity on entry; once a file is found it becomes the size needed, including the null.
ZARVET_EXPORT uint32_t SearchFileInMediaQualityParamFiles(const char* folder, const char* paperType, unsigned fileType,
                                                          char* filePath, unsigned* buffersize) {
  if (!folder || !paperType || !filePath || !buffersize) return Fail(kParameterError, "parameter error");
  char base[kPathMax];
  if (!Copy(base, folder)) return Fail(kFailure, "fail file path copy");
  std::string name = paperType;
  const std::string from = "custom-media-type-quorix-", to = "miniPOP_";
  // "custom-media-type-quorix-ab" becomes "miniPOP_ab". The search goes on behind the inserted
  // text, so a replacement is not scanned again.
  for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
    name.replace(at, from.size(), to);
  std::string unused;
  // Called for its verdict alone: a name it refuses must not become part of a path. The converted
  // text is not used, and the folder keeps the name built above.
  if (!PrinterIdToFileName(name, &unused)) {
    COMLOG('e', kParameterError, "paper type [%s] names no folder.", paperType);
    return kParameterError;
  }
  if (!CpipsMediaObjcUtil::PathAppend(base, sizeof base, name.c_str())) return Fail(kFailure, "fail PathAppend");
  std::vector<const char*> names;
  switch (fileType) {
    // Type 0 accepts whichever HMI file exists, tried in this order.
    case 0: names = {"HMI1.xml", "HMI2.xml", "HMI3.xml"}; break;
    case 1: names = {"HMI1.xml"}; break;
    case 2: names = {"HMI2.xml"}; break;
    case 3: names = {"HMI3.xml"}; break;
    case 10: names = {"MIT.bin"}; break;
    case 20: names = {"HMN.xml"}; break;
    default:
      COMLOG('e', kParameterError, "fail mismatch fileType. (%u)", fileType);
      return kParameterError;
  }
  // Stays in force when no candidate exists; filePath and *buffersize are then unchanged.
  uint32_t result = kNoFile;
  for (const char* file : names) {
    char path[kPathMax];
    if (!Copy(path, base)) return Fail(kFailure, "fail file path copy");
    if (!CpipsMediaObjcUtil::PathAppend(path, sizeof path, file)) return Fail(kFailure, "fail PathAppend");
    if (SearchFile(path) != 0) continue;
    const unsigned length = static_cast<unsigned>(std::strlen(path));
    // length leaves out the null, so the comparison must be strict: a path of 40 characters needs
    // a buffer of 41. If it is too small, filePath is not written and 41 is reported for a second
    // call.
    if (length < *buffersize) {
      std::memcpy(filePath, path, length + 1);
      result = kDone;
    } else {
      COMLOG('i', kBufferTooSmall, "fail too small buffer size. buffersize=%u, filepath size=%u", *buffersize, length);
      result = kBufferTooSmall;
    }
    *buffersize = length + 1;
    // Also taken when the buffer was too small, so the reported size belongs to the file that a
    // repeated call will find.
    break;
  }
  COMLOG('d', 0, "SearchFileInMediaQualityParamFiles end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}
