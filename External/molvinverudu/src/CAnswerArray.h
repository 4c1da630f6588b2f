// The answers of one exchange, gathered in the very array the transport hands out. It grows by
// realloc, which moves a large array by remapping its pages: the answers are never copied, and the
// room not yet used takes no memory, so a long answer's records are held once.
#pragma once

#include <cstdlib>
#include <cstring>

#include "VeruduTransport.h"

class CAnswerArray {
 public:
  CAnswerArray() = default;
  ~CAnswerArray() { std::free(m_items); }
  CAnswerArray(const CAnswerArray&) = delete;
  CAnswerArray& operator=(const CAnswerArray&) = delete;

  // False when memory is short; the answer is then not taken.
  bool Push(const _tagCmdSpec& answer) {
    if (m_count == m_room) {
      const size_t room = m_room ? 2 * m_room : 16;
      auto* items = static_cast<_tagCmdSpec*>(std::realloc(m_items, room * sizeof(_tagCmdSpec)));
      if (!items) return false;
      m_items = items;
      m_room = room;
    }
    std::memcpy(&m_items[m_count++], &answer, sizeof answer);
    return true;
  }
  bool Empty() const { return m_count == 0; }
  size_t Size() const { return m_count; }
  _tagCmdSpec& Back() { return m_items[m_count - 1]; }
  _tagCmdSpec* begin() { return m_items; }
  _tagCmdSpec* end() { return m_items + m_count; }
  void Clear() { m_count = 0; }
  // Hands the array out, to be freed with std::free; null when none was made.
  _tagCmdSpec* Release() {
    _tagCmdSpec* items = m_items;
    m_items = nullptr;
    m_count = m_room = 0;
    return items;
  }

 private:
  _tagCmdSpec* m_items = nullptr;
  size_t m_count = 0;
  size_t m_room = 0;
};
