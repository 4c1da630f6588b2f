// The model transport: turns each command spec into a model message, lets the printer model
// answer it and hands the answers back as response specs.
#include "ModelTransport.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "PluginExport.h"
#include "ResponseSpecMemory.h"
#include "VeruduTransport.h"

namespace {

std::mutex g_mutex;
printer_model::PrinterModel* g_model = nullptr;
std::vector<printer_model::Message> g_commands;
std::set<_tagCmdSpec*> g_live;
uint64_t g_handles = 0;

node_t FromElement(const _tagXmlElemKeyValue& element) {
  node_t node(element.name ? element.name : "", element.text ? element.text : "");
  node.setCData(element.cdata != 0);
  for (uint32_t i = 0; element.attributes && i < element.attributeCount; ++i)
    node.addAttr(element.attributes[i].name, element.attributes[i].text);
  for (uint32_t i = 0; element.children && i < element.childCount; ++i) node.addChild(FromElement(element.children[i]));
  return node;
}

void ToElement(const node_t& node, _tagXmlElemKeyValue* out) {
  out->name = strdup(node.getName().c_str());
  out->text = strdup(node.getValue().c_str());
  out->cdata = node.isCData() ? 1 : 0;
  if (node.getChildCount()) {
    out->children = static_cast<_tagXmlElemKeyValue*>(std::calloc(node.getChildCount(), sizeof(_tagXmlElemKeyValue)));
    out->childCount = static_cast<uint32_t>(node.getChildCount());
    for (size_t i = 0; i < node.getChildCount(); ++i) ToElement(*node.getChild(i), &out->children[i]);
  }
  if (node.getAttrCount()) {
    out->attributes = static_cast<_tagXmlElemKeyValue*>(std::calloc(node.getAttrCount(), sizeof(_tagXmlElemKeyValue)));
    out->attributeCount = static_cast<uint32_t>(node.getAttrCount());
    for (size_t i = 0; i < node.getAttrCount(); ++i) {
      const node_t::attr_t attribute = node.getAttr(i);
      out->attributes[i].name = strdup(attribute.first.c_str());
      out->attributes[i].text = strdup(attribute.second.c_str());
    }
  }
}

void ToSpec(const printer_model::Message& message, _tagCmdSpec* out) {
  std::strncpy(out->service, message.service.c_str(), sizeof out->service - 1);
  std::strncpy(out->operation, message.operation.c_str(), sizeof out->operation - 1);
  if (!message.params.empty()) {
    out->params = static_cast<_tagXmlElemKeyValue*>(std::calloc(message.params.size(), sizeof(_tagXmlElemKeyValue)));
    out->paramCount = static_cast<uint32_t>(message.params.size());
    size_t i = 0;
    for (const auto& node : message.params) ToElement(node, &out->params[i++]);
  }
  if (!message.appData.empty()) {
    out->appData = static_cast<uint8_t*>(std::malloc(message.appData.size()));
    std::memcpy(out->appData, message.appData.data(), message.appData.size());
    out->appDataSize = static_cast<uint32_t>(message.appData.size());
  }
}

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
  return ++g_handles;
}

ZARVET_EXPORT void Terminate(uint64_t) {}

ZARVET_EXPORT uint32_t SendCommand(const _tagConnectInfo*, const _tagCommRetry*, const _tagCommRetry*,
                                   const _tagCmdSpec* command, const _tagXmlNameSpace*, uint32_t,
                                   _tagCmdSpec** responses, uint32_t* responseCount, bool* bidirectional,
                                   uint64_t, const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) {
  if (!command || !responses || !responseCount) return 5;
  printer_model::Message message{command->service, command->operation, {}, {}};
  for (uint32_t i = 0; command->params && i < command->paramCount; ++i)
    message.params.push_back(FromElement(command->params[i]));
  if (command->appData && command->appDataSize)
    message.appData.assign(command->appData, command->appData + command->appDataSize);

  std::vector<printer_model::Message> answers;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_commands.push_back(message);
    if (!g_model) return 1;
    answers = g_model->answer(message);
  }
  const uint32_t count = static_cast<uint32_t>(answers.size());
  auto* out = static_cast<_tagCmdSpec*>(std::calloc(count ? count : 1, sizeof(_tagCmdSpec)));
  for (uint32_t i = 0; i < count; ++i) ToSpec(answers[i], &out[i]);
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
  if (!responses || g_live.erase(responses) == 0) return;
  for (uint32_t i = 0; i < count; ++i) test_transport::FreeSpecContents(&responses[i]);
  std::free(responses);
}

// The model answers no raw-text queries.
ZARVET_EXPORT uint32_t CreateXMLfromCmdSpec(const _tagCmdSpec*, char*, uint32_t, uint32_t*, const _tagXmlNameSpace*,
                                            uint32_t) {
  return 1;
}

ZARVET_EXPORT void ModelTransportUse(printer_model::PrinterModel* model) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_model = model;
  g_commands.clear();
}

ZARVET_EXPORT const std::vector<printer_model::Message>* ModelTransportCommands() { return &g_commands; }
