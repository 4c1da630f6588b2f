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
// A cut falls on a UTF-8 character boundary, so a character is never split into invalid bytes.
inline void CopyToField(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}
