/*
 * Looks keys up in the string table and, for the unit variants, puts a unit text from the
 * configuration into the format found. All the unit variants meet in WithUnit.
 */
#include "CMLocalizedString.h"

#include <string>

#include "CheckedFormat.h"
#include "IConfig.h"
#include "MacUtility.h"

namespace {

// The unit is the format's one argument: "Cost (%@)" with "EUR" gives "Cost (EUR)". A mismatch is
// logged under the key.
QString WithUnit(const char* key, const QString& unit) {
  const std::string format = CMLocalizedString(key).toStdString();
  return QString::fromStdString(FormatOrLog(format, {unit.toStdString()}, key));
}

}  // namespace

QString CMLocalizedString(const char* key) {
  if (!key) return {};
  std::string text;
  if (!LoadResourceString(key, &text)) return QString::fromUtf8(key);
  return QString::fromStdString(text);
}

// The temporary UTF-8 bytes live until the call returns.
QString CMLocalizedString(const QString& key) { return CMLocalizedString(key.toUtf8().constData()); }

QString CMLocalizedStringWithCurrencyUnit(const char* key, const IConfig& config) {
  return WithUnit(key, config.getCurrencyString());
}
QString CMLocalizedStringWithWidthUnit(const char* key, int kind, const IConfig& config) {
  // The cast is unchecked, so kind must be a USAGE_CONTEXT value.
  return WithUnit(key, config.getPaperWidthLocalizeString(static_cast<CLengthAreaUnit::USAGE_CONTEXT>(kind)));
}
QString CMLocalizedStringWithLengthUnit(const char* key, int kind, const IConfig& config) {
  return WithUnit(key, config.getPaperLengthLocalizeString(static_cast<CLengthAreaUnit::USAGE_CONTEXT>(kind)));
}
QString CMLocalizedStringWithAreaUnit(const char* key, const IConfig& config) {
  return WithUnit(key, config.getAreaLocalizeString());
}
