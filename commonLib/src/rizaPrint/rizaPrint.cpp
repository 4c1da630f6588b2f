// The print plug-in's exports.
#include "rizaPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CRawFilter.h"
#include "CResponsePrintGetCapabilityFilter.h"
#include "CResponsePrintGetStatusFilter.h"
#include "PluginExport.h"
#include "ServiceExchange.h"
#include "InformationExport.h"
#include "PrintOutputInfo.h"
#include "admbase.h"
#include "comlog.h"
#include "node_t.h"
#include "pipico.h"

namespace {

constexpr const char* kService = "print";
// 10 × 1024 × 1024, used by PPUpdateFirmware when the caller passes a memory size of 0.
constexpr uint32_t kDefaultFirmwareBuffer = 10485760;

// One table row ties a request flag to the method that reads the part and to the function that
// judges the outcome. The name serves the log. Supporting a further part takes a new row and no
// change to the loop in ReadParts.
template <typename Record, typename Filter>
struct FlagReader {
  uint32_t flag;
  const char* name;
  int (Filter::*read)(Record*);
  // Gets the reader's code and may change the delivered flags. What it returns, not the reader's
  // own code, determines whether the export goes on.
  unsigned (*decide)(int result, uint32_t& delivered);
};

// Wraps a class in a plain function, so that rows with different output classes fit one function
// pointer type. The object is made anew for each call and carries nothing over.
template <typename OutputInfo>
unsigned Decide(int result, uint32_t& delivered) {
  return OutputInfo().get_error(result, delivered);
}

// Frees the inner texts before the arrays that hold their pointers, and the record last. It also
// handles a half-read record, because calloc left unread pointers null and counts 0. The record
// itself must not be null. A new pointer field in the status record needs its own line here.
void FreeStatus(_tagPPStatusInfo* info) {
  std::free(info->status);
  if (info->details)
    for (uint32_t i = 0; i < info->detailCount; ++i) {
      std::free(info->details[i].summary);
      CSimpleElementFilter::freeTexts(info->details[i].colors, info->details[i].colorCount);
    }
  std::free(info->details);
  if (info->markers)
    for (uint32_t i = 0; i < info->markerCount; ++i) {
      tagPPMarkerInfo& m = info->markers[i];
      std::free(m.model), std::free(m.color), std::free(m.icon), std::free(m.tca);
    }
  std::free(info->markers);
  if (info->inputBinStatus)
    for (uint32_t i = 0; i < info->inputBinStatusCount; ++i) {
      tagPPInputBinStatus& b = info->inputBinStatus[i];
      std::free(b.physicalInputBin), std::free(b.detection), std::free(b.detectedOrientation);
    }
  std::free(info->inputBinStatus);
  CSimpleElementFilter::freePairs(info->currentPaperTypes, info->currentPaperTypeCount);
  CSimpleElementFilter::freePairs(info->currentCustomPaperTypes, info->currentCustomPaperTypeCount);
  std::free(info);
}

// Counterpart for the capability record, which must not be null either. The four lists are part of
// the record, so freeList releases their contents and the final free removes the structures.
void FreeCapability(_tagPPCapabilityInfo* info) {
  CSimpleElementFilter::freePairs(info->inputBinIds, info->inputBinIdCount);
  CSimpleElementFilter::freePairs(info->physicalInputBinIds, info->physicalInputBinIdCount);
  CSimpleElementFilter::freePairs(info->inputBinLogicalNames, info->inputBinLogicalNameCount);
  CSimpleElementFilter::freePairs(info->physicalInputBinLogicalNames, info->physicalInputBinLogicalNameCount);
  for (VALUE_LIST* list : {&info->inputBins, &info->physicalInputBins, &info->rollMediaWidths, &info->paperSizes})
    CSimpleElementFilter::freeList(list);
  std::free(info);
}

using StatusReader = CResponsePrintGetStatusFilter;
using CapabilityReader = CResponsePrintGetCapabilityFilter;

// The order of the rows is the order of reading, so it also determines which failing part is
// reported when several would fail.
const FlagReader<_tagPPStatusInfo, StatusReader> kStatusReaders[] = {
    {PP_GET_STATUS_STATUS, "PP_GET_STATUS_STATUS", &StatusReader::get_status, Decide<CStatusOutputInfo>},
    {PP_GET_STATUS_STATUSDETAILLIST, "PP_GET_STATUS_STATUSDETAILLIST", &StatusReader::get_status_detail_list,
     Decide<CStatusDetailListOutputInfo>},
    {PP_GET_STATUS_MARKERINFO, "PP_GET_STATUS_MARKERINFO", &StatusReader::get_marker_info, Decide<CMarkerInfoOutputInfo>},
    {PP_GET_STATUS_CURRENTPAPERTYPE, "PP_GET_STATUS_CURRENTPAPERTYPE", &StatusReader::get_current_paper_type,
     Decide<CCurrentPaperTypeOutputInfo>},
    {PP_GET_STATUS_INPUTBINSTATUS, "PP_GET_STATUS_INPUTBINSTATUS", &StatusReader::get_inputbin_status,
     Decide<CInputBinStatusOutputInfo>},
    {PP_GET_STATUS_CURRENT_CUSTOM_PAPERTYPE, "PP_GET_STATUS_CURRENT_CUSTOM_PAPERTYPE",
     &StatusReader::get_current_custom_paper_type, Decide<CCurrentCustomPaperTypeOutputInfo>},
};

// Logical names and ids are read as pairs, while bins, roll widths and paper sizes are split
// lists. Each row must name the output class that belongs to its flag, since the compiler accepts
// any of them.
const FlagReader<_tagPPCapabilityInfo, CapabilityReader> kCapabilityReaders[] = {
    {PP_GET_CAPABILITY_BINCAP_INPUTBIN, "PP_GET_CAPABILITY_BINCAP_INPUTBIN", &CapabilityReader::get_inputbin,
     Decide<CInputbinOutputInfo>},
    {PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN, "PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN",
     &CapabilityReader::get_physical_inputbin, Decide<CPhysicalInputbinOutputInfo>},
    {PP_GET_CAPABILITY_BINCAP_INPUTBIN_LOGICALNAME, "PP_GET_CAPABILITY_BINCAP_INPUTBIN_LOGICALNAME",
     &CapabilityReader::get_inputbin_logicalname, Decide<CInputbinLogicalNameOutputInfo>},
    {PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN_LOGICALNAME, "PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBIN_LOGICALNAME",
     &CapabilityReader::get_physical_inputbin_logicalname, Decide<CPhysicalInputbinLogicalNameOutputInfo>},
    {PP_GET_CAPABILITY_BINCAP_INPUTBINID, "PP_GET_CAPABILITY_BINCAP_INPUTBINID", &CapabilityReader::get_inputbin_id,
     Decide<CInputbinIdOutputInfo>},
    {PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBINID, "PP_GET_CAPABILITY_BINCAP_PHYSICALINPUTBINID",
     &CapabilityReader::get_physical_inputbin_id, Decide<CPhysicalInputbinIdOutputInfo>},
    {PP_GET_CAPABILITY_MEDIACAP_SUPPORTROLLMEDIA, "PP_GET_CAPABILITY_MEDIACAP_SUPPORTROLLMEDIA",
     &CapabilityReader::get_roll_media_width, Decide<CRollMediaWidthOutputInfo>},
    {PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE, "PP_GET_CAPABILITY_MEDIACAP_SUPPORTPAPERSIZE",
     &CapabilityReader::get_papersize, Decide<CPaperSizeOutputInfo>},
};

// Each requested part in table order, until one fails.
template <typename Record, typename Filter, size_t N>
auto ReadParts(const FlagReader<Record, Filter> (&readers)[N]) {
  // The table is captured by reference, which holds because both tables live as long as the
  // program. Request bits that match no row are ignored here.
  return [&readers](Filter& reader, Record* info, uint32_t requested, uint32_t& delivered) -> unsigned {
    for (const auto& part : readers) {
      if (!(requested & part.flag)) continue;
      // A reader's code such as RIZA_NOT_FOUND does not end the loop by itself; decide has to
      // return nonzero. When it does, RunInformationExport releases the whole record, including
      // the parts read before.
      if (unsigned result = part.decide((reader.*part.read)(info), delivered); result != 0) {
        COMLOG('e', result, "fail %s", part.name);
        return result;
      }
    }
    return 0;
  };
}

// Shared by the two raw exports: runs one exchange with a raw filter and writes the answer to the
// path. The steps depend on each other, as the filter must have the answer before setup and be set
// up before write. The first failing step's code is returned and the later ones are skipped.
unsigned ReadRaw(const _tagRizaConfig* config, const char* path, E_ZEPHOP_TYPE operation) {
  if (!config || !path) {
    COMLOG('e', 6, "parameter error:%p %p", static_cast<const void*>(config), static_cast<const void*>(path));
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  ServiceExchange exchange(kService, operation, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "CSequenceGenerator::generate failed.");
    return pipico::RIZA_FAILURE;
  }
  CRawFilter raw;
  unsigned result = exchange.run(config, &raw);
  if (result != 0) {
    COMLOG('e', result, "ZEPH sequence startAll() failed.");
    return result;
  }
  if (int code = raw.setup(); code != 0) {
    COMLOG('e', code, "RawFilter setup() failed.");
    return static_cast<unsigned>(code);
  }
  if ((result = raw.write(path)) != 0) {
    COMLOG('e', result, "RawFilter write(%s) failed.", path);
    return result;
  }
  return 0;
}

// Exchange of GetCapability for the paper-size queries; null when it failed (code in *result).
bool CapabilityExchange(const _tagRizaConfig* config, CResponsePrintGetCapabilityFilter* reader, unsigned* result) {
  // The exchange object ends with this function, while the callers go on querying the reader. The
  // reader must therefore be the caller's own object and not part of the exchange.
  ServiceExchange exchange(kService, ZEPHOP_GETCAPABILITY, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "Failted to generate sequence");
    *result = pipico::RIZA_FAILURE;
    return false;
  }
  *result = exchange.run(config, reader);
  if (*result != 0) {
    COMLOG('e', *result, "fail sequence start");
    return false;
  }
  return true;
}

}  // namespace

