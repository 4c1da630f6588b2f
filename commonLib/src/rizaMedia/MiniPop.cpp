// MiniPOP exports: one medium's media files as a tar archive with a type text in its first header.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CZlibCompressor.h"
#include "CpipsMediaObjcUtil.h"
#include "MediaQualityParam.h"
#include "PluginExport.h"
#include "admbase.h"
#include "comlog.h"
#include "rizaMedia.h"
#include "tarLib.h"

namespace {

// Packing, spreading and remaking each have one code for any tarLib failure. The code of tarLib
// itself goes to the log only.
constexpr uint32_t kPackFailed = 3005;
constexpr uint32_t kSpreadFailed = 3006;
constexpr uint32_t kRemakeFailed = 3010;
constexpr uint32_t kNoArchive = 31;
// Returned for an archive that was listed without error but holds no entries, which callers can
// tell from kNoArchive and from the general failure 1.
constexpr uint32_t kNoEntries = 10;

uint32_t ParameterError() {
  COMLOG('e', 6, "parameter error");
  return 6;
}

// Hands the result back unchanged, so an export can log its end line and return in one statement.
uint32_t End(const char* name, uint32_t result) {
  COMLOG('d', 0, "%s end (result = %lu)", name, static_cast<unsigned long>(result));
  return result;
}

// Characters [from, from + width) of the text, fewer where it ends; false when none are left.
bool Field(const std::string& text, size_t from, size_t width, int base, uint32_t* out) {
  // substr throws when the start lies beyond the end of the text, and an empty field has no number
  // to parse, so both cases stop here.
  if (from >= text.size()) return false;
  const std::string field = text.substr(from, width);
  return base == 16 ? admbase::string16_to_uint32(field.c_str(), out)
                    : admbase::string10_to_uint32(field.c_str(), out);
}

}  // namespace

// Splits the text by fixed positions: two decimal digits of type, two of version, four hexadecimal
// digits of usbId, then optionally two decimal digits each for format version and calibLinkGroup.
// "010212340304" gives type 1, version 2, usbId 0x1234, format version 3 and group 4. An optional
// field that is absent is not written, so the caller should pass a zeroed record.
uint32_t ConvertPrefixToMiniPopInfo(const char* text, miniPOPInfo* info) {
  if (!info || !text) {
    COMLOG('e', 6, "invalid parameter.");
    return 6;
  }
  const std::string copy(text);
  // The record keeps the whole text, not only the parsed part. It comes from new[] and so must go
  // back through delete[], unlike the record that ReadMiniPOPInfo allocates.
  info->prefix = new (std::nothrow) char[copy.size() + 1];
  if (!info->prefix) {
    COMLOG('e', 7, "fail memory allocation prefix");
    return 7;
  }
  std::memcpy(info->prefix, copy.c_str(), copy.size() + 1);
  // Clears the pointer after freeing it, because ReadMiniPOPInfo also deletes the prefix when this
  // function fails, and deleting null is harmless. Fields parsed before the failure keep their
  // values.
  const auto fail = [&](const char* message) {
    COMLOG('e', 1, "%s", message);
    delete[] info->prefix;
    info->prefix = nullptr;
    return 1u;
  };
  uint32_t value = 0;
  if (!Field(copy, 0, 2, 10, &value) || value > 0xFF) return fail("fail parse type");
  info->type = static_cast<uint8_t>(value);
  if (!Field(copy, 2, 2, 10, &value) || value > 0xFF) return fail("fail parse minipopVersion");
  info->minipopVersion = static_cast<uint8_t>(value);
  if (!Field(copy, 4, 4, 16, &value) || value > 0xFFFF) return fail("fail parse usbId");
  info->usbId = static_cast<uint16_t>(value);
  // Both digits must be there: a text of 8 or 9 characters counts as having no format version and
  // is still accepted.
  if (copy.size() < 10) {
    COMLOG('d', 0, "minipopFormatVersion is empty");
  } else {
    if (!Field(copy, 8, 2, 10, &value) || value > 0xFFFF) return fail("fail parse minipopFormatVersion");
    info->minipopFormatVersion = static_cast<uint16_t>(value);
  }
  // A text of 10 or 11 characters has a format version but no group, and is accepted as well.
  if (copy.size() < 12) {
    COMLOG('d', 0, "calibLinkGroup is empty");
  } else {
    if (!Field(copy, 10, 2, 10, &value) || value > 0xFF) return fail("fail parse calibLinkGroup");
    info->calibLinkGroup = static_cast<uint8_t>(value);
  }
  return 0;
}

