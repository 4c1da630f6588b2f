// Bounded strings, memory copies and UTF-8/UTF-16 conversion.
#include <uuid/uuid.h>

#include <cstdlib>
#include <cstring>

#include "MacUtility.h"

// The copy either fits whole, terminator included, or the destination becomes the empty string:
// nothing is truncated. With size 4, "abc" fits (3 + 1) and "abcd" gives 34. A null pointer gives
// 22. With size 0 no byte is written, not even a terminator.
errno_t strcpy_s(char* destination, size_t size, const char* source) {
  if (!destination) return 22;
  if (!source) {
    if (size > 0) destination[0] = '\0';
    return 22;
  }
  if (size == 0) return 34;
  size_t n = std::strlen(source);
  if (n + 1 > size) {
    destination[0] = '\0';
    return 34;
  }
  std::memcpy(destination, source, n + 1);
  return 0;
}

// On failure the whole destination is zeroed, so a caller that ignores the result finds no stale
// bytes. destinationSize must therefore be the real size of the buffer. A null source gives 22
// even when count is 0.
errno_t memcpy_s(void* destination, size_t destinationSize, const void* source, size_t count) {
  if (!destination) return 22;
  if (!source || count > destinationSize) {
    std::memset(destination, 0, destinationSize);
    return source ? 34 : 22;
  }
  // memmove lets the two ranges overlap.
  if (count > 0) std::memmove(destination, source, count);
  return 0;
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
  if (!format) return -1;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // Text that does not fit is cut, and the result is the length it would have had: "hello" into
  // size 4 stores "hel" and returns 5. A result of size or more therefore means truncation.
  return std::vsnprintf(buffer, size, format, args);
#pragma GCC diagnostic pop
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buffer, size, format, args);
  va_end(args);
  return n;
}

errno_t u_itoa(int value, char* buffer, int radix) {
  if (!buffer || radix != 10) return 22;
  // The caller must supply at least 12 bytes: the longest value, -2147483648, takes 11 characters
  // and the terminator.
  std::snprintf(buffer, 12, "%d", value);
  return 0;
}

char* SysAllocString(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  // The extra zeroed byte is the terminator, since only the n characters are copied. The caller
  // owns the copy and releases it with SysFreeString.
  char* copy = static_cast<char*>(std::calloc(n + 1, 1));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

int SysFreeString(char* copy) {
  std::free(copy);
  return 0;
}

// ---- UTF-8 / UTF-16 -----------------------------------------------------------------------------

namespace {

// Decodes one code point; false on malformed input (overlong forms, surrogates, > U+10FFFF).
bool DecodeUtf8(const unsigned char*& p, const unsigned char* end, char32_t* cp) {
  // The lead byte is consumed before any check, so the caller must make sure that p < end.
  unsigned char c = *p++;
  if (c < 0x80) {
    *cp = c;
    return true;
  }
  int extra;
  char32_t v;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    v = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    v = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    v = c & 0x07;
  } else {
    return false;
  }
  // The continuation bytes must all lie within the text, so a sequence cut off at the end is
  // malformed and nothing past it is read.
  if (end - p < extra) return false;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    v = (v << 6) | (p[i] & 0x3F);
  }
  p += extra;
  // The smallest value that needs each count of extra bytes. C0 80 decodes to 0, below 0x80, and
  // is refused as overlong.
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (v < kMin[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  *cp = v;
  return true;
}

bool Utf16ToUtf8(const char16_t* text, std::string* out) {
  out->clear();
  for (const char16_t* p = text; *p; ++p) {
    char32_t cp = *p;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate at the end of the text sees the terminator here and fails, so the scan
      // never steps over the zero.
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

}  // namespace

// Runs over size(), not up to a zero byte, so embedded zeros count as valid characters, and so
// does an empty text.
bool IsValidUtf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  char32_t cp;
  while (p < end) {
    if (!DecodeUtf8(p, end, &cp)) return false;
  }
  return true;
}

size_t CountLengthOfUtf16CString(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

errno_t ConvertUtf16CStringToString(const char16_t* text, std::string* out) {
  if (!out) return 22;
  out->clear();
  if (!text) return 22;
  std::string utf8;
  // A lone surrogate leaves the output empty and the result is still 0, so the return value does
  // not tell malformed text from empty text.
  if (Utf16ToUtf8(text, &utf8)) *out = std::move(utf8);
  return 0;
}

errno_t ConvertUtf16CStringToUtf8CString(const char16_t* text, char* buffer, size_t size) {
  if (!buffer) return 22;
  if (!text) {
    if (size > 0) buffer[0] = '\0';
    return 22;
  }
  if (size == 0) return 34;
  std::string utf8;
  // Malformed text is written as an empty string with result 0, as in the std::string variant.
  if (!Utf16ToUtf8(text, &utf8)) utf8.clear();
  // The size counts UTF-8 bytes, not characters: one U+20AC needs a buffer of 4.
  if (utf8.size() + 1 > size) {
    buffer[0] = '\0';
    return 34;
  }
  std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
  return 0;
}

// The count is in char16_t units, terminator included. Unlike the opposite direction, malformed
// input is reported, with 22 and an empty buffer.
errno_t ConvertUtf8CStringToUtf16CString(const char* text, char16_t* buffer, size_t count) {
  if (!buffer) return 22;
  if (!text) {
    if (count > 0) buffer[0] = 0;
    return 22;
  }
  std::u16string units;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + std::strlen(text);
  while (p < end) {
    char32_t cp;
    if (!DecodeUtf8(p, end, &cp)) {
      if (count > 0) buffer[0] = 0;
      return 22;
    }
    if (cp >= 0x10000) {
      // The reverse of the surrogate arithmetic above: 0x1F600 - 0x10000 = 0xF600, which splits
      // into D800 + 0x3D and DC00 + 0x200.
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  if (count == 0) return 34;
  if (units.size() + 1 > count) {
    buffer[0] = 0;
    return 34;
  }
  std::memcpy(buffer, units.data(), units.size() * sizeof(char16_t));
  buffer[units.size()] = 0;
  return 0;
}

bool IsEqualGUID(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

std::string NewUuidText() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters of text and the terminator.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}
