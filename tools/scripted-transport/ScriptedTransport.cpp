// Scripted stand-in for the printer transport. Exports the five transport functions, the optional
// early release of an answer's data and the control interface of ScriptedTransport.h. Responses
// are parsed from the script's XML in the transport's wire form and handed out as _tagCmdSpec trees.
#include "ScriptedTransport.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PluginExport.h"
#include "ZephNamespace.h"
#include "ZephWire.h"

namespace {

// The specs are plain records copied with memcpy, so dropping an Answer does not release what they
// point to. Whoever takes one from the queue must pass its contents on or give them to
// FreeSpecContents.
struct Answer {
  uint32_t code = 0;
  bool bidirectional = true;
  std::vector<_tagCmdSpec> responses;  // owned until handed out
};

struct Recorded {
  ScriptedCommand command;
  std::string xml;
};

// Guards all the g_ state below. It is not recursive, so no callback may run while it is held.
std::mutex g_mutex;
std::deque<Answer> g_answers;
std::vector<Recorded> g_commands;
// Arrays are known by address alone. An entry leaves only through freeCommandResponse, so arrays
// still out survive a ScriptReset.
std::set<const _tagCmdSpec*> g_live;
uint32_t g_initializeCalls = 0, g_terminateCalls = 0, g_freeCalls = 0;
// Each handed-out answer's data and the array it came in, to tell data given back alone after
// its answers were freed.
std::map<const uint8_t*, const _tagCmdSpec*> g_dataOf;
uint32_t g_dataFreeCalls = 0, g_dataFreedAfterAnswers = 0;
int64_t g_nextHandle = -1;  // -1: count up
uint64_t g_handleCounter = 0;

using zephwire::FreeSpecContents;

// The script is a run of sibling elements, so it is wrapped in one root that also binds both
// prefixes. A null text parses as an empty one.
bool ParseResponses(const char* xml, std::vector<_tagCmdSpec>* out) {
  std::string text = std::string("<script xmlns:zeph=\"") + kZephCommonNamespaceUri + "\" xmlns:vcn=\"" +
                     kZephVendorNamespaceUri + "\">" + (xml ? xml : "") + "</script>";
  return zephwire::Parse(text.data(), text.size(), "script", "response", out);
}

std::string Render(const _tagCmdSpec& spec, const _tagXmlNameSpace* namespaces, uint32_t namespaceCount) {
  return zephwire::Render(spec, namespaces, namespaceCount);
}

// The size counts the terminator, so "abc" needs 4. A null buffer with size 0 is a pure size query
// and succeeds; a buffer that is too small gives 5 and stays untouched, but *needed is already set
// by then.
uint32_t CopyOut(const std::string& text, char* buffer, uint32_t size, uint32_t* needed) {
  uint32_t need = static_cast<uint32_t>(text.size() + 1);
  if (needed) *needed = need;
  if (!buffer && size == 0) return 0;
  if (!buffer || size < need) return 5;
  std::memcpy(buffer, text.c_str(), need);
  return 0;
}

void CallBack(const tagVERUDU_CALLBACK_INFO& info, const _tagCmdSpec* responses, uint32_t count,
              uint32_t* result) {
  if (!info.callback) return;
  switch (info.kind) {
    case VERUDU_CALLBACK_SENDPROGRESS:
      *result = info.callback(nullptr, info.context1, info.context2);
      break;
    case VERUDU_CALLBACK_DATASIZE:
      *result = info.callback(count ? &responses[0] : nullptr, info.context1, info.context2);
      break;
    case VERUDU_CALLBACK_RESPONSEWAIT:
      // With no responses the callback still runs once, with null.
      if (count == 0) *result = info.callback(nullptr, info.context1, info.context2);
      // The first non-zero result ends the loop: if the second of three responses returns 7, the
      // third is not offered and 7 is the result.
      for (uint32_t i = 0; i < count && *result == 0; ++i)
        *result = info.callback(&responses[i], info.context1, info.context2);
      break;
    default:
      break;
  }
}

}  // namespace

// ---- the transport functions ----

ZARVET_EXPORT uint64_t Initialize(const _tagConnectInfo*) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_initializeCalls;
  // Any negative value selects counting, and the increment comes first, so the first counted
  // handle is 1.
  if (g_nextHandle >= 0) return static_cast<uint64_t>(g_nextHandle);
  return ++g_handleCounter;
}

ZARVET_EXPORT void Terminate(uint64_t) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_terminateCalls;
}