// The flags go in as the requested parts and come back as the delivered ones, so they have to be
// set again before another call. A record handed out must be released with PPReleaseStatusInfo,
// which knows its inner arrays.
ZARVET_EXPORT unsigned PPGetStatusInfo(const _tagRizaConfig* config, _tagPPStatusInfo** info, uint32_t* flags) {
  return RunInformationExport<_tagPPStatusInfo, StatusReader>(config, info, flags, kService, ZEPHOP_GETSTATUS,
                                                               ReadParts(kStatusReaders), FreeStatus,
                         "PPGetStatusInfo sequence start success (RequestFlag = %#x)",
                         "PPGetStatusInfo end (result = %lu, flag = %#x)");
}

// Accepts null, as FreeStatus does not, and returns 0 in both cases.
ZARVET_EXPORT unsigned PPReleaseStatusInfo(_tagPPStatusInfo* info) {
  if (info) FreeStatus(info);
  return 0;
}

// Same course as PPGetStatusInfo with the capability table; the record is released with
// PPReleaseCapabilityInfo.
ZARVET_EXPORT unsigned PPGetCapabilityInfo(const _tagRizaConfig* config, _tagPPCapabilityInfo** info,
                                           uint32_t* flags) {
  return RunInformationExport<_tagPPCapabilityInfo, CapabilityReader>(config, info, flags, kService, ZEPHOP_GETCAPABILITY,
                                                                       ReadParts(kCapabilityReaders), FreeCapability,
                         "PPGetCapabilityInfo sequence start success (RequestFlag = %#x)",
                         "PPGeCapabilityInfo end (result = %lu, flag = %#x)");
}

