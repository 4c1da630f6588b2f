/*
 * Sends one framed command to a printer over HTTP and turns the answer stream into command trees,
 * driving libcurl's multi interface from a loop of its own. While curl_multi_perform runs, curl
 * pulls the request through Read and Fill and pushes received bytes through Write, which parses
 * whole frames into the caller's answer array. Between those turns the loop serves the cancel
 * query, the wait callback and the time limits. Fail keeps the first error in m_code, which stops
 * the loop, and Run returns through Finish, which discards the answers on failure. Counters and
 * error code are not reset, so one object serves one Run.
 */
#include "CVeruduExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "comlog.h"

namespace {

// 10 MiB, used when the command's memorySize is 0.
constexpr uint32_t kDefaultFileBlock = 10485760;
// Caps a single poll, so that the cancel query and the wait callback are still served about every
// 50 ms on an idle connection.
constexpr long kPollMs = 50;

// The text is pasted into the URL by Url(), where characters such as "/", "@", "?" or "#" would
// change which part is the host. "%" is refused too, so an IPv6 scope comes from nicIndex instead
// of the text.
bool SafeHostText(const char* host) {
  if (!host || !*host) return false;
  for (const char* p = host; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_')) return false;
  }
  return true;
}

}  // namespace

// The settings and the connect info are copied, but the callback array is only pointed to and must
// outlive this object.
CVeruduExchange::CVeruduExchange(const VeruduSettings& settings, const _tagConnectInfo& connectInfo,
                                 const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount)
    : m_settings(settings), m_connect(connectInfo), m_callbacks(callbacks), m_callbackCount(callbacks ? callbackCount : 0) {
  // portName is a fixed array filled by the caller and is used as a C string from here on.
  m_connect.portName[sizeof m_connect.portName - 1] = '\0';
}

CVeruduExchange::~CVeruduExchange() {
  if (m_file) std::fclose(m_file);
}

std::string CVeruduExchange::Url() const {
  std::string host = m_connect.portName;
  // Without brackets the colons of a numeric IPv6 host could not be told from the one before the
  // port.
  if (m_connect.portType == 2 || host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(m_settings.port) + "/zeph";
}

bool CVeruduExchange::CancelRequested() const {
  VERUDU_CANCEL_QUERY query = nullptr;
  void* context = nullptr;
  // The function pointer and its context lie as raw bytes in the reserved area; memcpy reads them
  // whatever their alignment. A null query means that nobody can cancel.
  std::memcpy(&query, m_connect.reserved + kVeruduCancelQueryOffset, sizeof query);
  std::memcpy(&context, m_connect.reserved + kVeruduCancelContextOffset, sizeof context);
  return query && query(context) != 0;
}

// Runs the callbacks of one kind in array order until one answers non-zero. That value only tells
// the caller to stop; what Run returns is VERUDU_ABORTED.
uint32_t CVeruduExchange::Call(uint32_t kind, const _tagCmdSpec* response) {
  for (uint32_t i = 0; i < m_callbackCount; ++i) {
    const tagVERUDU_CALLBACK_INFO& info = m_callbacks[i];
    if (info.kind != kind || !info.callback) continue;
    uint32_t answer = info.callback(response, info.context1, info.context2);
    if (answer != 0) {
      Fail(VERUDU_ABORTED, "callback of kind " + std::to_string(kind) + " ended the exchange");
      return answer;
    }
  }
  return 0;
}

bool CVeruduExchange::PrepareBody(const _tagCmdSpec& command, const std::string& xml) {
  uint64_t dataSize = 0;
  // Data in memory wins over a path. With neither, the frame carries the XML text alone and a data
  // size of 0.
  if (command.appData && command.appDataSize) {
    m_block = command.appData;
    m_blockSize = command.appDataSize;
    dataSize = command.appDataSize;
  } else if (command.appDataPath[0]) {
    // The path may fill its array without a terminator.
    std::string path(command.appDataPath, strnlen(command.appDataPath, sizeof command.appDataPath));
    m_file = std::fopen(path.c_str(), "rb");
    // The size is needed before anything is sent, because the frame header in front of the data
    // declares it.
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0) {
      Fail(VERUDU_INVALID_ARGUMENT, "cannot read application data file " + path);
      return false;
    }
    long size = std::ftell(m_file);
    std::rewind(m_file);
    if (size < 0 || static_cast<uint64_t>(size) > zephwire::kMaxAppDataSize) {
      Fail(VERUDU_INVALID_ARGUMENT, "application data file " + path + " is too large");
      return false;
    }
    dataSize = static_cast<uint64_t>(size);
    // Nothing is read yet: m_blockSize stays 0 and Fill loads the first block on demand.
    m_dataLeft = dataSize;
    m_fileBlock.resize(command.memorySize ? command.memorySize : kDefaultFileBlock);
  }
  // Must come before the casts below, which would cut larger sizes to 32 bits.
  if (xml.size() > zephwire::kMaxXmlSize || dataSize > zephwire::kMaxAppDataSize) {
    Fail(VERUDU_INVALID_ARGUMENT, "command too large to send");
    return false;
  }
  m_prefix = zephwire::FrameHeader(static_cast<uint32_t>(xml.size()), static_cast<uint32_t>(dataSize)) + xml;
  return true;
}