// On success the caller owns the record and gives it back through ReleaseMiniPopInfo. On failure
// *out is left as it was, so the result code must be checked before using it.
ZARVET_EXPORT uint32_t ReadMiniPOPInfo(const char* tarFilePath, miniPOPInfo** out) {
  if (!tarFilePath || !out) return ParameterError();
  COMLOG('d', 0, "ReadMiniPOPInfo sequence start success");
  std::string type;
  if (tarLib::getMinipopType(tarFilePath, &type) != tarLib::kDone) {
    COMLOG('e', 1, "fail get miniPopPrefix");
    return 1;
  }
  // Zeroed, so the optional fields read as 0 when the type text is too short to hold them.
  auto* info = static_cast<miniPOPInfo*>(std::calloc(1, sizeof(miniPOPInfo)));
  if (!info) {
    COMLOG('e', 7, "fail memory allocation miniPopInfo");
    return 7;
  }
  const uint32_t result = ConvertPrefixToMiniPopInfo(type.c_str(), info);
  if (result != 0) {
    COMLOG('e', result, "ConvertPrefixToMiniPopInfo() failed. miniPopPrefix[%s]", type.c_str());
    delete[] info->prefix;
    std::free(info);
    return End("ReadMiniPOPInfo", result);
  }
  *out = info;
  return 0;
}

ZARVET_EXPORT uint32_t ReleaseMiniPopInfo(miniPOPInfo* info) {
  if (!info) return 6;
  // Each part goes back the way it was allocated: the prefix came from new[], the record from
  // calloc.
  delete[] info->prefix;
  std::free(info);
  return 0;
}

// The records sit inside one calloc-style block, so only their strings are freed one by one. count
// must cover every filled element, since strings beyond it are not released.
ZARVET_EXPORT void ReleaseMiniPopInfoEx(MINIPOP_INFO_EX* array, int count) {
  if (!array) {
    COMLOG('d', 0, "invalid parameter.");
    return;
  }
  for (int i = 0; i < count; ++i) {
    delete[] array[i].info.prefix;
    array[i].info.prefix = nullptr;
    std::free(array[i].archivedPath);
    array[i].archivedPath = nullptr;
  }
  std::free(array);
}

ZARVET_EXPORT uint32_t SpreadMiniPOP(const char* tarFilePath, const char* directoryPath) {
  if (!tarFilePath || !directoryPath) return ParameterError();
  COMLOG('d', 0, "SpreadMiniPOP sequence start success");
  const int code = tarLib::expandTarFile(tarFilePath, directoryPath, 0);
  if (code != tarLib::kDone) {
    COMLOG('e', static_cast<unsigned>(code), "fail expand tar file");
    return kSpreadFailed;
  }
  return End("SpreadMiniPOP", 0);
}

// A failure to list the folder is returned with the lister's own code, while a failure to write
// the archive becomes kPackFailed. PaperType is passed on as the type text of the archive.
ZARVET_EXPORT uint32_t ArchiveMiniPOP(const char* sourceFolder, const char* tarFilePath, const char* PaperType) {
  if (!sourceFolder || !tarFilePath || !PaperType) return ParameterError();
  COMLOG('d', 0, "ArchiveMiniPOP sequence start success (PaperType = %s)", PaperType);
  unsigned listed = 0;
  const std::vector<std::string> items = CpipsMediaObjcUtil::contentsOfDirectory(sourceFolder, &listed);
  if (listed != 0) return End("ArchiveMiniPOP", listed);
  uint32_t result = 0;
  const int code = tarLib::archiveTarFile(items, tarFilePath, PaperType);
  if (code != tarLib::kDone) {
    COMLOG('e', static_cast<unsigned>(code), "fail archiveTarFile");
    result = kPackFailed;
  }
  return End("ArchiveMiniPOP", result);
}

