// Exports of the media plug-in: POP header and media-name files. Each call binds the XML parser
// afresh and releases it before returning; nothing is kept between calls.
#include "rizaMedia.h"

#include <cstdlib>
#include <new>

#include "CHmnParser.h"
#include "CPopHeaderParser.h"
#include "CXmlpxdWrapper.h"
#include "ExportSupport.h"
#include "MediaNameData.h"
#include "MediaResultCodes.h"
#include "PluginExport.h"
#include "comlog.h"

namespace {

using namespace media;

// The readers: the same steps over each record. `read` gives the export's result; 0, 10 and 11
// hand the record out.
template <typename Record, typename Read, typename Release>
uint32_t ReadRecord(const char* name, const char* noMemory, const char* failure, const char* path, Record** out,
                    Read read, Release release) {
  // Both pointers are checked before anything is allocated, so a refused call leaves *out as it
  // was.
  if (!path || !out) return ParameterError();
  COMLOG('d', 0, "%s sequence start success", name);
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  // Value-initialised, so a read that stops part-way leaves null pointers and zero counts, not
  // stray values, for the release function to walk.
  Record* record = new (std::nothrow) Record{};
  if (!record) {
    COMLOG('e', kNoMemory, "%s", noMemory);
    return kNoMemory;
  }
  uint32_t result = read(&xml, path, record);
  // kMissing and kEmpty are reported as they are, yet the caller then owns a record and has to
  // release it. With any other result *out is not written.
  if (result == kDone || result == kMissing || result == kEmpty) {
    *out = record;
  } else {
    COMLOG('e', result, "%s", failure);
    // The record's own release function is used, because the reader may already have attached
    // strings or arrays to it.
    release(record);
  }
  return End(name, result);
}

}  // namespace

ZARVET_EXPORT uint32_t ReadPopHeaderFile(const char* path, popHeader** out) {
  return ReadRecord(
      "ReadPopHeaderFile", "fail memory allocation popHeader", "fail get PopHeaderFile", path, out,
      [](CXmlpxdWrapper* xml, const char* p, popHeader* r) { return CPopHeaderParser(xml).GetDataFromFile(p, r); },
      ReleasePopHeaderData);
}

ZARVET_EXPORT uint32_t ReleasePopHeaderData(popHeader* record) {
  if (!record) return kParameterError;
  // A count without an array, or an array without a count, is refused before the first delete.
  // Nothing has been freed at that point, so the record stays whole and still belongs to the
  // caller.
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
  // The parser's result goes to the caller unmapped, unlike in WriteHmnFile, which folds each
  // failure into one code.
  return parser.WriteDataToFile(path, record);
}

ZARVET_EXPORT uint32_t ReadHmnFile(const char* path, hmnData** out) {
  return ReadRecord(
      "ReadHmnFile", "fail memory allocation hmn", "fail get HmnFile", path, out,
      [](CXmlpxdWrapper* xml, const char* p, hmnData* r) {
        unsigned int rc = CHmnParser(xml).GetDataFromFile(p, r);
        // kNotFound from the parser still counts as a good read; other failures all become
        // kUnreadable. ReadRecord therefore sees just two results here and hands out the record
        // for kDone alone.
        return rc == kDone || rc == kNotFound ? kDone : kUnreadable;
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
  return ReadRecord(
      "ReadHmnFile2", "fail memory allocation hmn", "fail get HmnFile2", path, out,
      [](CXmlpxdWrapper* xml, const char* p, hmnData2* r) {
        // Stricter than ReadHmnFile: kNotFound is not forgiven here and ends as kUnreadable.
        return CHmnParser(xml).GetDataFromFile2(p, r) == kDone ? kDone : kUnreadable;
      },
      ReleaseHmnData2);
}

ZARVET_EXPORT uint32_t ReleaseHmnData2(hmnData2* record) {
  if (!record) return kParameterError;
  delete[] record->formatVersion;
  // The names go back through free while the version text uses delete[], so code that fills a
  // record must allocate each the matching way. The loop covers the whole inline array and not
  // just entryCount items; unused entries hold null, which free ignores.
  for (hmnName& entry : record->entries) std::free(entry.name);
  delete record;
  return kDone;
}

ZARVET_EXPORT uint32_t WriteHmnFile(const char* path, const hmnData* record, unsigned int* languages) {
  if (!path || !record || !languages) return ParameterError();
  CXmlpxdWrapper xml;
  if (!InitializeParser(&xml)) return kFailure;
  CHmnParser parser(&xml);
  // languages works both ways: it brings the requested language bits in, and the parser gets the
  // same pointer to report back through.
  if (parser.WriteDataToFile(path, record, languages) != 0) {
    COMLOG('e', kNotWritten, "fail write hmn");
    return kNotWritten;
  }
  return kDone;
}