size_t CVeruduExchange::ReadBody(char* out, size_t size, size_t count, void* self) {
  return static_cast<CVeruduExchange*>(self)->Read(out, size * count);
}

// Watches for the moment Fill has handed out the last byte. Run uses m_uploadDone to tell a send
// time-out from a response time-out.
size_t CVeruduExchange::Read(char* out, size_t max) {
  size_t n = Fill(out, max);
  // curl stops asking once the declared length is sent, so the end is noted here.
  if (n != CURL_READFUNC_ABORT && m_prefixSent == m_prefix.size() && m_blockSent == m_blockSize && m_dataLeft == 0)
    m_uploadDone = true;
  return n;
}

// Serves one source per call, first the prefix and then the data, and may return less than max;
// curl simply asks again.
size_t CVeruduExchange::Fill(char* out, size_t max) {
  m_lastActivity = Clock::now();
  if (m_prefixSent < m_prefix.size()) {
    size_t n = std::min(max, m_prefix.size() - m_prefixSent);
    std::memcpy(out, m_prefix.data() + m_prefixSent, n);
    m_prefixSent += n;
    return n;
  }
  // The next block overwrites the buffer of the last one, so it is loaded only when that one is
  // fully handed out. With the default block a 25 MiB file is read as 10, 10 and 5 MiB.
  if (m_file && m_blockSent == m_blockSize && m_dataLeft > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(m_fileBlock.size(), m_dataLeft));
    // The header has already promised the full length, so a file that shrank meanwhile cannot be
    // completed.
    if (std::fread(m_fileBlock.data(), 1, want, m_file) != want) {
      Fail(VERUDU_FAILURE, "application data file ended early");
      return CURL_READFUNC_ABORT;
    }
    m_block = m_fileBlock.data();
    m_blockSize = want;
    m_blockSent = 0;
    m_dataLeft -= want;
  }
  if (m_block && m_blockSent < m_blockSize) {
    size_t n = std::min(max, m_blockSize - m_blockSent);
    std::memcpy(out, m_block + m_blockSent, n);
    m_blockSent += n;
    // Reported once per block: data in memory counts as one block, the 25 MiB file above as three.
    if (m_blockSent == m_blockSize && Call(VERUDU_CALLBACK_SENDPROGRESS, nullptr) != 0) return CURL_READFUNC_ABORT;
    return n;
  }
  return 0;
}

size_t CVeruduExchange::WriteBody(char* in, size_t size, size_t count, void* self) {
  return static_cast<CVeruduExchange*>(self)->Write(in, size * count);
}

size_t CVeruduExchange::WriteHeader(char*, size_t size, size_t count, void* self) {
  // Head bytes count as signs of life and towards the rate, not as answer data.
  static_cast<CVeruduExchange*>(self)->Received(size * count);
  return size * count;
}

// Shares m_lastActivity with Fill, so traffic either way counts against silence. The first bytes
// received also open the first rate window.
void CVeruduExchange::Received(size_t bytes) {
  m_lastActivity = Clock::now();
  if (!m_answering) {
    m_answering = true;
    m_windowStart = m_lastActivity;
  }
  m_windowBytes += bytes;
}