// Takes the next answer, runs the callbacks on its responses, then records the command and hands
// the array to the caller, who returns it through freeCommandResponse. A call rejected for a null
// argument is not recorded and uses up no answer.
ZARVET_EXPORT uint32_t SendCommand(const _tagConnectInfo* connectInfo, const _tagCommRetry* commRetry,
                                   const _tagCommRetry* options, const _tagCmdSpec* command,
                                   const _tagXmlNameSpace* namespaces, uint32_t namespaceCount,
                                   _tagCmdSpec** responses, uint32_t* responseCount, bool* bidirectional,
                                   uint64_t handle, const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) {
  if (!command || !responses || !responseCount) return 5;
  Recorded rec{};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 2 s and 500000 ns become 2000500.
  rec.command.receivedUs = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  if (connectInfo) rec.command.connectInfo = *connectInfo;
  if (commRetry) rec.command.commRetry = *commRetry;
  if (options) rec.command.options = *options;
  rec.command.handle = handle;
  rec.command.namespaceCount = namespaceCount;
  rec.command.callbackCount = callbackCount;
  std::memcpy(rec.command.service, command->service, sizeof rec.command.service);
  std::memcpy(rec.command.operation, command->operation, sizeof rec.command.operation);
  // The copies take the full width of the field, so a name without a terminator is cut to 255
  // characters here.
  rec.command.service[sizeof rec.command.service - 1] = '\0';
  rec.command.operation[sizeof rec.command.operation - 1] = '\0';
  rec.command.paramCount = command->paramCount;
  rec.command.appDataSize = command->appDataSize;
  rec.xml = Render(*command, namespaces, namespaceCount);

  // These defaults stand when the queue is empty: the command then succeeds, bidirectional, with
  // no responses.
  Answer answer;
  {
    // The lock covers only the queue, so that callbacks can call the exported functions without
    // deadlock.
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!g_answers.empty()) {
      answer = std::move(g_answers.front());
      g_answers.pop_front();
    }
  }
  _tagCmdSpec* out = nullptr;
  uint32_t count = static_cast<uint32_t>(answer.responses.size());
  if (count) {
    out = static_cast<_tagCmdSpec*>(std::calloc(count, sizeof(_tagCmdSpec)));
    // A shallow copy: the pointers inside now belong to the array, and the vector's records must
    // not be freed as well.
    std::memcpy(out, answer.responses.data(), count * sizeof(_tagCmdSpec));
  }
  // Results are recorded but not acted on: a non-zero one neither stops the later callbacks nor
  // changes the return code.
  for (uint32_t i = 0; callbacks && i < callbackCount; ++i) {
    uint32_t result = 0;
    CallBack(callbacks[i], out, count, &result);
    if (i < 3) rec.command.callbackResults[i] = result;
  }
  if (bidirectional) *bidirectional = answer.bidirectional;
  // Records are appended after the callbacks, so overlapping calls are listed in the order they
  // reach this point, which may differ from the order they took their answers.
  std::lock_guard<std::mutex> guard(g_mutex);
  g_commands.push_back(std::move(rec));
  // The callbacks have seen these responses, but the caller gets none, so they are freed here and
  // never count as live.
  if (answer.code != 0) {
    for (uint32_t i = 0; i < count; ++i) FreeSpecContents(&out[i]);
    std::free(out);
    *responses = nullptr;
    *responseCount = 0;
    return answer.code;
  }
  // An empty answer still hands out an array, so that freeing it is checked as well.
  if (!out) out = static_cast<_tagCmdSpec*>(std::calloc(1, sizeof(_tagCmdSpec)));
  g_live.insert(out);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* data = out[i].appData;  // read by copy: the record is packed
    if (data) g_dataOf[data] = out;
  }
  *responses = out;
  *responseCount = count;
  return 0;
}

// The array does not store its length, so count must be the one SendCommand returned.
ZARVET_EXPORT void freeCommandResponse(_tagCmdSpec* responses, uint32_t count) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_freeCalls;
  if (!responses || g_live.erase(responses) == 0) return;  // unknown or already freed: counted only
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* data = responses[i].appData;
    // Forget the address before its memory is released, since malloc may reuse it for a later
    // answer.
    if (data) g_dataOf.erase(data);
    FreeSpecContents(&responses[i]);
  }
  std::free(responses);
}

