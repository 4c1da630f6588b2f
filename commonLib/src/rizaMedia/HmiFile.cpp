// Exports of the media plug-in: HMI files (basic and extended readers, writer, default print
// quality). Each call binds the XML parser afresh and releases it before returning.
#include <cstdlib>

#include "CHmiParser.h"
#include "CHmiSweeper.h"
#include "CXmlpxdWrapper.h"
#include "ExportSupport.h"
#include "HmiRelease.h"
#include "MediaResultCodes.h"
#include "PluginExport.h"
#include "comlog.h"
#include "rizaMedia.h"

using namespace media;

// Frees the record from the inside out, and the block itself last. Every piece goes to std::free,
// so whatever fills a record must allocate with the malloc family. If a nested count disagrees
// with its pointer, the result is kUnreadable and the record block stays allocated, with the texts
// and bin ids already released and set to null.
ZARVET_EXPORT uint32_t ReleaseHmiData(hmiData* record) {
  if (!record) return kParameterError;
  std::free(record->formatVersion);
  std::free(record->defaultInputBinId);
  record->formatVersion = record->defaultInputBinId = nullptr;
  if (record->inputBinIds) {
    for (uint32_t i = 0; i < record->inputBinCount; ++i) std::free(record->inputBinIds[i]);
    std::free(record->inputBinIds);
    record->inputBinIds = nullptr;
  }
  // The release changes the array and the count through references, so both are worked on in
  // locals and written back before the result is tested. The record then shows what is really
  // left, even after a failure.
  printColorMode* modes = record->printColorModes;
  uint32_t count = record->printColorModeCount;
  bool consistent = ReleasePrintColorModes(modes, count);
  record->printColorModes = modes;
  record->printColorModeCount = count;
  if (!consistent) return kUnreadable;
  std::free(record);
  return kDone;
}

// On success the caller owns the record and gives it back through ReleaseHmiData; on failure *out
// is not written.
ZARVET_EXPORT uint32_t ReadHmiFile(const char* path, hmiData** out) {
  if (!path || !out) return ParameterError();
  COMLOG('d', 0, "ReadHmiFile sequence start success");
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  // Zeroed memory matters for the clean-up below: null pointers with zero counts are consistent,
  // so a record the parser filled only partly can still be walked.
  hmiData* record = static_cast<hmiData*>(std::calloc(1, sizeof(hmiData)));
  if (!record) {
    COMLOG('e', kNoMemory, "fail memory allocation hmi");
    return kNoMemory;
  }
  unsigned int rc = CHmiParser(&xml).GetDataFromFile(path, record);
  uint32_t result = kDone;
  // kNotFound also hands the record over and reports kDone. Any other code is replaced by
  // kUnreadable, so the caller never sees the parser's own value.
  if (rc == kDone || rc == kNotFound) {
    *out = record;
  } else {
    COMLOG('e', kUnreadable, "fail get HmiFile");
    ReleaseHmiData(record);
    result = kUnreadable;
  }
  return End("ReadHmiFile", result);
}

// Needs no bound parser, because the conversion is a static call on the text alone.
ZARVET_EXPORT uint32_t ConvertHmiMediumCategory(const char* text, unsigned char* category) {
  if (!text || !category) return kParameterError;
  if (CHmiParser::ConvertMediumCategory(text, category)) return kDone;
  COMLOG('e', 0, "CHmiParser::ConvertMediumCategory() failed. [%s]", text);
  return kFailure;
}

// The parser's code is returned as it is; kFailure comes from here when the binding fails.
ZARVET_EXPORT uint32_t ReadDefaultPrintQuality(const char* path, uint32_t colorModes, uint32_t borderless,
                                               uint32_t purposes, uint32_t* quality) {
  CXmlpxdWrapper xml;
  if (!xml.Initialize()) return kFailure;
  return CHmiParser(&xml).GetDefaultPrintQuality(path, colorModes, borderless, purposes, quality);
}

// The record is only read and stays the caller's. The parser's code is returned directly, without
// the end line the readers log.
ZARVET_EXPORT uint32_t WriteHmiFile(const char* path, const hmiData* record) {
  if (!path || !record) return ParameterError();
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  return CHmiParser(&xml).WriteDataToFile(path, record);
}

ZARVET_EXPORT uint32_t ReadHmiFileEx(const char* path, _tagHMI_DATA_EX** out) {
  if (!path || !out) return ParameterError();
  COMLOG('d', 0, "ReadHmiFileEx sequence start success");
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  auto* record = static_cast<_tagHMI_DATA_EX*>(std::calloc(1, sizeof(_tagHMI_DATA_EX)));
  if (!record) {
    COMLOG('e', kNoMemory, "fail memory allocation HMI_DATA_EX");
    return kNoMemory;
  }
  // Unlike in ReadHmiFile, only kDone hands the record over, and any other code reaches the caller
  // unchanged after the record is released.
  uint32_t result = CHmiParser(&xml).GetDataFromFileEx(path, record);
  if (result == kDone)
    *out = record;
  else
    ReleaseHmiDataEx(record);
  return End("ReadHmiFileEx", result);
}

// The sweeper must run before the free, since it reaches the record's contents through the block.
// The result is kDone in every case.
ZARVET_EXPORT uint32_t ReleaseHmiDataEx(_tagHMI_DATA_EX* record) {
  CHmiSweeper().ReleaseHmiDataEx(record);
  std::free(record);
  return kDone;
}
