/*
 * Formats numbers by digit counts taken once from the pattern, and parses plain decimals back.
 * Formatting works on the decimal text rather than on the double, so cutting and padding digits
 * adds no binary rounding.
 */
#include "CMDoubleStringTransformer.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

CMDoubleStringTransformer::CMDoubleStringTransformer(const QString& pattern, int64_t divisor)
    : m_divisor(divisor == 0 ? 1 : divisor) {
  // Only '0' and '#' are counted: "##0.000" gives at least 1 integer digit and a minimum and
  // maximum of 3 decimals.
  const qsizetype point = pattern.indexOf('.');
  const QString integer = point < 0 ? pattern : pattern.left(point);
  const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
  m_minimumIntegerDigits = static_cast<int>(integer.count('0'));
  m_minimumFractionDigits = static_cast<int>(fraction.count('0'));
  m_maximumFractionDigits = static_cast<int>(fraction.count('0') + fraction.count('#'));
}

QVariant CMDoubleStringTransformer::transformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::QString) return value;
  bool ok = false;
  const double number = value.toDouble(&ok) / static_cast<double>(m_divisor);
  if (!ok || !std::isfinite(number)) return {};
  // Fixed notation of a double needs at most some 330 characters, even near its largest or
  // smallest values, so 512 is enough.
  char buffer[512];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  if (r.ec != std::errc()) return {};
  std::string text(buffer, r.ptr);
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t point = text.find('.');
  std::string integer = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Digits are dropped, not rounded: 1.9996 with three decimals becomes 1.999.
  if (fraction.size() > static_cast<size_t>(m_maximumFractionDigits)) fraction.resize(m_maximumFractionDigits);
  if (fraction.size() < static_cast<size_t>(m_minimumFractionDigits)) fraction.resize(m_minimumFractionDigits, '0');
  // For "0" nothing but zeros is found, so min() turns npos into the whole length and the text
  // empties; the padding below restores the pattern's minimum.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (integer.size() < static_cast<size_t>(m_minimumIntegerDigits))
    integer.insert(0, m_minimumIntegerDigits - integer.size(), '0');
  // Tested after the cut, so that -0.0004 with three decimals shows as 0.000 and not -0.000.
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string shown = (negative && !zero ? "-" : "") + integer;
  if (!fraction.empty()) shown += "." + fraction;
  return QString::fromStdString(shown);
}

QVariant CMDoubleStringTransformer::reverseTransformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  // from_chars alone would accept "1e5" or "inf" and ignore trailing characters, so the whole text
  // must match first.
  static const QRegularExpression decimal(R"(^\s*-?(\d+(\.\d*)?|\.\d+)\s*$)");
  const QString text = value.toString();
  if (!decimal.match(text).hasMatch()) return 0.0;
  // from_chars does not skip leading blanks, though the pattern allows them.
  const std::string digits = text.trimmed().toStdString();
  double number = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return r.ec == std::errc() ? number : 0.0;
}
