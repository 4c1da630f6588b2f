// Text helpers of the windows: null-safe construction, repair of cut UTF-8 and the configured
// decimal mark.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace StringExtends {

// A copy of *text, or "" for null.
QString stringWithStringIfNilThenBlank(const QString* text);
// "" for null; the bytes as UTF-8; else repaired (stringByRepairingUTF8String); else U+FFFD alone.
QString stringWithUTF8StringIfNilThenBlank(const char* bytes);
// The bytes with a sequence cut off at their end replaced by U+FFFD; nothing when the text is
// still not UTF-8 (a stray byte inside it). "" for no bytes.
std::optional<QString> stringByRepairingUTF8String(const std::string& bytes);
// Every "." as the configured decimal mark, and back.
QString convertDecimalSeparator(const QString& text);
QString revertDecimalSeparator(const QString& text);

}  // namespace StringExtends
