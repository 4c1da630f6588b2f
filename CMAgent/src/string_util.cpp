/*
 * Converts text between UTF-8 and wide strings, reads and writes integers, and builds the braced
 * descriptions that go into log lines. Integer reading, case mapping and address prefixes are
 * templates with thin narrow and wide wrappers, so both widths follow the same rules. wtos and
 * stow are the two halves of a strict round trip: they share one code point test and throw
 * std::range_error for bad input instead of putting in a substitute character. No state is kept
 * between calls.
 */
#include "string_util.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

// Leading blanks are skipped and reading stops at the first character that does not fit, so "
// 42abc" gives 42. A caller cannot tell "abc" from "0": both give 0.
template <typename Char>
int ReadInt(const std::basic_string<Char>& text) {
  std::basic_istringstream<Char> in(text);
  int value = 0;
  in >> value;  // a stream stores 0 when nothing is read and the saturated value on overflow
  return value;
}

// Surrogates (0xD800 to 0xDFFF) are refused in both directions. A negative wide character arrives
// here as a huge unsigned value and fails the upper bound.
bool IsValidCodePoint(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Maps ASCII letters and leaves everything else, so the bytes of a multi-byte UTF-8 character stay
// intact and the length does not change.
template <typename Char, typename Map>
std::basic_string<Char> MapCase(const std::basic_string<Char>& text, Map map) {
  std::basic_string<Char> out(text);
  for (auto& c : out) {
    const auto code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
    // The bound also keeps the argument within what the C functions accept; a wide 0x1F600 passed
    // to toupper would be undefined behaviour.
    if (code < 0x80) c = static_cast<Char>(map(static_cast<int>(code)));
  }
  return out;
}

template <typename Char>
std::basic_string<Char> PrependAddress(const void* object, const std::basic_string<Char>& text, Char sep) {
  std::string prefix = "NULL";
  if (object) {
    char buffer[32];
    // Pads to 14 hex digits after "0x", so 0x1234 becomes 0x00000000001234. A full 16-digit
    // address is not cut and still fits the buffer.
    std::snprintf(buffer, sizeof buffer, "0x%014llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
    prefix = buffer;
  }
  // The prefix is plain ASCII, so copying it character by character is also right for wide
  // strings.
  std::basic_string<Char> out(prefix.begin(), prefix.end());
  out += sep;
  out += text;
  return out;
}

}  // namespace

int string_util::wtoi(const std::wstring& text) { return ReadInt(text); }
int string_util::ttoi(const std::string& text) { return ReadInt(text); }
std::wstring string_util::itow(const long& value) { return std::to_wstring(value); }
std::string string_util::itot(const long& value) { return std::to_string(value); }

// Each branch puts the high bits in the lead byte and six bits in each following byte. The euro
// sign 0x20AC takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC.
std::string string_util::wtos(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const auto c = static_cast<uint32_t>(wc);
    if (!IsValidCodePoint(c)) throw std::range_error("wtos: not a code point");
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One wide character per code point: wide characters hold 32 bits here, so a surrogate pair
// would only break the round trip through wtos.
std::wstring string_util::stow(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t c;
    // The lead byte gives the number of following bytes and the first payload bits. A stray
    // continuation byte (0x80 to 0xBF) matches no pattern and throws.
    if (lead < 0x80) {
      extra = 0, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07;
    } else {
      throw std::range_error("stow: not UTF-8");
    }
    // Checked before the inner loop so that it cannot read past the end: for "\xE2\x82", 0 + 2 >=
    // 2 throws.
    if (i + extra >= text.size() && extra > 0) throw std::range_error("stow: truncated UTF-8");
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) throw std::range_error("stow: not UTF-8");
      c = (c << 6) | (next & 0x3F);
    }
    // Smallest code point that needs each length. C0 AF decodes to 0x2F, below 0x80, and is
    // refused as an overlong form.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || !IsValidCodePoint(c)) throw std::range_error("stow: not UTF-8");
    out += static_cast<wchar_t>(c);
    i += extra + 1;
  }
  return out;
}

std::string string_util::mapToDescription(const std::map<std::string, std::string>& map) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ";";
    first = false;
    out += key + ":" + value;
  }
  return out + "}";
}

std::string string_util::vectorToDescription(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const auto& item : items) {
    // The separator depends on the text built so far, not on the item's position: {"", "b"} gives
    // "{b}", while {"a", "", "c"} gives "{a;;c}".
    if (out.size() > 1) out += ";";
    out += item;
  }
  return out + "}";
}

// Tests the characters, not the form: "" and "- 1" pass, while "+5" fails because the plus sign is
// not in the set.
bool string_util::isNumeric(const std::string& text) {
  return text.find_first_not_of("-0123456789. Ee\t") == std::string::npos;
}
// Throws std::range_error, through wtos, when the text holds something that is not a code point.
bool string_util::isNumeric(const std::wstring& text) { return isNumeric(wtos(text)); }

std::string string_util::lowerCaseString(const std::string& text) { return MapCase(text, ::tolower); }
std::string string_util::upperCaseString(const std::string& text) { return MapCase(text, ::toupper); }
std::wstring string_util::lowerCaseString(const std::wstring& text) { return MapCase(text, ::tolower); }
std::wstring string_util::upperCaseString(const std::wstring& text) { return MapCase(text, ::toupper); }

// Folds ASCII letters only, so accented letters that differ in case compare as different.
bool string_util::caseInsensitiveEquals(const std::string& a, const std::string& b) {
  return upperCaseString(a) == upperCaseString(b);
}
bool string_util::caseInsensitiveEquals(const std::wstring& a, const std::wstring& b) {
  return upperCaseString(a) == upperCaseString(b);
}

std::string string_util::stringByPrependingObjectAddress(const void* object, const std::string& text,
                                                         const char& sep) {
  return PrependAddress(object, text, sep);
}
std::wstring string_util::stringByPrependingObjectAddress(const void* object, const std::wstring& text,
                                                          const wchar_t& sep) {
  return PrependAddress(object, text, sep);
}
