// Send operations of the "media" service: one job that hands the printer media data, then a wait
// for the job to complete.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CFileIO.h"
#include "CJobCompletion.h"
#include "MediaExchange.h"
#include "MediaResultCodes.h"
#include "PluginExport.h"
#include "comlog.h"
#include "node_t.h"
#include "rizaMedia.h"

using namespace media;

namespace {

using Params = std::vector<std::pair<const char*, std::string>>;

// Returns the code it was given, so a caller can log and leave in one statement. The message goes
// through "%s", so a percent sign in it is not read as a format.
uint32_t Fail(uint32_t code, const char* message) {
  COMLOG('e', code, "%s", message);
  return code;
}

// The job sequence of every send operation, with its StartJob parameters; null when none.
std::unique_ptr<MediaExchange> GenerateSendDataSequence() {
  // A failure at any step returns null, and the unique_ptr frees the half-built exchange on the
  // way out. Callers therefore get either an exchange with all its StartJob parameters or nothing.
  std::unique_ptr<MediaExchange> exchange(new (std::nothrow) MediaExchange(ZEPHOP_SENDDATA, true));
  if (!exchange || !exchange->ready()) return nullptr;
  node_t name("zeph:jobname", "Media Tovrel tool");
  // The CDATA mark has to be set before the node is handed to addStartParam below.
  name.setCData(true);
  if (!exchange->sequence()->addStartParam(node_t("zeph:job_execution_mode", "not_store")) ||
      !exchange->sequence()->addStartParam(node_t("zeph:job_execution_timing", "wait_script_end")) ||
      !exchange->sequence()->addStartParam(name))
    return nullptr;
  return exchange;
}

// A whole file in memory (malloc'd), with the texts of its three failures.
struct FileBytes {
  // Owned by this object and freed in the destructor. Copying a loaded FileBytes would free the
  // block twice, and a second Load on the same object would lose the first block.
  unsigned char* data = nullptr;
  unsigned int size = 0;
  ~FileBytes() { std::free(data); }
  // All three failures return kFailure, so only the logged text tells them apart. After a failed
  // read the block stays with the object and is freed by the destructor.
  uint32_t Load(const char* path, const char* sizeFail, const char* memoryFail, const char* readFail) {
    // With a null buffer the call only reports the size, which the allocation below needs.
    if (!CFileIO::ReadBinaryData(path, nullptr, &size)) return Fail(kFailure, sizeFail);
    // malloc(0) may return null, which the next line would take for lack of memory, so an empty
    // file still gets one byte while size stays 0.
    data = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!data) return Fail(kFailure, memoryFail);
    if (!CFileIO::ReadBinaryData(path, data, &size)) return Fail(kFailure, readFail);
    return kDone;
  }
};

// The caller's paper type travels in zeph:custom_papertype, while zeph:papertype keeps the same
// fixed value for every medium. The size is decimal text, so 2048 bytes become "2048", and it must
// match the application data attached to the same request.
Params MiniPopParams(const char* paperType, const std::string& size) {
  return {{"zeph:format", "media_unique_block"},
          {"zeph:papertype", "custom-media-type-quorix-custom"},
          {"zeph:custom_papertype", paperType},
          {"zeph:datasize", size},
          {"zeph:continue", "OFF"}};
}

// AddPopHeader logs elements 0 to 2 of this list by index, so it must keep at least three pairs.
Params PopHeaderParams(const std::string& size) {
  return {{"zeph:format", "pop_header"}, {"zeph:datasize", size}, {"zeph:continue", "OFF"}};
}