// Any return other than size makes curl end the transfer with a write error; the reason is
// recorded by Fail beforehand.
size_t CVeruduExchange::Write(const char* in, size_t size) {
  Received(size);
  m_received += size;
  if (m_received > zephwire::kMaxAnswerSize) {
    Fail(VERUDU_PROTOCOL_ERROR, "answer exceeds the size limit");
    return 0;
  }
  m_reader.Feed(in, size);
  // One call may bring part of a frame or several frames, so the reader is drained until it needs
  // more bytes.
  for (;;) {
    zephwire::CFrameReader::Status status = m_reader.Next();
    if (status == zephwire::CFrameReader::kNeedMore) return size;
    std::vector<_tagCmdSpec> parsed;
    if (status == zephwire::CFrameReader::kError ||
        !zephwire::Parse(m_reader.Xml().data(), m_reader.Xml().size(), zephwire::kAnswerRoot, nullptr, &parsed)) {
      Fail(VERUDU_PROTOCOL_ERROR, "malformed answer frame");
      return 0;
    }
    // A successful Parse without an item gives exactly one tree. The vector does not free what the
    // tree holds, so each exit before Push succeeds must do it.
    _tagCmdSpec& response = parsed.front();
    const std::string& data = m_reader.Data();
    // Many small frames cost more than their bytes: each one is charged its record and tree too.
    m_stored += zephwire::StoredSize(response) + data.size();
    if (m_stored > m_settings.maxAnswerBytes) {
      zephwire::FreeSpecContents(&response);
      Fail(VERUDU_PROTOCOL_ERROR,
           "answer exceeds the memory limit of " + std::to_string(m_settings.maxAnswerBytes) + " bytes");
      return 0;
    }
    if (!data.empty()) {
      // The reader's data is valid only until its next Next(), hence the copy.
      response.appData = static_cast<uint8_t*>(std::malloc(data.size()));
      if (!response.appData) {
        zephwire::FreeSpecContents(&response);
        Fail(VERUDU_NO_MEMORY, "no memory for the answer data");
        return 0;
      }
      std::memcpy(response.appData, data.data(), data.size());
      response.appDataSize = static_cast<uint32_t>(data.size());
    }
    if (!m_responses->Push(response)) {
      zephwire::FreeSpecContents(&response);
      Fail(VERUDU_NO_MEMORY, "no memory for the answer");
      return 0;
    }
    // The array now owns the tree, so nothing is freed here; Finish does that. The callback's
    // pointer is good only until a later Push, which may move the array.
    if (Call(VERUDU_CALLBACK_DATASIZE, &m_responses->Back()) != 0) return 0;
  }
}