ZARVET_EXPORT unsigned PPReleaseCapabilityInfo(_tagPPCapabilityInfo* info) {
  if (info) FreeCapability(info);
  return 0;
}

// Both job exports answer a fixed 1 and leave their arguments alone, so a caller gets no record
// that it would have to release.
ZARVET_EXPORT unsigned PPGetJobInfo(const _tagRizaConfig*, uint32_t, void**, uint32_t*) { return 1; }
ZARVET_EXPORT unsigned PPReleaseJobInfo(void*) { return 1; }
ZARVET_EXPORT unsigned PPGetStatuses() { return 25; }
ZARVET_EXPORT unsigned PPGetCapabilities() { return 25; }
ZARVET_EXPORT void PPReleaseIString() {}

// One exchange serves seven queries for the same paper size. Parts the printer does not list stay
// zero, and the call succeeds if at least one was found. A matched value that cannot be parsed
// ends the call with its code, and the parts filled before it remain in the caller's structure.
ZARVET_EXPORT unsigned PPGetPapersizeCap(const _tagRizaConfig* config, const char* paperSize,
                                         _tagPP_PAPERSIZE_CAP* cap) {
  if (!config || !paperSize || !cap || !*paperSize) {
    COMLOG('e', 6, "Invalid Parameter.");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  CResponsePrintGetCapabilityFilter reader;
  unsigned result = 0;
  if (!CapabilityExchange(config, &reader, &result)) return result;
  // Cleared only after the exchange has succeeded, so a failed exchange leaves the caller's
  // structure as it was.
  std::memset(cap, 0, sizeof *cap);
  using Filter = CResponsePrintGetCapabilityFilter;
  // A row delivers either two numbers or four margins. In a margin row first and second are null,
  // so margins has to be tested before they are dereferenced.
  struct Part {
    int (Filter::*read)(const char*, _t_papercap*);
    uint32_t* first;   // width and height, or the two values of a printable area
    uint32_t* second;
    int32_t* margins;  // four, or null
  };
  const Part parts[] = {
      {&Filter::get_papersize_size, &cap->width, &cap->height, nullptr},
      {&Filter::get_printarea_border, &cap->printAreaBorder[0], &cap->printAreaBorder[1], nullptr},
      {&Filter::get_printarea_borderless, &cap->printAreaBorderless[0], &cap->printAreaBorderless[1], nullptr},
      {&Filter::get_printarea_duplex, &cap->printAreaDuplex[0], &cap->printAreaDuplex[1], nullptr},
      {&Filter::get_margin_border, nullptr, nullptr, cap->marginBorder},
      {&Filter::get_margin_borderless, nullptr, nullptr, cap->marginBorderless}};
  bool found = false;
  for (const Part& part : parts) {
    // A new zeroed record for each part, because sizes and printable areas share the width and
    // height fields and must not see one another's values.
    _t_papercap working{};
    int code = (reader.*part.read)(paperSize, &working);
    if (code == pipico::RIZA_OK) {
      found = true;
      if (part.margins) {
        std::memcpy(part.margins, working.margins, sizeof working.margins);
      } else {
        *part.first = working.width;
        *part.second = working.height;
      }
    }
    // Freed before the code is checked, so the early return below does not leak the matched texts.
    Filter::freePapercap(&working);
    // A part that is absent or empty is passed over; other codes end the call.
    if (code != pipico::RIZA_OK && code != pipico::RIZA_NOT_FOUND && code != pipico::RIZA_EMPTY_VALUE)
      return static_cast<unsigned>(code);
  }
  _t_papercap working{};
  int code = reader.get_availableinputbin(paperSize, &working);
  if (code == pipico::RIZA_OK) {
    // Copies at most one character less than the buffer holds. The memset above has already placed
    // the terminating zero, and a longer list is cut without an error.
    std::strncpy(cap->availableInputBin, working.text ? working.text : "", sizeof cap->availableInputBin - 1);
    found = true;
  }
  CResponsePrintGetCapabilityFilter::freePapercap(&working);
  if (code != pipico::RIZA_OK && code != pipico::RIZA_NOT_FOUND && code != pipico::RIZA_EMPTY_VALUE)
    return static_cast<unsigned>(code);
  return found ? pipico::RIZA_OK : pipico::RIZA_NOT_FOUND;
}

// Reads the width and height limits of one input bin from the same answer. With a width text of
// "100:300", minimum width becomes 100 and maximum width 300. The two structures are not cleared,
// so a dimension that is not found keeps the caller's values. RIZA_OK requires both dimensions.
ZARVET_EXPORT unsigned PPGetCustomPapersizeRange(const _tagRizaConfig* config, const char* inputBin,
                                                 tagpipsSize* minimum, tagpipsSize* maximum) {
  if (!config || !inputBin || !minimum || !maximum || !*inputBin) {
    COMLOG('e', 6, "Invalid Parameter.");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  CResponsePrintGetCapabilityFilter reader;
  unsigned result = 0;
  if (!CapabilityExchange(config, &reader, &result)) return result;
  _t_papercap working{};
  int code = reader.get_papersize_custom_width(inputBin, &working);
  // A missing width is remembered rather than returned, so that the height is still read and
  // delivered.
  const bool widthMissing = code == pipico::RIZA_NOT_FOUND;
  if (code == pipico::RIZA_OK) {
    minimum->width = working.minCustomWidth;
    maximum->width = working.maxCustomWidth;
  }
  // Also resets the text pointers, which is why the same working record can be used for the height
  // query.
  CResponsePrintGetCapabilityFilter::freePapercap(&working);
  if (code != pipico::RIZA_OK && !widthMissing) {
    COMLOG('e', code, "Failed to get_papersize_custom_width.");
    return static_cast<unsigned>(code);
  }
  code = reader.get_papersize_custom_height(inputBin, &working);
  if (code == pipico::RIZA_OK) {
    minimum->height = working.minCustomHeight;
    maximum->height = working.maxCustomHeight;
  }
  CResponsePrintGetCapabilityFilter::freePapercap(&working);
  // If the height was found but the width was not, the result is RIZA_NOT_FOUND although the
  // height fields are filled.
  if (code == pipico::RIZA_OK) return widthMissing ? pipico::RIZA_NOT_FOUND : pipico::RIZA_OK;
  if (code == pipico::RIZA_NOT_FOUND) return pipico::RIZA_NOT_FOUND;
  COMLOG('e', code, "Failed to get_papersize_custom_height.");
  return static_cast<unsigned>(code);
}

// Looks up three elements that carry the given physical input bin as their attribute value. A
// plain response filter is enough, since each is a single text without a list. The name goes in as
// a wide string and the two lengths as numbers.
ZARVET_EXPORT unsigned PPGetCurrentPapersizeInfo(const _tagRizaConfig* config, const char* physicalInputBin,
                                                 _tagPP_PAPERSIZE_INFO* info) {
  if (!config || !physicalInputBin || !info) {
    COMLOG('e', 6, "parameter error");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  // Cleared before the exchange, so when the service cannot be reached the caller sees zeros and
  // not old values.
  std::memset(info, 0, sizeof *info);
  ServiceExchange exchange(kService, ZEPHOP_GETSTATUS, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "fail generate sequence");
    return pipico::RIZA_FAILURE;
  }
  CResponseFilter reader;
  if (unsigned result = exchange.run(config, &reader); result != 0) {
    COMLOG('e', result, "fail sequence start");
    return result;
  }
  const char* name = reader.getValueOf("zeph:currentpapersize", "physicalinputbin", physicalInputBin);
  const char* width = reader.getValueOf("zeph:current_papersize_width", "physicalinputbin", physicalInputBin);
  const char* height = reader.getValueOf("zeph:current_papersize_height", "physicalinputbin", physicalInputBin);
  // Absent and empty are kept apart. If none of the three elements exists the result is
  // RIZA_NOT_FOUND. If at least one exists but there is no text in any of them, for example an
  // empty width and nothing else, it is RIZA_EMPTY_VALUE.
  if (!name && !width && !height) {
    COMLOG('d', 0, "not found target tag.");
    return pipico::RIZA_NOT_FOUND;
  }
  auto empty = [](const char* text) { return !text || !*text; };
  if (empty(name) && empty(width) && empty(height)) {
    COMLOG('d', 0, "all value empty.");
    return pipico::RIZA_EMPTY_VALUE;
  }
  // The name is written before the numbers are parsed, so a width or height that cannot be parsed
  // returns RIZA_NO_RESPONSE with the name already filled in.
  if (name && admbase::widecharcpy(info->name, sizeof info->name, name) != 0) {
    COMLOG('e', -1, "wcscpy_s() failed. papersize[%s]", name);
    info->name[0] = '\0';
    return pipico::RIZA_FAILURE;
  }
  // An absent or empty width is not an error as long as another value is present; the field then
  // stays 0. The height follows the same rule.
  if (!empty(width) && !admbase::string10_to_uint32(width, &info->width)) {
    COMLOG('e', 8, "string10_to_uint32() failed. papersize_width[%s]", width);
    return pipico::RIZA_NO_RESPONSE;
  }
  if (!empty(height) && !admbase::string10_to_uint32(height, &info->height)) {
    COMLOG('e', 8, "string10_to_uint32() failed. papersize_height[%s]", height);
    return pipico::RIZA_NO_RESPONSE;
  }
  return 0;
}

ZARVET_EXPORT unsigned PPGetStatusRaw(const _tagRizaConfig* config, const char* path) {
  return ReadRaw(config, path, ZEPHOP_GETSTATUS);
}

ZARVET_EXPORT unsigned PPGetCapabilityRaw(const _tagRizaConfig* config, const char* path) {
  return ReadRaw(config, path, ZEPHOP_GETCAPABILITY);
}

// Sends a firmware file as the body of a print job. The file is checked first, then the job
// parameters, progress callback, data path and request parameters are set, and the exchange runs
// last. A failure in the preparation returns before anything is run. The progress information and
// job name may be null.
ZARVET_EXPORT unsigned PPUpdateFirmware(const _tagRizaConfig* config, const char* path,
                                        const tagRIZA_PROGRESS_CALLBACK_INFO* progress, const char* jobName,
                                        uint32_t memorySize) {
  if (!config || !path) {
    COMLOG('e', 6, "Invalid Parameter.");
    return pipico::RIZA_INVALID_ARGUMENT;
  }
  struct stat st {};
  // Opening the file tests read access, and fstat on the open descriptor describes exactly the
  // file that was opened. Missing or unreadable files and anything that is not a regular file,
  // such as a directory, give RIZA_NO_FOLDER.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    COMLOG('e', errno, "Failed to access read. (%s)", path);
    if (fd >= 0) close(fd);
    return pipico::RIZA_NO_FOLDER;
  }
  // The descriptor served the check only; the request gets the path. The size kept in st is
  // announced to the printer later, so the file must not change in the meantime.
  close(fd);
  if (st.st_size == 0) {
    COMLOG('e', 10, "Invalid file. size is 0");
    return pipico::RIZA_NOT_FOUND;
  }
  COMLOG('i', 0, "PPUpdateFirmware start (pFilePath = %s, pCallbackInfo = 0x%x, pJobName = %s, maxMemory = %u)", path,
         static_cast<unsigned>(reinterpret_cast<uintptr_t>(progress)), jobName ? jobName : "NULL", memorySize);
  ServiceExchange exchange(kService, ZEPHOP_SENDDATA, ZEPHSEQ_BODY);
  if (!exchange.ready()) {
    COMLOG('e', 1, "Failed to generate sequence.");
    return pipico::RIZA_FAILURE;
  }
  CSequence* sequence = exchange.sequence();
  // The job name comes from the caller and may hold characters such as & or <, which plain XML
  // text cannot carry unescaped; hence the CDATA setting. Without a name the job is called
  // "Firmware".
  node_t name("zeph:jobname", jobName ? jobName : "Firmware");
  name.setCData(true);
  // The parameters are added in this order, and the first one refused ends the call before
  // anything is sent.
  if (!sequence->addStartParam(node_t("zeph:job_execution_mode", "not_store")) ||
      !sequence->addStartParam(node_t("zeph:job_execution_timing", "wait_script_end")) ||
      !sequence->addStartParam(name)) {
    COMLOG('e', 1, "Failed to generate sequence.");
    return pipico::RIZA_FAILURE;
  }
  // Has to be set before the run, as the callback concerns the sending of the body.
  if (progress) sequence->setBodySeqCallback(progress, nullptr);
  CRequest* request = exchange.request();
  const uint32_t buffer = memorySize ? memorySize : kDefaultFirmwareBuffer;
  if (!request->setAppDataPath(path, buffer)) {
    COMLOG('e', 1, "Failed to setAppDataPath(pFilePath=%s, memSize=%u)", path, buffer);
    return pipico::RIZA_FAILURE;
  }
  // Needs a named variable: the table below stores its c_str() pointer, which would dangle if it
  // came from a temporary string.
  const std::string size = std::to_string(static_cast<uint64_t>(st.st_size));
  const std::pair<const char*, const char*> params[] = {
      {"zeph:format", "system_binary"}, {"zeph:datasize", size.c_str()}, {"zeph:continue", "OFF"}};
  for (const auto& [key, value] : params)
    if (!request->addParam(key, value)) {
      COMLOG('e', 1, "Failed to addParam(%s=%s)", key, value);
      return pipico::RIZA_FAILURE;
    }
  CResponseFilter reader;
  // Everything above must be in place by now, because this call performs the whole exchange. The
  // answer's content is not examined, so the result is that of the run alone.
  unsigned result = exchange.run(config, &reader);
  COMLOG('i', 0, "PPUpdateFirmware end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}