// Steps 7 and 8 of the send pattern: the run from the first request, then the wait.
uint32_t RunJob(MediaExchange* exchange, const _tagRizaConfig* config, CJobCompletion* waiter) {
  // The two stages report differently: an error from run reaches the caller unchanged, while any
  // trouble in the wait becomes kFailure. The waiter has to be built from the same exchange's job
  // description, otherwise it would follow another job.
  CResponseFilter filter;
  uint32_t result = exchange->run(config, &filter);
  if (result != kDone) return Fail(result, "fail sequence start");
  // Starts as something other than success, so a wait that leaves the status unset cannot pass for
  // a completed job.
  JOB_COMPLETION_STATUS status = JOB_STATUS_OTHER;
  unsigned waited = waiter->Wait(&status);
  // Both tests are needed: the wait itself can succeed and still report a job that ended badly.
  if (waited != kDone || status != JOB_STATUS_SUCCESS) {
    COMLOG('e', kFailure, "fail jobCompletion (retWaitJob = %u, jobStatus = %u", waited,
           static_cast<unsigned>(status));
    return kFailure;
  }
  return kDone;
}

// Request B of a job: the POP header in memory.
uint32_t AddPopHeader(MediaExchange* exchange, const FileBytes& header, const char* addFail) {
  // addFail is used as a format string and must have exactly six %s slots, a name and a value for
  // each of the three parameters. The request belongs to the exchange's sequence, so its place
  // among the requests is set by when this is called.
  CRequest* request = exchange->add(ZEPHOP_SENDDATA, ZEPHSEQ_BODY);
  Params params = PopHeaderParams(std::to_string(header.size));
  // The null test comes first so that MediaAddParams is not reached without a request.
  // MediaAddParams answers with an empty text on success and with the failure message otherwise.
  if (!request || !MediaAddParams(request, params).empty()) {
    COMLOG('e', kFailure, addFail, params[0].first, params[0].second.c_str(), params[1].first,
           params[1].second.c_str(), params[2].first, params[2].second.c_str());
    return kFailure;
  }
  if (!request->copyAppData(header.data, header.size)) {
    COMLOG('e', kFailure, "fail copyAppData popHeader(size = %u)", header.size);
    return kFailure;
  }
  return kDone;
}