ZARVET_EXPORT void freeCommandResponseData(_tagCmdSpec* response) {
  std::lock_guard<std::mutex> guard(g_mutex);
  ++g_dataFreeCalls;
  const uint8_t* data = response ? response->appData : nullptr;
  if (!data) return;
  const auto it = g_dataOf.find(data);
  if (it == g_dataOf.end()) return;  // not handed out, or already freed: counted only
  // Reached when the caller kept the data pointer and cleared it in the array before freeing that;
  // otherwise freeCommandResponse would have dropped the entry.
  if (g_live.count(it->second) == 0) ++g_dataFreedAfterAnswers;
  g_dataOf.erase(it);
  std::free(response->appData);
  // Cleared so that a later freeCommandResponse on this record finds no data to free again.
  response->appData = nullptr;
  response->appDataSize = 0;
}

ZARVET_EXPORT uint32_t CreateXMLfromCmdSpec(const _tagCmdSpec* command, char* buffer, uint32_t size,
                                            uint32_t* needed, const _tagXmlNameSpace* namespaces,
                                            uint32_t namespaceCount) {
  if (!command || !needed) return 5;
  return CopyOut(Render(*command, namespaces, namespaceCount), buffer, size, needed);
}

// ---- control interface ----

ZARVET_EXPORT void ScriptReset() {
  std::lock_guard<std::mutex> guard(g_mutex);
  // Unsent answers still own their contents. Arrays already handed out belong to their callers, so
  // g_live and g_dataOf are left alone and "liveResponses" and "liveData" carry over.
  for (auto& a : g_answers)
    for (auto& r : a.responses) FreeSpecContents(&r);
  g_answers.clear();
  g_commands.clear();
  g_initializeCalls = g_terminateCalls = g_freeCalls = 0;
  g_dataFreeCalls = g_dataFreedAfterAnswers = 0;
  g_nextHandle = -1;
  g_handleCounter = 0;
}

ZARVET_EXPORT bool ScriptQueueAnswer(uint32_t code, bool bidirectional, const char* responsesXml,
                                     const void* appData, uint32_t appDataSize) {
  Answer answer;
  answer.code = code;
  answer.bidirectional = bidirectional;
  if (responsesXml && *responsesXml && !ParseResponses(responsesXml, &answer.responses)) return false;
  // The data is copied, so the caller's buffer may go afterwards. Without a response to carry it,
  // it is dropped and the answer is still queued.
  if (appData && appDataSize && !answer.responses.empty()) {
    answer.responses[0].appData = static_cast<uint8_t*>(std::malloc(appDataSize));
    std::memcpy(answer.responses[0].appData, appData, appDataSize);
    answer.responses[0].appDataSize = appDataSize;
  }
  std::lock_guard<std::mutex> guard(g_mutex);
  g_answers.push_back(std::move(answer));
  return true;
}

// The value holds until it is set again or reset. The counter is not rewound: after handles 1 and
// 2, setting 50 and then -1 makes the next one 3.
ZARVET_EXPORT void ScriptSetInitializeResult(int64_t handle) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_nextHandle = handle;
}

ZARVET_EXPORT uint32_t ScriptCommandCount() {
  std::lock_guard<std::mutex> guard(g_mutex);
  return static_cast<uint32_t>(g_commands.size());
}

ZARVET_EXPORT bool ScriptGetCommand(uint32_t index, ScriptedCommand* out) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (!out || index >= g_commands.size()) return false;
  *out = g_commands[index].command;
  return true;
}

ZARVET_EXPORT uint32_t ScriptCommandXml(uint32_t index, char* buffer, uint32_t size) {
  std::lock_guard<std::mutex> guard(g_mutex);
  // 0 can only mean a bad index, since even an empty text needs 1 byte.
  if (index >= g_commands.size()) return 0;
  uint32_t needed = 0;
  CopyOut(g_commands[index].xml, buffer, size, &needed);
  return needed;
}

ZARVET_EXPORT uint32_t ScriptCounter(const char* name) {
  std::lock_guard<std::mutex> guard(g_mutex);
  std::string which = name ? name : "";
  if (which == "Initialize") return g_initializeCalls;
  if (which == "Terminate") return g_terminateCalls;
  if (which == "freeCommandResponse") return g_freeCalls;
  if (which == "liveResponses") return static_cast<uint32_t>(g_live.size());
  if (which == "freeCommandResponseData") return g_dataFreeCalls;
  if (which == "dataFreedAfterItsAnswers") return g_dataFreedAfterAnswers;
  if (which == "liveData") return static_cast<uint32_t>(g_dataOf.size());
  // An unknown or null name looks the same as a counter at zero, so a misspelt name goes
  // unnoticed.
  return 0;
}
