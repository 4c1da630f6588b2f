// The network transport "molvinverudu": ZEPH commands as HTTP/1.1 POSTs, answers as
// length-prefixed frames. One handle serves a whole sequence; different handles may be used from
// different threads at once. It never retries by itself: the library retries whole sequences.
#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "CVeruduExchange.h"
#include "PluginExport.h"
#include "ZephWire.h"
#include "admbase.h"
#include "comlog.h"

namespace {

// Per handle: the job whose start asked for a one-way exchange.
struct Session {
  std::string oneWayJob;
};

std::mutex g_mutex;
std::map<uint64_t, Session> g_sessions;
uint64_t g_nextHandle = 0;

// "molvinverudu.conf" beside the plug-in: Port=<n>, ResponseTimeout=<ms> and MaxAnswerBytes=<n>
// (1 MiB up to the built-in limit); unknown lines are ignored, missing ones keep their defaults.
VeruduSettings ReadSettings() {
  VeruduSettings settings;
  char path[1024] = {};
  if (!admbase::getLibPath("molvinverudu.conf", path, sizeof path)) return settings;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    char* end = nullptr;
    unsigned long long value = std::strtoull(line.c_str() + eq + 1, &end, 10);
    if (end == line.c_str() + eq + 1) continue;
    if (key == "Port" && value > 0 && value < 65536) settings.port = static_cast<uint32_t>(value);
    if (key == "ResponseTimeout" && value > 0 && value <= 3600000) settings.responseTimeoutMs = static_cast<uint32_t>(value);
    if (key == "MaxAnswerBytes" && value >= (1u << 20) && value <= zephwire::kMaxAnswerMemory)
      settings.maxAnswerBytes = value;
  }
  return settings;
}

// False only for commands of a job whose start carried zeph:bidi="0".
bool Bidirectional(Session* session, const _tagCmdSpec& command) {
  const char* bidi = zephwire::ParamText(command, "zeph:bidi");
  const char* job = zephwire::ParamText(command, "zeph:jobID");
  if (bidi && std::strcmp(bidi, "0") == 0) {
    session->oneWayJob = job ? job : "";
    return false;
  }
  if (bidi || !job || session->oneWayJob.empty() || session->oneWayJob != job) {
    if (bidi) session->oneWayJob.clear();
    return true;
  }
  return false;
}

uint32_t CopyOut(const std::string& text, char* buffer, uint32_t size, uint32_t* needed) {
  if (text.size() >= UINT32_MAX) return VERUDU_NO_MEMORY;
  uint32_t need = static_cast<uint32_t>(text.size() + 1);
  *needed = need;
  if (!buffer && size == 0) return VERUDU_OK;
  if (!buffer || size < need) return VERUDU_INVALID_ARGUMENT;
  std::memcpy(buffer, text.c_str(), need);
  return VERUDU_OK;
}

}  // namespace

ZARVET_EXPORT uint64_t Initialize(const _tagConnectInfo* connectInfo) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!connectInfo) return 0;
  std::lock_guard<std::mutex> guard(g_mutex);
  uint64_t handle = ++g_nextHandle;
  g_sessions[handle] = Session{};
  return handle;
}

ZARVET_EXPORT void Terminate(uint64_t handle) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_sessions.erase(handle);
}

ZARVET_EXPORT uint32_t SendCommand(const _tagConnectInfo* connectInfo, const _tagCommRetry* /*commRetry*/,
                                   const _tagCommRetry* /*options*/, const _tagCmdSpec* command,
                                   const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                                   _tagCmdSpec** responses, uint32_t* responseCount, bool* bidirectional,
                                   uint64_t handle, const tagVERUDU_CALLBACK_INFO* callbacks,
                                   uint32_t callbackCount) {
  if (!connectInfo || !command || !responses || !responseCount) return VERUDU_INVALID_ARGUMENT;
  *responses = nullptr;
  *responseCount = 0;
  bool bidi = true;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto session = g_sessions.find(handle);
    if (session == g_sessions.end()) {
      COMLOG('e', VERUDU_INVALID_ARGUMENT, "SendCommand to %s with an unknown handle (transport code %u).",
             connectInfo->portName, VERUDU_INVALID_ARGUMENT);
      return VERUDU_INVALID_ARGUMENT;
    }
    bidi = Bidirectional(&session->second, *command);
  }
  if (bidirectional) *bidirectional = bidi;
  uint32_t type = connectInfo->portType & 0xFFFF;
  if (type != 1 && type != 2) {
    // USB and other local ports: no device is reachable through this build.
    COMLOG('e', VERUDU_NO_CONNECTION, "exchange with %s failed: no connection for port type %u (transport code %u).",
           connectInfo->portName, type, VERUDU_NO_CONNECTION);
    return VERUDU_NO_CONNECTION;
  }
  std::string xml = zephwire::Render(*command, namespaces, namespaceCount);
  CAnswerArray answers;
  CVeruduExchange exchange(ReadSettings(), *connectInfo, callbacks, callbackCount);
  uint32_t code = exchange.Run(*command, xml, &answers);
  if (code != VERUDU_OK) return code;
  const size_t count = answers.Size();
  // An empty answer still hands out an array, so that every success is freed the same way.
  auto* out = count ? answers.Release() : static_cast<_tagCmdSpec*>(std::calloc(1, sizeof(_tagCmdSpec)));
  if (!out) return VERUDU_NO_MEMORY;
  *responses = out;
  *responseCount = static_cast<uint32_t>(count);
  return VERUDU_OK;
}

ZARVET_EXPORT void freeCommandResponse(_tagCmdSpec* responses, uint32_t count) {
  if (!responses) return;
  for (uint32_t i = 0; i < count; ++i) zephwire::FreeSpecContents(&responses[i]);
  std::free(responses);
}

ZARVET_EXPORT void freeCommandResponseData(_tagCmdSpec* response) {
  if (!response) return;
  std::free(response->appData);
  response->appData = nullptr;
  response->appDataSize = 0;
}

ZARVET_EXPORT uint32_t CreateXMLfromCmdSpec(const _tagCmdSpec* command, char* buffer, uint32_t size,
                                            uint32_t* needed, const _tagXmlNameSpace* namespaces,
                                            uint32_t namespaceCount) {
  if (!command || !needed) return VERUDU_INVALID_ARGUMENT;
  return CopyOut(zephwire::Render(*command, namespaces, namespaceCount), buffer, size, needed);
}
