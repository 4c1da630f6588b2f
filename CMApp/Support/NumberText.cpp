/*
 * Converts with std::to_chars and std::from_chars, which ignore the locale.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

std::string FixedText(double value, int decimals) {
  // The largest double has 309 digits before the point, so with sign and point 89 decimals still
  // fit; a longer result gives an empty text.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

double ReadDecimal(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  // The sign is read here because from_chars accepts no leading "+".
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  double value = 0;
  const auto r = std::from_chars(text.data() + at, text.data() + text.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  else if (r.ec != std::errc()) value = 0;
  return negative ? -value : value;
}
