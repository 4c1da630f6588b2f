/*
 * Holds an element tree by value: name and value sit in the inherited pair, attributes in a sorted
 * map and children in a vector, so copying a node copies its whole subtree. The adders return the
 * node itself and can be chained.
 */
#include "node_t.h"

#include <iterator>

node_t& node_t::addAttr(const attr_t& attribute) {
  m_attributes[attribute.first] = attribute.second;
  return *this;
}

node_t& node_t::addAttr(const char* name, const char* value) {
  if (!name || !*name) return *this;
  return addAttr(attr_t(name, value ? value : ""));
}

node_t& node_t::addChild(const node_t& child) {
  m_children.push_back(child);
  return *this;
}

void node_t::setCData(bool cdata) { m_cdata = cdata; }

const std::string& node_t::getName() const { return first; }

const std::string& node_t::getValue() const { return second; }

size_t node_t::getChildCount() const { return m_children.size(); }

const node_t* node_t::getChild(size_t index) const {
  // The pointer leads into the vector and may dangle after a later addChild.
  return index < m_children.size() ? &m_children[index] : nullptr;
}

size_t node_t::getAttrCount() const { return m_attributes.size(); }

node_t::attr_t node_t::getAttr(size_t index) const {
  if (index >= m_attributes.size()) return {};
  return *std::next(m_attributes.begin(), static_cast<std::ptrdiff_t>(index));
}

bool node_t::isCData() const { return m_cdata; }
