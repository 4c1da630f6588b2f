// The manager's keyed lists: entries keep the order in which their keys were first added, a key
// set again keeps its place, and lookups and removals search from the first entry.
#pragma once

#include <cstddef>
#include <vector>

#include "CString.h"

// A position in a CMap: it refers to one key of the key sequence; null when no entry is left.
struct DummyPOSITION;

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
 public:
  void SetAt(ARG_KEY key, ARG_VALUE value) {
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == key) {
        m_values[i] = value;
        return;
      }
    }
    m_keys.push_back(key);
    m_values.push_back(value);
  }
  // False and `out` untouched when the key is absent.
  bool Lookup(ARG_KEY key, ARG_VALUE out) const {
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == key) {
        out = m_values[i];
        return true;
      }
    }
    return false;
  }
  // The first position, or null for an empty map. The position stays valid until the map changes.
  DummyPOSITION* GetStartPosition() const { return m_keys.empty() ? nullptr : At(0); }
  // Copies the entry at `pos` out and moves to the next one (null after the last).
  void GetNextAssoc(DummyPOSITION*& pos, KEY& key, VALUE& value) const {
    if (!pos) return;
    const size_t i = static_cast<size_t>(reinterpret_cast<const KEY*>(pos) - m_keys.data());
    if (i >= m_keys.size()) {
      pos = nullptr;
      return;
    }
    key = m_keys[i];
    value = m_values[i];
    pos = i + 1 < m_keys.size() ? At(i + 1) : nullptr;
  }
  // Visits the values in key order without copying them out.
  template <typename VISIT>
  void ForEachValue(VISIT&& visit) const {
    for (const VALUE& value : m_values) visit(value);
  }
  void RemoveKey(ARG_KEY key) {
    for (size_t i = 0; i < m_keys.size(); ++i) {
      if (m_keys[i] == key) {
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void RemoveAll() {
    m_keys.clear();
    m_values.clear();
  }
  size_t GetCount() const { return m_keys.size(); }
  bool IsEmpty() const { return m_keys.empty(); }

 private:
  DummyPOSITION* At(size_t i) const {
    return reinterpret_cast<DummyPOSITION*>(const_cast<KEY*>(&m_keys[i]));
  }

  std::vector<KEY> m_keys;
  std::vector<VALUE> m_values;
};

template <typename T>
class CArray {
 public:
  void Add(const T& value) { m_items.push_back(value); }
  size_t GetSize() const { return m_items.size(); }
  const T& GetAt(size_t i) const { return m_items[i]; }
  const T& operator[](size_t i) const { return m_items[i]; }

 private:
  std::vector<T> m_items;
};