// An empty archive sets *out to null and *count to 0 along with kNoEntries. When the listing or
// the array allocation fails, neither is touched, so the caller must look at the code first. A
// filled array is given back through ReleaseArchivedPaths with the same count.
ZARVET_EXPORT uint32_t ReadArchivedPaths(const char* FilePath, archivedPathInfo** out, unsigned* count) {
  if (!FilePath || !out || !count) return ParameterError();
  COMLOG('d', 0, "ReadArchivedPaths start (FilePath = %s)", FilePath);
  std::vector<std::string> names;
  const int code = tarLib::getArchivedPathList(FilePath, &names);
  if (code != tarLib::kDone) {
    COMLOG('e', static_cast<unsigned>(code), "fail getArchivedPathList (tarFilePath = %s, ret = %u", FilePath,
           static_cast<unsigned>(code));
    return End("ReadArchivedPaths", code == tarLib::kNotFound ? kNoArchive : 1);
  }
  if (names.empty()) {
    *out = nullptr;
    *count = 0;
    COMLOG('d', 0, "number of archived paths is 0");
    return End("ReadArchivedPaths", kNoEntries);
  }
  // Zeroing matters for the cleanup below: if strdup fails at entry 3 of 5, entries 3 and 4 are
  // still null and free accepts them.
  auto* array = static_cast<archivedPathInfo*>(std::calloc(names.size(), sizeof(archivedPathInfo)));
  if (!array) {
    COMLOG('e', 7, "fail memory allocation");
    return End("ReadArchivedPaths", 7);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    array[i].index = i;
    array[i].path = strdup(names[i].c_str());
    if (!array[i].path) {
      COMLOG('e', 7, "fail memory allocation");
      // The full length can be passed although only part of the array is filled, as the unfilled
      // paths are null.
      ReleaseArchivedPaths(array, static_cast<int>(names.size()));
      *out = nullptr;
      *count = 0;
      return End("ReadArchivedPaths", 7);
    }
  }
  *out = array;
  *count = static_cast<unsigned>(names.size());
  return End("ReadArchivedPaths", 0);
}

ZARVET_EXPORT void ReleaseArchivedPaths(archivedPathInfo* array, int count) {
  if (!array) {
    COMLOG('e', 0, "invalid parameter.");
    return;
  }
  // Each path came from strdup and is freed before the array that holds its pointer.
  for (int i = 0; i < count; ++i) std::free(array[i].path);
  std::free(array);
}

ZARVET_EXPORT uint32_t SortFileOrderOnMiniPOP(const char* sourcePath, const char* destPath, int zephCmdTarVersion) {
  if (!sourcePath || !destPath) return ParameterError();
  COMLOG('d', 0, "SortFileOrderOnMiniPOP sequence start success");
  // Version 1 is the only order known here, and any other is refused before the source archive is
  // opened.
  if (zephCmdTarVersion != 1) {
    COMLOG('e', 6, "fail mismatch zephCmdTarVersion");
    return 6;
  }
  const int code =
      tarLib::remakeTarFile(sourcePath, destPath, {"miniPOP_", "MIT", "HMI1", "HMI2", "HMI3", "HMN"}, 1);
  if (code != tarLib::kDone) {
    COMLOG('e', static_cast<unsigned>(code), "fail remakeTarFile");
    return kRemakeFailed;
  }
  return End("SortFileOrderOnMiniPOP", 0);
}

ZARVET_EXPORT uint32_t CompressMiniPOP(const char* sourcePath, const char* destPath) {
  if (!sourcePath || !destPath) return ParameterError();
  if (CZlibCompressor::CompressFile(sourcePath, destPath) != 0) COMLOG('e', 1, "fail CompressFile");
  return 1;
}

ZARVET_EXPORT uint32_t UncompressMiniPOP(const char* sourcePath, const char* destPath) {
  if (!sourcePath || !destPath) return ParameterError();
  if (CZlibCompressor::UncompressFile(sourcePath, destPath) != 0) COMLOG('e', 1, "fail UncompressFile");
  return 1;
}
