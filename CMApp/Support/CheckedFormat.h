// Fills a format text from the string table with arguments after checking that its conversions
// match them: %s and %@ (a text), %d %ld %lld (a signed number), %u %lu %llu (an unsigned number),
// %f and %.Nf (a floating-point number), %% for a percent sign, and the positions "%2$@" that let a
// translation reorder the arguments (either every conversion of a text names its position or none
// does; every argument is then used, each position in one kind). A translated text can so never
// read an argument that is not there or of another kind. Numbers are written in the C locale.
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
// The number of arguments the format takes (%% not counted; with positions, the highest
// position); -1 for a conversion that is not supported.
int CountConversions(const std::string& format);
// CheckedFormat that logs a mismatch (naming `what`) to the action log.
std::string FormatOrLog(const std::string& format, const std::vector<FormatArg>& args, const char* what,
                        const std::string& decimalMark = ".");
