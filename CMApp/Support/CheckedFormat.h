// Fills a format text from the string table with arguments after checking that its conversions
// (%s %d %u %f %.Nf, and %%) match them one for one; a translated text can then never read an
// argument that is not there or of another kind. Numbers are written in the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using FormatArg = std::variant<std::string, int64_t, uint64_t, double>;

// True and the filled text in *out when the format matches the arguments; otherwise false and
// *out is the format unchanged.
// Floating-point numbers are written with `decimalMark` in place of ".".
bool CheckedFormat(const std::string& format, const std::vector<FormatArg>& args, std::string* out,
                   const std::string& decimalMark = ".");
// The number of conversions of the format (%% not counted); -1 for one that is not supported.
int CountConversions(const std::string& format);
// CheckedFormat that logs a mismatch (naming `what`) to the action log.
std::string FormatOrLog(const std::string& format, const std::vector<FormatArg>& args, const char* what,
                        const std::string& decimalMark = ".");
