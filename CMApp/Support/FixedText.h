// Texts in the core's fixed-size char fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <string>

// The field's text: up to its first NUL, never past its end.
inline std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The text into a field of `size` bytes, cut to fit and always ended; nothing for a zero size.
inline void CopyToField(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}
