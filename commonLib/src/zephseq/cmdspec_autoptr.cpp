/*
 * Builds heap-allocated key-value records from a node_t tree and takes them apart again, both by
 * recursion over children and attributes. A spec starts zeroed, so its owner can be destroyed at
 * any point of the filling: null arrays are skipped and zeroed slots free nothing. Building and
 * freeing share one rule, that a count is set once its array exists, which lets the cleanup run on
 * a half-built record.
 */
#include "cmdspec_autoptr.h"

#include <cstdlib>
#include <cstring>

cmdspec_autoptr::cmdspec_autoptr() { std::memset(&m_spec, 0, sizeof m_spec); }

cmdspec_autoptr::~cmdspec_autoptr() {
  // The contents of each record go before the array, since freeing the array first would lose the
  // pointers to them.
  for (uint32_t i = 0; m_spec.params && i < m_spec.paramCount; ++i) cleanup_XmlElemKeyValue(&m_spec.params[i]);
  std::free(m_spec.params);
  m_spec.params = nullptr;
  m_spec.paramCount = 0;
}

_tagCmdSpec* cmdspec_autoptr::subst() { return &m_spec; }

void cleanup_XmlElemKeyValue(_tagXmlElemKeyValue* record) {
  if (!record) return;
  std::free(record->name);
  std::free(record->text);
  for (uint32_t i = 0; record->children && i < record->childCount; ++i)
    cleanup_XmlElemKeyValue(&record->children[i]);
  std::free(record->children);
  for (uint32_t i = 0; record->attributes && i < record->attributeCount; ++i)
    cleanup_XmlElemKeyValue(&record->attributes[i]);
  std::free(record->attributes);
  // Leaves null pointers and zero counts, so cleaning the same record a second time frees nothing.
  std::memset(record, 0, sizeof *record);
}

_tagXmlElemKeyValue* XmlElemKeyValue_from(const node_t& node, _tagXmlElemKeyValue* record) {
  if (!record) return nullptr;
  std::memset(record, 0, sizeof *record);
  record->name = strdup(node.getName().c_str());
  record->text = strdup(node.getValue().c_str());
  record->cdata = node.isCData() ? 1 : 0;
  bool ok = record->name && record->text;
  if (ok && node.getChildCount() > 0) {
    record->children =
        static_cast<_tagXmlElemKeyValue*>(std::calloc(node.getChildCount(), sizeof(_tagXmlElemKeyValue)));
    ok = record->children != nullptr;
    // The count covers every slot so that cleaning after a failure reaches the filled ones.
    if (ok) record->childCount = static_cast<uint32_t>(node.getChildCount());
    for (size_t i = 0; ok && i < node.getChildCount(); ++i)
      ok = XmlElemKeyValue_from(*node.getChild(i), &record->children[i]) != nullptr;
  }
  if (ok && node.getAttrCount() > 0) {
    record->attributes =
        static_cast<_tagXmlElemKeyValue*>(std::calloc(node.getAttrCount(), sizeof(_tagXmlElemKeyValue)));
    ok = record->attributes != nullptr;
    if (ok) record->attributeCount = static_cast<uint32_t>(node.getAttrCount());
    for (size_t i = 0; ok && i < node.getAttrCount(); ++i) {
      node_t::attr_t attribute = node.getAttr(i);
      // An attribute passes through a temporary node without children or attributes, so this
      // recursion ends after one level.
      ok = XmlElemKeyValue_from(node_t(attribute.first, attribute.second), &record->attributes[i]) != nullptr;
    }
  }
  if (!ok) {
    cleanup_XmlElemKeyValue(record);
    return nullptr;
  }
  return record;
}

bool needCDATA(const char* name) { return name && std::strcmp(name, "zeph:job_description") == 0; }
