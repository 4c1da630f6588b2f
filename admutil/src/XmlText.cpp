/*
 * Checks whether strings can serve as XML element names or text, and escapes text for use in
 * markup. Both checks decode the string one UTF-8 code point at a time, so malformed bytes fail
 * them just as forbidden characters do. Escaping does no checking of its own.
 */
#include "XmlText.h"

#include <cstdint>

namespace admutil {
namespace {

// Decodes one UTF-8 sequence at text[i]; false for a malformed or overlong one.
bool NextCodePoint(const std::string& text, size_t* i, uint32_t* cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(*i);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
  // byte gives 0.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *i + length > text.size()) return false;
  // The mask strips the length bits. For C3 A9, 0xC3 & 0x1F is 3, and adding the low six bits of
  // A9 makes 0xE9.
  uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(*i + k) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(*i + k) & 0x3F);
  }
  // Smallest value that needs each length, indexed by it: C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += length;
  *cp = value;
  return true;
}

bool InRanges(uint32_t cp, const uint32_t (*ranges)[2], size_t count) {
  for (size_t k = 0; k < count; ++k)
    if (cp >= ranges[k][0] && cp <= ranges[k][1]) return true;
  return false;
}

bool IsNameStart(uint32_t cp) {
  // The colon is absent, so a prefixed name such as "a:b" is not accepted.
  static const uint32_t kRanges[][2] = {
      {'A', 'Z'},       {'_', '_'},       {'a', 'z'},       {0xC0, 0xD6},     {0xD8, 0xF6},
      {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F},
      {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF}};
  return InRanges(cp, kRanges, sizeof kRanges / sizeof kRanges[0]);
}

bool IsNameChar(uint32_t cp) {
  // Characters allowed only after the first: "a1" is a name, "1a" is not.
  static const uint32_t kRanges[][2] = {{'-', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};
  return IsNameStart(cp) || InRanges(cp, kRanges, sizeof kRanges / sizeof kRanges[0]);
}

}  // namespace

bool IsXmlName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size();) {
    // Taken before decoding, because NextCodePoint moves i.
    const bool first = i == 0;
    uint32_t cp = 0;
    if (!NextCodePoint(name, &i, &cp) || !(first ? IsNameStart(cp) : IsNameChar(cp))) return false;
  }
  return true;
}

// Empty text passes. Other control characters are refused because XML 1.0 cannot hold them even
// when escaped.
bool IsXmlText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    if (!NextCodePoint(text, &i, &cp)) return false;
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF) return false;
  }
  return true;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Working by bytes cannot split a character, as multi-byte UTF-8 sequences contain no ASCII
  // bytes. A single pass keeps the added ampersands from being escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace admutil
