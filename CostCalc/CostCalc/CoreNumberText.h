// The one place where the core turns numbers into text and back. Numbers written into files use
// '.' whatever the process locale, so formatting never goes through the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corenumber {

// Decimal text of `value`, without leading zeros, over the "C" rules.
std::string Format(int64_t value);
std::string Format(uint64_t value);
inline std::string Format(int value) { return Format(static_cast<int64_t>(value)); }

// Base-10 integer as the settings files hold it: leading blanks and a sign allowed, conversion
// stops at the first other character; no digits give 0; the result saturates at the int range.
int ParseInt(const std::string& text);

// A byte count such as the database volume limit: the leading decimal digits (after blanks),
// saturated at 2^64 - 1; no digits, or a leading "-", give 0.
uint64_t ParseByteCount(const std::string& text);

// The value of a text of 1 to 19 plain digits, which cannot overflow and which every strto*
// reading reads alike; false for any other text, which is left to those readings.
bool ParsePlainDigits(std::string_view text, uint64_t* value);

// Format's text of `value`, appended to *text.
void AppendFormat(std::string* text, int64_t value);

}  // namespace corenumber
