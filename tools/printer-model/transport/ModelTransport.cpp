// The model transport: turns each command spec into a model message, lets the printer model
// answer it and hands the answers back as response specs.
#include "ModelTransport.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "PluginExport.h"
#include "MessageSpec.h"
#include "VeruduTransport.h"
#include "ZephWire.h"

namespace {

// Guards the globals below. It is not recursive, so it must not be held while a caller's callback
// runs.
std::mutex g_mutex;
printer_model::PrinterModel* g_model = nullptr;
std::vector<printer_model::Message> g_commands;
// Response arrays handed out and not yet freed, known by address.
std::set<_tagCmdSpec*> g_live;
uint64_t g_handles = 0;

// A DATASIZE callback runs once, with the first response or null when there is none. A
// RESPONSEWAIT callback runs per response until it returns non-zero. Other kinds are ignored.
void CallBack(const tagVERUDU_CALLBACK_INFO& info, const _tagCmdSpec* responses, uint32_t count) {
  if (!info.callback) return;
  if (info.kind == VERUDU_CALLBACK_DATASIZE) {
    info.callback(count ? &responses[0] : nullptr, info.context1, info.context2);
  } else if (info.kind == VERUDU_CALLBACK_RESPONSEWAIT) {
    for (uint32_t i = 0; i < count; ++i)
      if (info.callback(&responses[i], info.context1, info.context2) != 0) break;
  }
}

}  // namespace

ZARVET_EXPORT uint64_t Initialize(const _tagConnectInfo*) {
  std::lock_guard<std::mutex> guard(g_mutex);
  // Counts up before returning, so the first handle is 1.
  return ++g_handles;
}

ZARVET_EXPORT void Terminate(uint64_t) {}

ZARVET_EXPORT uint32_t SendCommand(const _tagConnectInfo*, const _tagCommRetry*, const _tagCommRetry*,
                                   const _tagCmdSpec* command, const _tagXmlNameSpace*, uint32_t,
                                   _tagCmdSpec** responses, uint32_t* responseCount, bool* bidirectional,
                                   uint64_t, const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) {
  if (!command || !responses || !responseCount) return 5;
  printer_model::Message message = printer_model::FromSpec(*command);

  std::vector<printer_model::Message> answers;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    // Recorded before the model check, so a command that fails for want of a model still shows in
    // the list.
    g_commands.push_back(message);
    if (!g_model) return 1;
    // Runs under the lock, so the model handles one command at a time.
    answers = g_model->answer(message);
  }
  const uint32_t count = static_cast<uint32_t>(answers.size());
  // At least one element is allocated, so an empty answer still gives an array to register and
  // free.
  auto* out = static_cast<_tagCmdSpec*>(std::calloc(count ? count : 1, sizeof(_tagCmdSpec)));
  for (uint32_t i = 0; i < count; ++i) printer_model::ToSpec(answers[i], &out[i]);
  // The callbacks see the responses before the caller does, with the lock released.
  for (uint32_t i = 0; callbacks && i < callbackCount; ++i) CallBack(callbacks[i], out, count);
  if (bidirectional) *bidirectional = true;
  std::lock_guard<std::mutex> guard(g_mutex);
  g_live.insert(out);
  *responses = out;
  *responseCount = count;
  return 0;
}

ZARVET_EXPORT void freeCommandResponse(_tagCmdSpec* responses, uint32_t count) {
  std::lock_guard<std::mutex> guard(g_mutex);
  // Null, an unknown pointer or a second free of the same array does nothing.
  if (!responses || g_live.erase(responses) == 0) return;
  // `count` must be the one SendCommand returned, as the array does not store its length.
  for (uint32_t i = 0; i < count; ++i) zephwire::FreeSpecContents(&responses[i]);
  std::free(responses);
}

// The model answers no raw-text queries.
ZARVET_EXPORT uint32_t CreateXMLfromCmdSpec(const _tagCmdSpec*, char*, uint32_t, uint32_t*, const _tagXmlNameSpace*,
                                            uint32_t) {
  return 1;
}

// Keeps only the pointer, so the model must live until another or null is set. Responses already
// handed out stay registered and can still be freed.
ZARVET_EXPORT void ModelTransportUse(printer_model::PrinterModel* model) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_model = model;
  g_commands.clear();
}

// Gives the live list without locking: read it while no command is running, and copy what must
// survive the next ModelTransportUse.
ZARVET_EXPORT const std::vector<printer_model::Message>* ModelTransportCommands() { return &g_commands; }
