// Receive operations of the "media" service: the printer sends a file or values.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCalibrationTarget.h"
#include "CFileIO.h"
#include "CMediaApplicationDataFilter.h"
#include "CMediaCalibrationGroupFilter.h"
#include "CMediaCalibrationInfoFilter.h"
#include "CMediaCapMediaInfoFilter.h"
#include "CMediaConversionGroupFilter.h"
#include "CMediaMitFormatVersionFilter.h"
#include "CMediaOperationFormatFilter.h"
#include "CMediaPopHeaderFilter.h"
#include "CXmlpxdWrapper.h"
#include "FileLayer.h"
#include "MediaExchange.h"
#include "MediaResultCodes.h"
#include "PluginExport.h"
#include "comlog.h"
#include "rizaMedia.h"

using namespace media;

namespace {

using Params = std::vector<std::pair<const char*, std::string>>;

// Sent as zeph:papertype for every medium; the medium itself is told apart by
// zeph:custom_papertype.
constexpr const char* kPaperTypeValue = "custom-media-type-quorix-custom";

// id must not be null, since it is turned into a std::string. The exports check it before they
// come here.
Params PaperType(const char* id) { return {{"zeph:papertype", kPaperTypeValue}, {"zeph:custom_papertype", id}}; }

// Appends b behind a and keeps both orders. ReceiveIccProfile relies on that when it logs the
// parameters by index.
Params Join(Params a, const Params& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Logs the error and returns its code unchanged. Some callers ignore the return value and use it
// just to log a result they already hold.
uint32_t Fail(uint32_t code, const char* message) {
  COMLOG('e', code, "%s", message);
  return code;
}

// Writes the closing log line and passes the result through, so that it can wrap a return value.
// Early exits for bad parameters or a request that could not be built do not go through it.
uint32_t End(const char* name, uint32_t result) {
  COMLOG('d', 0, "%s end (result = %lu)", name, static_cast<unsigned long>(result));
  return result;
}

// The printer's detail text may be absent, so it is tested before the comparison, which ignores
// case.
bool IsNotFoundFile(CResponseFilter* filter) {
  const char* detail = filter->getDetailString();
  return detail && strcasecmp(detail, "NotFoundFile") == 0;
}

// Texts of the messages of one receive-to-file operation.
struct FileReceive {
  const char* name;        // the export, for the start and end messages
  const char* filterFail;  // "fail filter ..."
  const char* writeFail;   // "fail write ..."
  // False leaves out the end message when the exchange itself fails; a filter or write error is
  // still followed by it.
  bool endOnFailedRun = true;
};

// Steps 6 to 8 of the receive pattern on a request that is ready.
uint32_t RunAndWrite(MediaExchange* exchange, const _tagRizaConfig* config, const char* path, const FileReceive& texts,
                     bool* notFound = nullptr, bool* runFailed = nullptr) {
  // Created anew for each call, so a repeated attempt on the same exchange does not see the answer
  // of the one before.
  CMediaApplicationDataFilter filter;
  uint32_t result = exchange->run(config, &filter);
  // Tells the caller which stage failed, because a result other than kDone may also come from the
  // filter or from writing the file.
  if (runFailed) *runFailed = result != kDone;
  if (result != kDone) {
    // Written just when the exchange fails, so the caller has to start with false.
    if (notFound) *notFound = IsNotFoundFile(&filter);
    const char* detail = filter.getDetailString();
    if (detail)
      COMLOG('e', result, "fail sequence start detail=%s", detail);
    else
      COMLOG('e', result, "fail sequence start");
    return result;
  }
  unsigned char* data = nullptr;
  unsigned long length = 0;
  result = static_cast<uint32_t>(filter.get(&data, &length));
  if (result != kDone) return Fail(result, texts.filterFail);
  // A write error does not return at once: the buffer below must be freed on both paths.
  if (!CFileIO::WriteBinaryData(path, data, length)) result = Fail(kReceivedNotWritten, texts.writeFail);
  // This filter's data is released with free; ReceivePopHeader gets its text from another filter
  // and needs delete[] there.
  std::free(data);
  return result;
}

// The receive pattern for a file fetched with ReceiveData; `id` only goes into the start message.
uint32_t ReceiveFile(const _tagRizaConfig* config, const char* path, const char* id, const Params& params,
                     const FileReceive& texts) {
  if (id)
    COMLOG('d', 0, "%s sequence start success (PaperType = %s)", texts.name, id);
  else
    COMLOG('d', 0, "%s sequence start success", texts.name);
  MediaExchange exchange(ZEPHOP_RESOURCE);
  if (!exchange.ready()) return Fail(kFailure, "fail generate sequence");
  // MediaAddParams returns an empty text on success and otherwise the message to log, so nothing
  // is sent with an incomplete parameter set.
  std::string failed = MediaAddParams(exchange.add(ZEPHOP_RESOURCE, ZEPHSEQ_BODY), params);
  if (!failed.empty()) return Fail(kFailure, failed.c_str());
  bool runFailed = false;
  uint32_t result = RunAndWrite(&exchange, config, path, texts, nullptr, &runFailed);
  // Skips the end message for an operation that does not want one after a failed exchange.
  if (runFailed && !texts.endOnFailedRun) return result;
  return End(texts.name, result);
}

// Shared exit for null arguments, taken before anything is sent.
uint32_t ParameterError() { return Fail(kParameterError, "parameter error"); }

// A one-command GetCapability or GetStatus exchange with the filter.
uint32_t AskOnce(E_ZEPHOP_TYPE operation, const _tagRizaConfig* config, const Params& params, CResponseFilter* filter,
                 const char* generateFail = "fail generate sequence") {
  // The operation is used twice, for the exchange and for its single command. The filter belongs
  // to the caller, who may take values from it after kDone; on an error the result has been logged
  // here already.
  MediaExchange exchange(operation);
  if (!exchange.ready()) return Fail(kFailure, generateFail);
  std::string failed = MediaAddParams(exchange.add(operation, ZEPHSEQ_START), params);
  if (!failed.empty()) return Fail(kFailure, failed.c_str());
  uint32_t result = exchange.run(config, filter);
  if (result != kDone) COMLOG('e', result, "fail sequence start");
  return result;
}

// The array a filter builds, handed to the export's int count; a count that does not fit is
// refused rather than cut.
template <typename Filter, typename Record>
uint32_t HandOutArray(Filter* filter, Record** out, int* count, uint32_t (*release)(Record*, int),
                      const char* failMessage) {
  // The filter counts in unsigned long and the exports in int. The array goes into locals first,
  // so *out and *count change on success alone.
  unsigned long n = 0;
  Record* array = nullptr;
  uint32_t result = static_cast<uint32_t>(filter->get(&array, &n));
  if (result != kDone) return Fail(result, failMessage);
  if (n > INT32_MAX) {
    // The caller never sees this array, so it has to be given back here, with the largest count
    // that release can take.
    release(array, INT32_MAX);
    return Fail(kFailure, failMessage);
  }
  *out = array;
  *count = static_cast<int>(n);
  return kDone;
}

}  // namespace

// Asks for the header as a capability and stores it as an XML document. The received text is
// parsed and saved through the XML library rather than written as raw bytes, so text that does not
// parse yields kUnreadable and no call to save.
ZARVET_EXPORT uint32_t ReceivePopHeader(const _tagRizaConfig* config, const char* path, bool tempBuffer) {
  if (!config || !path) return ParameterError();
  COMLOG('d', 0, "ReceivePopHeader sequence start success");
  MediaExchange exchange(ZEPHOP_GETCAPABILITY);
  if (!exchange.ready()) return Fail(kFailure, "fail generate sequence");
  std::string failed = MediaAddParams(exchange.add(ZEPHOP_GETCAPABILITY, ZEPHSEQ_START),
                                      {{"zeph:format", "pop_header"}, {"zeph:temp_buffer", tempBuffer ? "ON" : "OFF"}});
  if (!failed.empty()) return Fail(kFailure, failed.c_str());
  CMediaPopHeaderFilter filter;
  uint32_t result = exchange.run(config, &filter);
  if (result != kDone) {
    if (const char* detail = filter.getDetailString()) {
      // Turns the printer's answer "NotFoundFile" into a code of its own, so a caller can tell a
      // missing header from a failed exchange. Other details keep the result of the run.
      if (strcasecmp(detail, "NotFoundFile") == 0) result = kNoSuchFile;
      COMLOG('e', result, "fail sequence start detail=%s", detail);
    } else {
      COMLOG('e', result, "fail sequence start");
    }
    return End("ReceivePopHeader", result);
  }
  unsigned char* text = nullptr;
  unsigned long length = 0;
  result = static_cast<uint32_t>(filter.get(&text, &length));
  if (result != kDone) return End("ReceivePopHeader", Fail(result, "fail filter PopHeader"));
  CXmlpxdWrapper xml;
  // Errors from here on set result instead of returning, because text still has to be freed at the
  // end.
  if (!xml.Initialize()) {
    result = Fail(kFailure, "fail xmlparser initiallize");
  } else {
    unsigned int error = 0;
    void* document = xml.XdCreateDocByBin(text, length, 0, &error);
    // Both signs of failure are tested: a missing document and an error number.
    if (!document || error != 0) {
      result = Fail(kUnreadable, "fail xmlparser createDoc");
    } else {
      if (xml.XdSave(document, path) != 0) result = Fail(kReceivedNotWritten, "fail xmlparser xdsave ");
      // The document is deleted whether or not saving worked.
      xml.XdDeleteDoc(document);
    }
  }
  // The text of this filter comes from array new, so it must not go to std::free as the file data
  // elsewhere does.
  delete[] text;
  return End("ReceivePopHeader", result);
}

// Differs from the other paper-type files in its zeph:format value and its message texts; the
// exchange, the write and the logging are those of ReceiveFile. The file at path is written after
// a successful exchange and filter read.
ZARVET_EXPORT uint32_t ReceiveHMNFile(const _tagRizaConfig* config, const char* path, const char* paperType) {
  if (!config || !path || !paperType) return ParameterError();
  return ReceiveFile(config, path, paperType, Join({{"zeph:format", "media_name"}}, PaperType(paperType)),
                     {"ReceiveHMNFile", "fail filter HMNFile", "fail write HMNFile"});
}

// A positive number asks for that file alone: 3 requests "hmi3". With 0 the first file the printer
// has is stored, and the caller is not told which number it was. Negative numbers are refused.
ZARVET_EXPORT uint32_t ReceiveHMIFile(const _tagRizaConfig* config, const char* path, const char* paperType,
                                      int hmiNumber) {
  if (!config || !path || !paperType || hmiNumber < 0) return ParameterError();
  COMLOG('d', 0, "ReceiveHMIFile sequence start success (PaperType = %s)", paperType);
  MediaExchange exchange(ZEPHOP_RESOURCE);
  if (!exchange.ready()) return Fail(kFailure, "fail generate sequence");
  // One command is added before the loop, and each attempt puts its parameters on it again. Adding
  // it inside the loop would give the exchange a further command for every attempt.
  CRequest* request = exchange.add(ZEPHOP_RESOURCE, ZEPHSEQ_BODY);
  const FileReceive texts{"ReceiveHMIFile", "fail filter HMIFile", "fail write HMIFile"};
  // Number 0 searches hmi1 to hmi4 while the printer has no such file.
  const int first = hmiNumber == 0 ? 1 : hmiNumber, last = hmiNumber == 0 ? 4 : hmiNumber;
  // Overwritten by the first pass; the loop runs at least once because first is not above last.
  uint32_t result = kFailure;
  for (int number = first; number <= last; ++number) {
    Params params = PaperType(paperType);
    params.push_back({"zeph:format", "hmi" + std::to_string(number)});
    std::string failed = MediaAddParams(request, params);
    if (!failed.empty()) return Fail(kFailure, failed.c_str());
    // Has to be reset for every attempt, since RunAndWrite leaves it alone when the exchange
    // succeeds.
    bool notFound = false;
    result = RunAndWrite(&exchange, config, path, texts, &notFound);
    // Success ends the search, and so does an error other than a missing file. If hmi1 is missing
    // and hmi2 arrives, hmi3 is never requested; if all four are missing, the result of the last
    // attempt is returned.
    if (!notFound) break;
  }
  return End("ReceiveHMIFile", result);
}

// Fetches a single medium's package and stores the bytes as they arrive, without unpacking them or
// checking their structure.
ZARVET_EXPORT uint32_t ReceiveMiniPOP(const _tagRizaConfig* config, const char* path, const char* paperType) {
  if (!config || !path || !paperType) return ParameterError();
  return ReceiveFile(config, path, paperType, Join({{"zeph:format", "media_unique_block"}}, PaperType(paperType)),
                     {"ReceiveMiniPOP", "fail filter MiniPOP", "fail write MiniPOP"});
}

// The final false turns off the end message after a failed exchange; the remaining steps are the
// same as for the other files.
ZARVET_EXPORT uint32_t ReceiveMitFile(const _tagRizaConfig* config, const char* path, const char* paperType) {
  if (!config || !path || !paperType) return ParameterError();
  return ReceiveFile(config, path, paperType, Join({{"zeph:format", "mit"}}, PaperType(paperType)),
                     {"ReceiveMitFile", "fail filter MIT file", "fail write MIT file", false});
}

// Runs the steps itself instead of using ReceiveFile: it writes through the filter, whose own code
// is returned, and it logs no start or end message.
ZARVET_EXPORT uint32_t ReceiveIccProfile(const _tagRizaConfig* config, const char* path, const char* paperType,
                                         const char* iccName) {
  if (!config || !path || !paperType || !iccName) {
    COMLOG('e', kParameterError, "parameter error:%p %p %p %p", static_cast<const void*>(config),
           static_cast<const void*>(path), static_cast<const void*>(paperType), static_cast<const void*>(iccName));
    return kParameterError;
  }
  MediaExchange exchange(ZEPHOP_RESOURCE);
  if (!exchange.ready()) return Fail(kFailure, "CSequenceGenerator::generate failed.");
  // The order fixes the indexes used in the error log below: 0 is the format, 1 and 2 are the two
  // paper types, 3 is the profile name. A pair added in front would shift them.
  Params params = Join(Join({{"zeph:format", "icc_profile"}}, PaperType(paperType)), {{"zeph:icc_name", iccName}});
  if (!MediaAddParams(exchange.add(ZEPHOP_RESOURCE, ZEPHSEQ_BODY), params).empty()) {
    COMLOG('e', kFailure, "addParam() failed.(%s=%s, %s=%s, %s=%s, %s=%s)", params[0].first, params[0].second.c_str(),
           params[1].first, params[1].second.c_str(), params[2].first, params[2].second.c_str(), params[3].first,
           params[3].second.c_str());
    return kFailure;
  }
  CMediaApplicationDataFilter filter;
  uint32_t result = exchange.run(config, &filter);
  if (result != kDone) return Fail(result, "ZEPH sequence startAll() failed.");
  unsigned char* data = nullptr;
  unsigned long length = 0;
  result = static_cast<uint32_t>(filter.get(&data, &length));
  if (result != kDone) return Fail(result, "MediaApplicationDataFilter get() failed.");
  // The code of the write is returned as it is, not replaced by kReceivedNotWritten. The buffer is
  // freed afterwards in either case.
  result = filter.write(path, data, length);
  if (result != kDone) COMLOG('e', result, "MediaApplicationDataFilter write(%s) failed.", path);
  std::free(data);
  return result;
}

// Not tied to a medium: the null id selects the start message without a paper type, and no paper
// type is sent.
ZARVET_EXPORT uint32_t ReceiveLFAdjustResult(const _tagRizaConfig* config, const char* path) {
  if (!config || !path) return ParameterError();
  return ReceiveFile(config, path, nullptr, {{"zeph:format", "lf_adjust"}},
                     {"ReceiveLFAdjustResult", "fail filter LFAdjustResult", "fail write LFAdjustResult"});
}

// Takes the same path as the other results without a paper type; the printer's answer is stored
// unchanged.
ZARVET_EXPORT uint32_t ReceiveBaseMediaDistinctionResult(const _tagRizaConfig* config, const char* path) {
  if (!config || !path) return ParameterError();
  return ReceiveFile(config, path, nullptr, {{"zeph:format", "auto_distinction"}},
                     {"ReceiveBaseMediaDistinctionResult", "fail filter BaseMediaDistinctionResult",
                      "fail write autoDistinction"});
}

// The map is requested without a paper type, unlike the single MIT file of ReceiveMitFile.
ZARVET_EXPORT uint32_t ReceiveMitMapFile(const _tagRizaConfig* config, const char* path) {
  if (!config || !path) return ParameterError();
  return ReceiveFile(config, path, nullptr, {{"zeph:format", "mit_map"}},
                     {"ReceiveMitMapFile", "fail filter MitMapFile", "fail write MitMapFile"});
}

// One answer holds two parts, the calibration target and the ink spectrum, and each goes to its
// own file. That is why the data passes through CCalibrationTarget instead of being written whole.
ZARVET_EXPORT uint32_t ReceiveCreateCalibTargetResult(const _tagRizaConfig* config, const char* targetPath,
                                                      const char* inkSpectrumPath) {
  constexpr const char* kName = "ReceiveCreateCalibTargetResult";
  if (!config || !targetPath || !inkSpectrumPath) return ParameterError();
  COMLOG('d', 0, "%s sequence start success", kName);
  MediaExchange exchange(ZEPHOP_RESOURCE);
  if (!exchange.ready()) return Fail(kFailure, "fail generate sequence");
  std::string failed = MediaAddParams(exchange.add(ZEPHOP_RESOURCE, ZEPHSEQ_BODY), {{"zeph:format", "calibration_target"}});
  if (!failed.empty()) return Fail(kFailure, failed.c_str());
  CMediaApplicationDataFilter filter;
  uint32_t result = exchange.run(config, &filter);
  if (result != kDone) return End(kName, Fail(result, "fail sequence start"));
  unsigned char* data = nullptr;
  unsigned long length = 0;
  result = static_cast<uint32_t>(filter.get(&data, &length));
  if (result != kDone) return End(kName, Fail(result, "fail filter CreateCalibTargetResult"));
  CCalibrationTarget target;
  const bool read = target.Read(data, length);
  // The parts are fetched from target after this, so Read must not leave it with pointers into
  // data.
  std::free(data);
  unsigned long targetSize = 0, inkSize = 0;
  // After a failed Read neither part is asked for. The returned pointers are not freed here, and
  // they are used while target is still alive.
  const unsigned char* targetData = read ? target.GetTargetData(&targetSize) : nullptr;
  const unsigned char* inkData = read ? target.GetInkSpectrumData(&inkSize) : nullptr;
  // Both parts must be present before the first file is written, so a missing ink spectrum leaves
  // no target file behind. If the second write fails, the target file has already been written.
  // Write errors give kNotWritten here, where RunAndWrite gives kReceivedNotWritten.
  if (!read)
    result = Fail(kUnreadable, "fail read CreateCalibTargetResult");
  else if (!targetData)
    result = Fail(kUnreadable, "fail get CreateCalibTargetResult");
  else if (!inkData)
    result = Fail(kUnreadable, "fail get InkSpectrum");
  else if (!CFileIO::WriteBinaryData(targetPath, targetData, targetSize))
    result = Fail(kNotWritten, "fail write CreateCalibTargetResult");
  else if (!CFileIO::WriteBinaryData(inkSpectrumPath, inkData, inkSize))
    result = Fail(kNotWritten, "fail write InkSpectrum");
  return End(kName, result);
}

// Asks for a status value, not a capability. On success the array belongs to the caller and goes
// back through ReleaseCalibrationInfo with the same count; on failure *out and *count are not set.
ZARVET_EXPORT uint32_t ReceiveCalibrationInfo(const _tagRizaConfig* config, calibrationInfo** out, int* count) {
  if (!config || !out || !count) return ParameterError();
  COMLOG('d', 0, "ReceiveCalibrationInfo sequence start success)");
  CMediaCalibrationInfoFilter filter;
  uint32_t result = AskOnce(ZEPHOP_GETSTATUS, config, {{"zeph:calibration_info", ""}}, &filter);
  if (result == kDone) result = HandOutArray(&filter, out, count, ReleaseCalibrationInfo, "fail filter CalibrationInfo");
  return End("ReceiveCalibrationInfo", result);
}

// Frees the strings of each record before the array that holds their pointers. Null strings are
// fine for delete[]. count must be the number handed out with the array: a smaller one leaks
// strings and a larger one reads past the end. HandOutArray also uses this function for an array
// it refuses.
ZARVET_EXPORT uint32_t ReleaseCalibrationInfo(calibrationInfo* array, int count) {
  if (!array) return kParameterError;
  for (int i = 0; i < count; ++i) {
    delete[] array[i].customPaperType;
    delete[] array[i].executedMedia;
    delete[] array[i].appliedMedia;
    delete[] array[i].latestDatetime;
  }
  delete[] array;
  return kDone;
}

// Sends the bare capability command without parameters; the filter picks the group out of the
// answer.
ZARVET_EXPORT uint32_t ReceiveCalibrationLinkGroup(const _tagRizaConfig* config, unsigned int* group) {
  if (!config || !group) return ParameterError();
  COMLOG('d', 0, "ReceiveCalibrationLinkGroup sequence start success");
  CMediaCalibrationGroupFilter filter;
  uint32_t result = AskOnce(ZEPHOP_GETCAPABILITY, config, {}, &filter);
  if (result == kDone) {
    result = static_cast<uint32_t>(filter.get(group));
    // Called for the log entry; result already holds the code that is returned.
    if (result != kDone) Fail(result, "fail filter CalibrationLinkGroup");
  }
  return End("ReceiveCalibrationLinkGroup", result);
}

// Does not use AskOnce, so its log texts are its own and it writes no start or end message.
ZARVET_EXPORT uint32_t ReceiveConversionGroup(const _tagRizaConfig* config, unsigned int* group) {
  if (!config || !group) return Fail(kParameterError, "invalid parameter.");
  MediaExchange exchange(ZEPHOP_GETCAPABILITY);
  // With no parameters to add, the command returned by add is tested directly.
  if (!exchange.ready() || !exchange.add(ZEPHOP_GETCAPABILITY, ZEPHSEQ_START))
    return Fail(kFailure, "CSequenceGenerator::generate() failed.");
  CMediaConversionGroupFilter filter;
  uint32_t result = exchange.run(config, &filter);
  if (result != kDone) return Fail(result, "startAll() failed.");
  result = static_cast<uint32_t>(filter.get(group));
  if (result != kDone) Fail(result, "get() failed.");
  return result;
}

// *length is the capacity of buffer on entry. A value of 7 or less is answered with 8 and
// kBufferTooSmall without contacting the printer, so a caller can pass 0 to learn the minimum.
// From 8 on, the filter receives buffer and length and decides the result.
ZARVET_EXPORT uint32_t ReceiveMitFormatVersion(const _tagRizaConfig* config, char* buffer, unsigned int* length) {
  if (!config || !buffer || !length) return ParameterError();
  // Eight bytes at least: asked before anything is sent.
  if (*length <= 7) {
    *length = 8;
    return Fail(kBufferTooSmall, "fail memory insufficient");
  }
  COMLOG('d', 0, "ReceiveMitFormatVersion sequence start success");
  CMediaMitFormatVersionFilter filter;
  uint32_t result = AskOnce(ZEPHOP_GETCAPABILITY, config, {}, &filter);
  if (result == kDone) {
    result = static_cast<uint32_t>(filter.get(buffer, length));
    if (result != kDone) Fail(result, "fail filter MitFormatVersion");
  }
  COMLOG('d', 0, "ReceiveMitFormatVersion end (result = %lu", static_cast<unsigned long>(result));
  return result;
}

// Works like ReceiveCalibrationInfo, but through a capability request. The caller gives the array
// back with ReleaseCapMediaInfo.
ZARVET_EXPORT uint32_t ReceiveCapMediaInfo(const _tagRizaConfig* config, capmediainfo** out, int* count) {
  if (!config || !out || !count) return ParameterError();
  COMLOG('d', 0, "ReceiveCapMediaInfo sequence start success");
  CMediaCapMediaInfoFilter filter;
  uint32_t result = AskOnce(ZEPHOP_GETCAPABILITY, config, {{"zeph:format", "media_info"}}, &filter);
  if (result == kDone) result = HandOutArray(&filter, out, count, ReleaseCapMediaInfo, "fail filter CapMediaInfo");
  return End("ReceiveCapMediaInfo", result);
}

// The five strings of each record come from array new, as does the array itself. The count must be
// the one received with it; 0 frees just the array.
ZARVET_EXPORT uint32_t ReleaseCapMediaInfo(capmediainfo* array, int count) {
  if (!array) return kParameterError;
  for (int i = 0; i < count; ++i) {
    delete[] array[i].paperType;
    delete[] array[i].customPaperType;
    delete[] array[i].calibrationSupport;
    delete[] array[i].targetDatetime;
    delete[] array[i].inkRank;
  }
  delete[] array;
  return kDone;
}

// The filter writes straight to the caller's variables: count is unsigned here, so the range check
// of HandOutArray is not needed. The result must be released with ReleaseAvailableOperationFormat,
// as its memory comes from malloc and not from array new.
ZARVET_EXPORT uint32_t GetAvailableOperationFormat(const _tagRizaConfig* config, _tagOPERATION_FORMAT_CAP** out,
                                                   unsigned int* count) {
  if (!config || !out || !count) {
    COMLOG('e', 0, "parameter error");
    return kParameterError;
  }
  CMediaOperationFormatFilter filter;
  uint32_t result = AskOnce(ZEPHOP_GETCAPABILITY, config, {}, &filter);
  if (result == kDone) {
    result = static_cast<uint32_t>(filter.get(out, count));
    if (result != kDone) Fail(result, "fail filter AvailableOperationFormat");
  }
  return result;
}

// Works from the inside out: the texts of a list, the list, then the array. Freeing an outer level
// first would lose the pointers to the inner one.
ZARVET_EXPORT void ReleaseAvailableOperationFormat(_tagOPERATION_FORMAT_CAP* array, unsigned int count) {
  if (!array) {
    COMLOG('e', kParameterError, "invalid parameter.");
    return;
  }
  for (unsigned int i = 0; i < count; ++i) {
    std::free(array[i].elementName);
    // formats is tested in the loop condition, so a record without a list is skipped even if its
    // formatCount is not 0.
    for (uint32_t k = 0; array[i].formats && k < array[i].formatCount; ++k) std::free(array[i].formats[k]);
    std::free(array[i].formats);
  }
  std::free(array);
}
