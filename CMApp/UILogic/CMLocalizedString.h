// The windows' texts from the application's string table, and texts completed with the
// configured units (the key's text is a format with one "%@").
#pragma once

#include <QString>

class IConfig;

// The key's text; the key itself when the table has no text for it.
QString CMLocalizedString(const char* key);
QString CMLocalizedString(const QString& key);

// The unit texts of the configuration (through `config`); `kind` is passed through to the wrapper.
QString CMLocalizedStringWithCurrencyUnit(const char* key, const IConfig& config);
QString CMLocalizedStringWithWidthUnit(const char* key, int kind, const IConfig& config);
QString CMLocalizedStringWithLengthUnit(const char* key, int kind, const IConfig& config);
QString CMLocalizedStringWithAreaUnit(const char* key, const IConfig& config);
