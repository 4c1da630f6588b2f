/*
 * Converts between integers and decimal text with hand-written digit loops and std::to_chars,
 * neither of which consults the locale. The two lenient parsers skip blanks and saturate, while
 * the strict one rejects anything but digits.
 */
#include "CoreNumberText.h"

#include <charconv>
#include <climits>

namespace corenumber {
namespace {

size_t SkipBlanks(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

template <typename T>
std::string FormatAny(T value) {
  // The longest results, -9223372036854775808 and 18446744073709551615, take 20 characters, so the
  // conversion cannot run out of room. No terminator is written; the end pointer gives the length.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string Format(int64_t value) { return FormatAny(value); }
std::string Format(uint64_t value) { return FormatAny(value); }

int ParseInt(const std::string& text) {
  size_t at = SkipBlanks(text);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Clamping at INT_MAX + 1 rather than INT_MAX keeps -2147483648 reachable, and it stops a long
    // run of digits from overflowing the 64-bit value.
    if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

uint64_t ParseByteCount(const std::string& text) {
  uint64_t value = 0;
  for (size_t at = SkipBlanks(text); at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    unsigned digit = static_cast<unsigned>(text[at] - '0');
    // Tested before multiplying, since the product could wrap. After 1844674407370955161 a digit 5
    // still fits and gives 2^64 - 1, while a 6 saturates.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

bool ParsePlainDigits(std::string_view text, uint64_t* value) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t number = 0;
  for (char c : text) {
    // A rejected text leaves *value untouched, because the result is stored only after the last
    // digit.
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  *value = number;
  return true;
}

void AppendFormat(std::string* text, int64_t value) {
  char buffer[24];
  text->append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace corenumber
