#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Copies `text` into a fixed text field, cut to fit with its terminating zero.
inline void CopyCut(char* out, size_t size, const std::string& text) {
  if (size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}
