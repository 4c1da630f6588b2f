// Exports of the media plug-in: POP header and media-name files. Each call binds the XML parser
// afresh and releases it before returning; nothing is kept between calls.
#include "rizaMedia.h"

#include <cstdlib>
#include <new>

#include "CHmnParser.h"
#include "CPopHeaderParser.h"
#include "CXmlpxdWrapper.h"
#include "MediaNameData.h"
#include "PluginExport.h"
#include "comlog.h"

namespace {

constexpr uint32_t kDone = 0;
constexpr uint32_t kFailure = 1;
constexpr uint32_t kParameterError = 6;
constexpr uint32_t kNoMemory = 7;
constexpr uint32_t kUnreadable = 8;
constexpr uint32_t kMissing = 10;
constexpr uint32_t kEmpty = 11;
constexpr uint32_t kNotWritten = 3003;

uint32_t ParameterError() {
  COMLOG('e', kParameterError, "parameter error");
  return kParameterError;
}

bool InitializeParser(CXmlpxdWrapper* xml) {
  if (xml->Initialize()) return true;
  COMLOG('e', kFailure, "fail xmlparser initiallize");
  return false;
}

uint32_t End(const char* name, uint32_t result) {
  COMLOG('d', 0, "%s end (result = %lu)", name, static_cast<unsigned long>(result));
  return result;
}

// The readers of media-name files: the same steps over either record.
template <typename Record, typename Read, typename Release>
uint32_t ReadHmn(const char* name, const char* failure, const char* path, Record** out, Read read,
                 Release release) {
  if (!path || !out) return ParameterError();
  COMLOG('d', 0, "%s sequence start success", name);
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  Record* record = new (std::nothrow) Record{};
  if (!record) {
    COMLOG('e', kNoMemory, "fail memory allocation hmn");
    return kNoMemory;
  }
  uint32_t result = kDone;
  {
    CHmnParser parser(&xml);
    if (!read(parser, path, record)) {
      COMLOG('e', kUnreadable, "%s", failure);
      release(record);
      result = kUnreadable;
    } else {
      *out = record;
    }
  }
  return End(name, result);
}

}  // namespace

ZARVET_EXPORT uint32_t ReadPopHeaderFile(const char* path, popHeader** out) {
  if (!path || !out) return ParameterError();
  COMLOG('d', 0, "ReadPopHeaderFile sequence start success");
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  popHeader* record = new (std::nothrow) popHeader{};
  if (!record) {
    COMLOG('e', kNoMemory, "fail memory allocation popHeader");
    return kNoMemory;
  }
  uint32_t result;
  {
    CPopHeaderParser parser(&xml);
    result = parser.GetDataFromFile(path, record);
  }
  if (result == kDone || result == kMissing || result == kEmpty) {
    *out = record;
  } else {
    COMLOG('e', result, "fail get PopHeaderFile");
    ReleasePopHeaderData(record);
  }
  return End("ReadPopHeaderFile", result);
}

ZARVET_EXPORT uint32_t ReleasePopHeaderData(popHeader* record) {
  if (!record) return kParameterError;
  if ((record->paperTypeCount != 0) != (record->paperTypes != nullptr)) return kUnreadable;
  delete[] record->dbFormatVersion;
  for (uint32_t i = 0; i < record->paperTypeCount; ++i) delete[] record->paperTypes[i].id;
  delete[] record->paperTypes;
  delete record;
  return kDone;
}

ZARVET_EXPORT uint32_t WritePopHeaderFile(const char* path, const popHeader* record) {
  if (!path || !record) return ParameterError();
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  CPopHeaderParser parser(&xml);
  return parser.WriteDataToFile(path, record);
}

ZARVET_EXPORT uint32_t ReadHmnFile(const char* path, hmnData** out) {
  return ReadHmn(
      "ReadHmnFile", "fail get HmnFile", path, out,
      [](const CHmnParser& parser, const char* p, hmnData* r) {
        unsigned int rc = parser.GetDataFromFile(p, r);
        return rc == 0 || rc == 4;
      },
      ReleaseHmnData);
}

ZARVET_EXPORT uint32_t ReleaseHmnData(hmnData* record) {
  if (!record) return kParameterError;
  delete[] record->formatVersion;
  ReleaseMediaNameData(&record->names);
  delete record;
  return kDone;
}

ZARVET_EXPORT uint32_t ReadHmnFile2(const char* path, hmnData2** out) {
  return ReadHmn(
      "ReadHmnFile2", "fail get HmnFile2", path, out,
      [](const CHmnParser& parser, const char* p, hmnData2* r) { return parser.GetDataFromFile2(p, r) == 0; },
      ReleaseHmnData2);
}

ZARVET_EXPORT uint32_t ReleaseHmnData2(hmnData2* record) {
  if (!record) return kParameterError;
  delete[] record->formatVersion;
  for (hmnName& entry : record->entries) std::free(entry.name);
  delete record;
  return kDone;
}

ZARVET_EXPORT uint32_t WriteHmnFile(const char* path, const hmnData* record, unsigned int* languages) {
  if (!path || !record || !languages) return ParameterError();
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  CHmnParser parser(&xml);
  if (parser.WriteDataToFile(path, record, languages) != 0) {
    COMLOG('e', kNotWritten, "fail write hmn");
    return kNotWritten;
  }
  return kDone;
}