uint32_t CVeruduExchange::Run(const _tagCmdSpec& command, const std::string& xml,
                              CAnswerArray* responses) {
  // Set before the first check, since Finish walks the answers on failure.
  m_responses = responses;
  if (!SafeHostText(m_connect.portName)) {
    Fail(VERUDU_INVALID_ARGUMENT, "printer address is not a host name or numeric address");
    return Finish();
  }
  if (!PrepareBody(command, xml)) {
    // PrepareBody has already recorded a more exact reason, and the first failure wins.
    Fail(VERUDU_INVALID_ARGUMENT, "command cannot be sent");
    return Finish();
  }

  std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!easy || !multi) {
    Fail(VERUDU_NO_MEMORY, "no memory for a connection");
    return Finish();
  }
  CURL* e = easy.get();
  std::string url = Url();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-zeph-frames");
  // The empty value removes the header with which curl would wait for a "100 Continue" before a
  // larger body.
  headers = curl_slist_append(headers, "Expect:");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerGuard(headers, curl_slist_free_all);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_NOPROXY, "*");  // printers are reached directly, never via a proxy
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
  // A file counts with m_dataLeft because no block is loaded yet. With 300 bytes of XML and 1000
  // of data this is 8 + 300 + 1000 = 1308.
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(m_prefix.size() + (m_file ? m_dataLeft : m_blockSize)));
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &CVeruduExchange::ReadBody);
  curl_easy_setopt(e, CURLOPT_READDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CVeruduExchange::WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CVeruduExchange::WriteHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.responseTimeoutMs));
  curl_easy_setopt(e, CURLOPT_IPRESOLVE, m_connect.portType == 2 ? CURL_IPRESOLVE_V6
                                           : m_connect.portType == 1 ? CURL_IPRESOLVE_V4
                                                                     : CURL_IPRESOLVE_WHATEVER);
  if (m_connect.portType == 2 && m_connect.nicIndex) curl_easy_setopt(e, CURLOPT_ADDRESS_SCOPE, static_cast<long>(m_connect.nicIndex));
  curl_multi_add_handle(multi.get(), e);

  // Starts before the connection does, so looking up the name and connecting count as silence too.
  m_lastActivity = Clock::now();
  const auto timeout = std::chrono::milliseconds(m_settings.responseTimeoutMs);
  int running = 1;
  while (m_code == VERUDU_OK) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      Fail(VERUDU_FAILURE, "connection could not be driven");
      break;
    }
    if (!running || m_code != VERUDU_OK) break;
    // Taken before the query and the callback run, so a slow one is not charged as silence until
    // curl has had another turn to read.
    const auto now = Clock::now();
    if (CancelRequested()) {
      Fail(VERUDU_ABORTED, "exchange cancelled");
      break;
    }
    if (Call(VERUDU_CALLBACK_RESPONSEWAIT, m_responses->Empty() ? nullptr : &m_responses->Back()) != 0) break;
    if (now - m_lastActivity > timeout) {
      Fail(m_uploadDone ? VERUDU_RESPONSE_TIMEOUT : VERUDU_SEND_TIMEOUT,
           m_uploadDone ? "no answer within the response time-out" : "command not sent within the time-out");
      break;
    }
    // With a 30000 ms time-out a window needs 30 * 1024 = 30720 bytes. Each window is judged
    // alone, so a fast start does not excuse a later trickle.
    if (m_answering && now - m_windowStart >= timeout) {
      const double seconds = std::chrono::duration<double>(now - m_windowStart).count();
      if (static_cast<double>(m_windowBytes) < seconds * kFloorBytesPerSecond) {
        Fail(VERUDU_RESPONSE_TIMEOUT, "answer slower than " + std::to_string(kFloorBytesPerSecond) +
                                          " bytes/s for the response time-out");
        break;
      }
      m_windowStart = now;
      m_windowBytes = 0;
    }
    // Sleeps until the nearer of the two limits, rounded up by 1 ms so as not to wake just before
    // it: 12.4 ms left gives 13, 20 s left gives the 50 ms cap.
    auto left = timeout - (now - m_lastActivity);
    if (m_answering) left = std::min(left, timeout - (now - m_windowStart));
    const long wait = std::clamp<long>(
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1, 1, kPollMs);
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait), nullptr);
  }

  CURLcode result = CURLE_OK;
  bool finished = false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
    if (msg->msg == CURLMSG_DONE) {
      // Copied out because the message does not survive curl_multi_remove_handle.
      result = msg->data.result;
      finished = true;
    }
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi.get(), e);
  // When a callback stopped the transfer, curl reports only a general error; the reason recorded
  // earlier is kept.
  if (m_code == VERUDU_OK && finished) {
    std::string reason = curl_easy_strerror(result);
    switch (result) {
      case CURLE_OK:
        // A completed transfer still needs status 200 and no partial frame left. An empty body
        // passes and gives no answers.
        if (status != 200) Fail(VERUDU_PROTOCOL_ERROR, "HTTP status " + std::to_string(status));
        else if (!m_reader.AtBoundary()) Fail(VERUDU_PROTOCOL_ERROR, "answer ends inside a frame");
        break;
      case CURLE_COULDNT_RESOLVE_HOST: Fail(VERUDU_NAME_NOT_RESOLVED, reason); break;
      case CURLE_COULDNT_CONNECT: Fail(VERUDU_NO_CONNECTION, reason); break;
      // Only a connect time-out is set on the handle, so this one falls before the command could
      // be sent.
      case CURLE_OPERATION_TIMEDOUT: Fail(VERUDU_SEND_TIMEOUT, reason); break;
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_PARTIAL_FILE:
      case CURLE_WEIRD_SERVER_REPLY: Fail(VERUDU_PROTOCOL_ERROR, reason); break;
      case CURLE_OUT_OF_MEMORY: Fail(VERUDU_NO_MEMORY, reason); break;
      default: Fail(VERUDU_FAILURE, reason); break;
    }
  } else if (m_code == VERUDU_OK) {
    Fail(VERUDU_FAILURE, "exchange ended without a result");
  }
  return Finish();
}

// A failure leaves no partial result: trees already parsed are freed, even those a callback has
// seen. On success they pass to the caller untouched.
uint32_t CVeruduExchange::Finish() {
  if (m_code != VERUDU_OK) {
    for (auto& r : *m_responses) zephwire::FreeSpecContents(&r);
    m_responses->Clear();
    COMLOG('e', m_code, "exchange with %s failed: %s (transport code %u).", m_connect.portName, m_reason.c_str(),
           m_code);
  }
  return m_code;
}