// The steps are chained through result: each runs only while it is kDone, so the first failure
// skips the rest, including the run, and still reaches the end line. The job holds the miniPOP,
// the POP header and, unless temporary, an update request. Nothing is started before RunJob, so a
// missing file or a refused parameter leaves the printer untouched.
uint32_t SendMediaDataCore(const _tagRizaConfig* config, const char* miniPopPath, const char* popHeaderPath,
                           const char* paperType, bool temporary, const CJobCompletion::Sleeper& sleeper) {
  if (!config || !miniPopPath || !popHeaderPath || !paperType) return Fail(kParameterError, "parameter error");
  COMLOG('d', 0, "SendMediaData sequence start success (PaperType = %s)", paperType);
  std::unique_ptr<MediaExchange> exchange = GenerateSendDataSequence();
  if (!exchange) return Fail(kFailure, "fail generate sequence");
  // Both blocks live until the function returns, which is after the job has run and been waited
  // for.
  FileBytes miniPop, header;
  uint32_t result = miniPop.Load(miniPopPath, "fail get size miniPOP", "fail memory allocation miniPOP",
                                 "fail read miniPOP");
  if (result == kDone)
    result = header.Load(popHeaderPath, "fail get size popHeader", "fail memory allocation popHeader",
                         "fail read popHeader");
  if (result == kDone) {
    CRequest* a = exchange->add(ZEPHOP_SENDDATA, ZEPHSEQ_BODY);
    // The datasize parameter comes from the loaded size, the same number given to copyAppData
    // below, so the announced and attached lengths agree.
    std::string failed = MediaAddParams(a, MiniPopParams(paperType, std::to_string(miniPop.size)));
    if (!failed.empty()) {
      result = Fail(kFailure, failed.c_str());
    } else if (!a->copyAppData(miniPop.data, miniPop.size)) {
      COMLOG('e', kFailure, "fail copyAppData miniPop(size = %u)", miniPop.size);
      result = kFailure;
    }
  }
  if (result == kDone) result = AddPopHeader(exchange.get(), header, "fail addParam (%s = %s, %s = %s, %s = %s)");
  // A temporary send leaves this request out and so has two requests instead of three. That is the
  // only difference between SendTempMediaData and SendMediaData.
  if (result == kDone && !temporary && !exchange->add(ZEPHOP_UPDATEDATA, ZEPHSEQ_BODY)) result = kFailure;
  if (result == kDone) {
    CJobCompletion waiter(config, exchange->jobDescription(), sleeper);
    result = RunJob(exchange.get(), config, &waiter);
  }
  COMLOG('d', 0, "SendMediaData end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

// The POP header alone, then the update: SendPopHeader and DeleteMedia.
uint32_t SendPopHeaderJob(const _tagRizaConfig* config, const char* popHeaderPath, const char* addFail,
                          const CJobCompletion::Sleeper& sleeper) {
  // Does not check its arguments, so the exports must reject null pointers before calling it. The
  // two requests are added in the order header, then update.
  std::unique_ptr<MediaExchange> exchange = GenerateSendDataSequence();
  if (!exchange) return Fail(kFailure, "fail generate sequence");
  FileBytes header;
  uint32_t result = header.Load(popHeaderPath, "fail get size popHeader", "fail memory allocation popHeader",
                                "fail read popHeader");
  if (result == kDone) result = AddPopHeader(exchange.get(), header, addFail);
  if (result == kDone && !exchange->add(ZEPHOP_UPDATEDATA, ZEPHSEQ_BODY)) result = kFailure;
  if (result == kDone) {
    CJobCompletion waiter(config, exchange->jobDescription(), sleeper);
    result = RunJob(exchange.get(), config, &waiter);
  }
  return result;
}

// A request whose application data the library reads from the file when it sends.
uint32_t AddFileRequest(MediaExchange* exchange, const Params& params, const char* path, unsigned int size,
                        const char* makeFail, const char* pathFail) {
  // The size is fixed here, in both the datasize parameter and setAppDataPath, but the contents
  // are read later. The file must therefore stay in place and unchanged until the job has been
  // sent. pathFail must take a %s and a %u.
  CRequest* request = exchange->add(ZEPHOP_SENDDATA, ZEPHSEQ_BODY);
  if (!request) return Fail(kFailure, makeFail);
  std::string failed = MediaAddParams(request, params);
  if (!failed.empty()) return Fail(kFailure, failed.c_str());
  if (!request->setAppDataPath(path, size)) {
    COMLOG('e', kFailure, pathFail, path, size);
    return kFailure;
  }
  return kDone;
}

// All items share one job and one wait: with count 3 the sequence holds nine requests, a miniPOP,
// a header and an update for each item. If the third item fails while being built, RunJob is not
// reached and the first two are not sent either.
uint32_t SendMediaDataListWith(const _tagRizaConfig* config, const mediaDataItem* items, int count,
                               const CJobCompletion::Sleeper& sleeper) {
  if (!config || !items || count <= 0) return Fail(kParameterError, "parameter error");
  COMLOG('d', 0, "SendMediaDataList sequence start success");
  // Every item is checked before anything is built, so a bad one sends nothing.
  for (int i = 0; i < count; ++i)
    if (!items[i].miniPopPath || !items[i].popHeaderPath || !items[i].paperType)
      return Fail(kParameterError, "parameter error");
  std::unique_ptr<MediaExchange> exchange = GenerateSendDataSequence();
  if (!exchange) return Fail(kFailure, "fail generate sequence");
  CJobCompletion waiter(config, exchange->jobDescription(), sleeper);
  uint32_t result = kDone;
  for (int i = 0; i < count && result == kDone; ++i) {
    const mediaDataItem& item = items[i];
    // Only the sizes are read here, so memory use does not grow with the size of the media files,
    // unlike in SendMediaDataCore, which loads both files.
    unsigned int miniPopSize = 0, headerSize = 0;
    if (!CFileIO::ReadBinaryData(item.miniPopPath, nullptr, &miniPopSize) ||
        !CFileIO::ReadBinaryData(item.popHeaderPath, nullptr, &headerSize)) {
      result = Fail(kFailure, "fail get size");
      break;
    }
    result = AddFileRequest(exchange.get(), MiniPopParams(item.paperType, std::to_string(miniPopSize)),
                            item.miniPopPath, miniPopSize, "Failed to generate SendMiniPopRequest",
                            "fail setAppDataPath miniPop(path = %s, size = %u)");
    if (result == kDone)
      result = AddFileRequest(exchange.get(), PopHeaderParams(std::to_string(headerSize)), item.popHeaderPath,
                              headerSize, "Failed to generate SendPopHeaderRequest",
                              "fail setAppDataPath popHeader(path = %s, size = %u)");
    if (result == kDone && !exchange->add(ZEPHOP_UPDATEDATA, ZEPHSEQ_BODY))
      result = Fail(kFailure, "Failed to generate UpdateDataRequest");
  }
  // The run starts from the first request, so an exchange without one is turned away here.
  if (result == kDone && !exchange->first()) result = Fail(kFailure, "request is empty");
  if (result == kDone) result = RunJob(exchange.get(), config, &waiter);
  COMLOG('d', 0, "SendMediaDataList end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

}  // namespace

// The waits of the send operations; tests in this process shorten them.
CJobCompletion::Sleeper g_mediaJobSleeper;  // declared in MediaExchange.h

ZARVET_EXPORT uint32_t SendMediaData(const _tagRizaConfig* config, const char* miniPopPath,
                                     const char* popHeaderPath, const char* paperType) {
  return SendMediaDataCore(config, miniPopPath, popHeaderPath, paperType, false, g_mediaJobSleeper);
}

ZARVET_EXPORT uint32_t SendTempMediaData(const _tagRizaConfig* config, const char* miniPopPath,
                                         const char* popHeaderPath, const char* paperType) {
  return SendMediaDataCore(config, miniPopPath, popHeaderPath, paperType, true, g_mediaJobSleeper);
}

ZARVET_EXPORT uint32_t SendPopHeader(const _tagRizaConfig* config, const char* popHeaderPath) {
  // Checked here because SendPopHeaderJob passes the path straight on to the file reader.
  if (!config || !popHeaderPath) return Fail(kParameterError, "parameter error");
  COMLOG('d', 0, "SendPopHeader sequence start success");
  uint32_t result = SendPopHeaderJob(config, popHeaderPath, "fail addParam. (%s = %s, %s = %s, %s = %s)",
                                     g_mediaJobSleeper);
  COMLOG('d', 0, "SendPopHeader end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

// Runs the same job as SendPopHeader, the given header file followed by an update, and differs in
// its argument checks and log texts.
ZARVET_EXPORT uint32_t DeleteMedia(const _tagRizaConfig* config, unsigned int deleteType, const char* paperType,
                                   const char* popHeaderPath) {
  if (!config || !paperType || !popHeaderPath) return Fail(kParameterError, "parameter error");
  // Only 0 and 1 are accepted; this refusal returns before the start line is logged.
  if (deleteType > 1) return kParameterError;
  COMLOG('d', 0, "DeleteMedia sequence start success (deleteType = %d, PaperType = %s)", static_cast<int>(deleteType),
         paperType);
  uint32_t result =
      SendPopHeaderJob(config, popHeaderPath, "fail addParam (%s = %s, %s = %s, %s = %s)", g_mediaJobSleeper);
  COMLOG('d', 0, "DeleteMedia end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

ZARVET_EXPORT uint32_t SendMediaDataList(const _tagRizaConfig* config, const mediaDataItem* items, int count) {
  return SendMediaDataListWith(config, items, count, g_mediaJobSleeper);
}
