/*
 * Turns numbers into text by their stored type, and reads the leading integer of a text back,
 * clamping it to the 64-bit range.
 */
#include "CMIntegerStringTransformer.h"

#include <QLocale>

#include <charconv>
#include <limits>
#include <string>

QVariant CMIntegerStringTransformer::transformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  // Floating-point and unsigned types have their own cases because toLongLong would round a
  // fraction away and cannot hold the upper unsigned range.
  switch (value.typeId()) {
    case QMetaType::QString: return value;
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong: return QString::number(value.toULongLong());
    default: {
      bool ok = false;
      const qlonglong n = value.toLongLong(&ok);
      return ok ? QVariant(QString::number(n)) : QVariant();
    }
  }
}

QVariant CMIntegerStringTransformer::reverseTransformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  const std::string text = value.toString().toStdString();
  size_t at = text.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return qlonglong{0};
  const bool negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == at) return qlonglong{0};
  // from_chars rejects a leading '+', so only a minus is put back. "  -42x" gives at 3 and end 5,
  // hence "-42".
  const std::string digits = (negative ? "-" : "") + text.substr(at, end - at);
  long long number = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // On overflow from_chars leaves number at 0, so the limit is chosen here by sign.
  if (r.ec == std::errc::result_out_of_range)
    number = negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  return qlonglong{number};
}
