// Texts a printer reports, as the job-cost table and the CSV files show them.
#pragma once

#include <cstddef>
#include <string_view>

// Copies `text` into a field of `size` bytes, terminator included. Bytes that do not read as UTF-8
// and the characters that would change what a reader sees (controls, and the marks that turn the
// writing direction) become U+FFFD, so that "exe.live" never reads as "evil.exe"; a text too long
// for the field is cut before the first character that does not fit whole. Returns false when
// the text was cut.
bool CopyShownText(char* field, size_t size, std::string_view text);

template <size_t N>
bool CopyShownText(char (&field)[N], std::string_view text) {
  return CopyShownText(field, N, text);
}
