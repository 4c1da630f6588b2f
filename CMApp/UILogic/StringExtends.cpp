/*
 * Builds QStrings from pointers and bytes that may be null or broken, and swaps decimal marks
 * through CCostCalculateManager. Broken bytes are walked sequence by sequence, and the result is
 * validated once more before it is used.
 */
#include "StringExtends.h"

#include "CostCalculateManager.h"
#include "MacUtility.h"
#include "QtText.h"

namespace StringExtends {
namespace {

// The length a lead byte announces, as the lead byte's high bits read.
size_t SequenceLength(unsigned char lead) {
  // The longest mask is tested first because 0xFC would also pass the shorter ones. 0xE3 gives 3;
  // a continuation byte such as 0x80 gives 1.
  if ((lead & 0xFC) == 0xFC) return 6;
  if ((lead & 0xF8) == 0xF8) return 5;
  if ((lead & 0xF0) == 0xF0) return 4;
  if ((lead & 0xE0) == 0xE0) return 3;
  if ((lead & 0xC0) == 0xC0) return 2;
  return 1;
}

}  // namespace

QString stringWithStringIfNilThenBlank(const QString* text) { return text ? *text : QString(""); }

QString stringWithUTF8StringIfNilThenBlank(const char* bytes) {
  if (!bytes) return QString("");
  const std::string text(bytes);
  if (IsValidUtf8(text)) return QString::fromStdString(text);
  if (const auto repaired = stringByRepairingUTF8String(text)) return *repaired;
  return QString(QChar(0xFFFD));
}

std::optional<QString> stringByRepairingUTF8String(const std::string& bytes) {
  if (bytes.empty()) return QString("");
  std::string repaired;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = SequenceLength(static_cast<unsigned char>(bytes[at]));
    // For "ab" followed by E3 81, at is 2 and length 3 exceeds the 2 bytes left, so one U+FFFD
    // replaces both.
    if (length > bytes.size() - at) {
      repaired += "\xEF\xBF\xBD";
      break;
    }
    repaired.append(bytes, at, length);
    at += length;
  }
  // The walk trusts lead bytes and never looks at continuation bytes, so damage inside the text
  // shows up only here.
  if (!IsValidUtf8(repaired)) return std::nullopt;
  return QString::fromStdString(repaired);
}

QString convertDecimalSeparator(const QString& text) {
  return ToQString(CCostCalculateManager::WithMark(ToCString(text)));
}
QString revertDecimalSeparator(const QString& text) {
  return ToQString(CCostCalculateManager::WithPoint(ToCString(text)));
}

}  // namespace StringExtends
