/*
 * Copies commands and replies between the model's Message and the transport's C structure, in both
 * directions. FromSpec and ToSpec deal with the fixed name buffers and the binary data and hand
 * each parameter to FromElement or ToElement, which walk the element tree by recursion. What
 * ToSpec writes is its own allocation, so the message may go away afterwards.
 */
#include "MessageSpec.h"

#include <cstdlib>
#include <cstring>

namespace printer_model {

namespace {

// A null name or text becomes an empty string. The array pointers are tested along with the
// counts, so a count without an array reads as no elements.
node_t FromElement(const _tagXmlElemKeyValue& element) {
  node_t node(element.name ? element.name : "", element.text ? element.text : "");
  node.setCData(element.cdata != 0);
  for (uint32_t i = 0; element.attributes && i < element.attributeCount; ++i)
    node.addAttr(element.attributes[i].name, element.attributes[i].text);
  for (uint32_t i = 0; element.children && i < element.childCount; ++i) node.addChild(FromElement(element.children[i]));
  return node;
}

// Expects a zeroed element, because pointers and counts are written only where there is something
// to store. calloc gives the children the same start for the recursive call.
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

}  // namespace

Message FromSpec(const _tagCmdSpec& spec) {
  Message message;
  // A name that fills its buffer has no terminating zero; strnlen stops at the buffer's end.
  message.service.assign(spec.service, strnlen(spec.service, sizeof spec.service));
  message.operation.assign(spec.operation, strnlen(spec.operation, sizeof spec.operation));
  for (uint32_t i = 0; spec.params && i < spec.paramCount; ++i) message.params.push_back(FromElement(spec.params[i]));
  if (spec.appData && spec.appDataSize) message.appData.assign(spec.appData, spec.appData + spec.appDataSize);
  return message;
}

void ToSpec(const Message& message, _tagCmdSpec* out) {
  // At most one byte less than the buffer is written, so a longer name is cut, and the last byte
  // stays the zero the caller put there.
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

}  // namespace printer_model
