#include "ShownText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool Continues(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// The code point at the start of `text` and its length; -1 with the length of the longest
// prefix that could have begun a character (at least 1) when the bytes are not UTF-8.
int32_t Decode(std::string_view text, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  *length = 1;
  if (lead < 0x80) return lead;
  size_t need = 0;
  int32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range, narrower for some leads
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return -1;
  }
  for (size_t i = 1; i <= need; ++i) {
    if (i >= text.size() || !(i == 1 ? Continues(byte(i), low, high) : Continues(byte(i)))) {
      *length = i;
      return -1;
    }
    value = (value << 6) | (byte(i) & 0x3F);
  }
  *length = need + 1;
  return value;
}

bool Hidden(int32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool CopyShownText(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return false;
  size_t out = 0;
  for (size_t at = 0; at < text.size();) {
    // A run of printable ASCII, nearly every text, goes in one copy; any byte of it is a boundary.
    size_t run = at;
    while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F) ++run;
    if (run > at) {
      const size_t count = std::min(run - at, size - 1 - out);
      std::memcpy(field + out, text.data() + at, count);
      out += count;
      at += count;
      if (at < run) {
        field[out] = '\0';
        return false;
      }
      continue;
    }
    size_t length = 0;
    const int32_t c = Decode(text.substr(at), &length);
    const bool replaced = c < 0 || Hidden(c);
    const char* bytes = replaced ? kReplacement : text.data() + at;
    const size_t count = replaced ? sizeof kReplacement - 1 : length;
    if (out + count > size - 1) {
      field[out] = '\0';
      return false;
    }
    std::memcpy(field + out, bytes, count);
    out += count;
    at += length;
  }
  field[out] = '\0';
  return true;
}
