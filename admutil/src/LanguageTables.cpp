// Windows locale ids of localization ids, and the manual language codes and short symbols of them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "AdmUtilInternal.h"
#include "MacUtility.h"
#include "molvinadmutil.h"

namespace {

// Row shape shared by the two id tables, so that Find can search either one.
struct IdCode {
  uint16_t id;
  const char* code;
};

// Searched in this order: the first row wins.
constexpr IdCode LANGID_TO_MANLANGSTRING[] = {
    {30724, "EN"}, {2052, "SC"}, {1028, "TC"}, {3076, "TC"}, {5124, "TC"}, {4100, "SC"}, {1033, "EN"},
    {1036, "FR"},  {1031, "DE"}, {1040, "IT"}, {3082, "ES"}, {1046, "PT"}, {1043, "NL"}, {1045, "PL"},
    {1049, "RU"},  {1038, "HU"}, {1029, "CS"}, {1042, "KO"}, {1030, "DA"}, {1044, "NO"}, {1053, "SV"},
    {1035, "FI"},  {1032, "EL"}, {1055, "TR"}, {1025, "AR"}, {1054, "TH"}, {1057, "ID"}, {1041, "JP"},
    {1051, "SK"},  {1061, "ET"}, {1062, "LV"}, {1063, "LT"}, {1060, "SL"}, {1058, "UK"}, {1048, "RO"},
    {1026, "BG"},  {1050, "HR"}, {1066, "VI"}};
// Pins the row count, so a row dropped or added by accident stops the build.
static_assert(std::size(LANGID_TO_MANLANGSTRING) == 38);

// Covers fewer languages than the manual table: 1028, for example, has the manual code "TC" but no
// short symbol.
constexpr IdCode LANGID_TO_SHORTSYMBOLSTRING[] = {{1041, "JP"}, {1033, "EN"}, {1036, "FR"}, {1040, "IT"},
                                                  {1031, "DE"}, {3082, "ES"}, {2052, "SC"}, {1042, "KO"},
                                                  {1049, "RU"}, {1046, "PT"}};

// Identifiers are compared byte for byte, so they must be spelled exactly as
// StandardLocaleIdentifier builds them: underscores, lower-case language, capitalised script,
// upper-case region.
struct LocaleId {
  const char* identifier;  // standard form
  uint16_t id;
};

// The Windows locale ids of locale identifiers, as the system would answer. Plain "zh" has none:
// which script it means is open, so the script-tagged forms decide.
constexpr LocaleId kWindowsLocaleCodes[] = {
    {"ja", 1041},         {"ja_JP", 1041},      {"en", 1033},         {"en_US", 1033},     {"en_GB", 2057},
    {"en_AU", 3081},      {"en_CA", 4105},      {"fr", 1036},         {"fr_FR", 1036},     {"fr_BE", 2060},
    {"fr_CA", 3084},      {"fr_CH", 4108},      {"de", 1031},         {"de_DE", 1031},     {"de_AT", 3079},
    {"de_CH", 2055},      {"it", 1040},         {"it_IT", 1040},      {"it_CH", 2064},     {"es", 3082},
    {"es_ES", 3082},      {"es_MX", 2058},      {"es_419", 22538},    {"pt", 1046},        {"pt_BR", 1046},
    {"pt_PT", 2070},      {"nl", 1043},         {"nl_NL", 1043},      {"nl_BE", 2067},     {"pl", 1045},
    {"ru", 1049},         {"hu", 1038},         {"cs", 1029},         {"ko", 1042},        {"ko_KR", 1042},
    {"da", 1030},         {"nb", 1044},         {"no", 1044},         {"nb_NO", 1044},     {"nn", 2068},
    {"sv", 1053},         {"sv_SE", 1053},      {"fi", 1035},         {"el", 1032},        {"tr", 1055},
    {"ar", 1025},         {"ar_SA", 1025},      {"th", 1054},         {"id", 1057},        {"sk", 1051},
    {"et", 1061},         {"lv", 1062},         {"lt", 1063},         {"sl", 1060},        {"uk", 1058},
    {"ro", 1048},         {"bg", 1026},         {"hr", 1050},         {"vi", 1066},        {"he", 1037},
    {"ca", 1027},         {"zh_Hans", 2052},    {"zh_Hans_CN", 2052}, {"zh_CN", 2052},     {"zh_Hans_SG", 4100},
    {"zh_SG", 4100},      {"zh_Hant", 1028},    {"zh_Hant_TW", 1028}, {"zh_TW", 1028},     {"zh_Hant_HK", 3076},
    {"zh_HK", 3076},      {"zh_Hant_MO", 5124}, {"zh_MO", 5124}};

// Linear search that stops at the first match; null tells the caller to use its own default.
const char* Find(const IdCode* table, size_t count, uint16_t id) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].code;
  return nullptr;
}

// Returns 0 for an unknown identifier, which cannot be mistaken for a result because no row has id
// 0.
uint16_t WindowsLocaleCode(const std::string& identifier) {
  for (const auto& entry : kWindowsLocaleCodes)
    if (identifier == entry.identifier) return entry.id;
  return 0;
}

// Without an underscore, find gives npos and substr keeps the whole text: "zh_Hant_TW" gives "zh"
// and "ja" stays "ja".
std::string LanguageOf(const std::string& identifier) { return identifier.substr(0, identifier.find('_')); }

// The language of a Windows locale id; empty when unknown.
std::string LanguageOfId(uint16_t id) {
  // Several identifiers share an id and the first row decides, so 1044 gives "nb" and not "no".
  for (const auto& entry : kWindowsLocaleCodes)
    if (entry.id == id) return LanguageOf(entry.identifier);
  return {};
}

// With a start position of 0, rfind can only match at the beginning, so the rest of the text is
// not searched.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

namespace admutil {

// Rebuilds the identifier part by part, splitting at "-" or "_" and joining with "_": "zh-hant-tw"
// becomes "zh_Hant_TW". The part's position and length decide its case. Longer later parts, and
// four-character ones with a digit, keep their spelling.
std::string StandardLocaleIdentifier(const std::string& localization) {
  std::string out;
  size_t start = 0;
  // The <= lets a last empty part through, so a trailing separator is kept as "_"; after the last
  // part, start is size + 1 and the loop ends.
  for (int index = 0; start <= localization.size(); ++index) {
    size_t end = localization.find_first_of("-_", start);
    if (end == std::string::npos) end = localization.size();
    std::string part = localization.substr(start, end - start);
    const bool alphabetic = !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) {
      return std::isalpha(c);
    });
    for (size_t k = 0; k < part.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(part[k]);
      if (index == 0)
        part[k] = static_cast<char>(std::tolower(c));
      else if (alphabetic && part.size() == 4)
        part[k] = static_cast<char>(k == 0 ? std::toupper(c) : std::tolower(c));
      else if (part.size() <= 3)
        part[k] = static_cast<char>(std::toupper(c));
    }
    out += (index ? "_" : "") + part;
    start = end + 1;
  }
  return out;
}

}  // namespace admutil

// Tries the full identifier, then its language, then the Chinese script prefixes, and finally maps
// the result to an id that has a manual language where one exists. Null, empty or non-UTF-8 input
// gives 1033.
ZARVET_EXPORT uint16_t convertLocalizationIdToWindowsLocaleCode(const char* localization) {
  if (!localization || !*localization || !IsValidUtf8(localization)) return 1033;
  const std::string original = localization;
  const std::string identifier = admutil::StandardLocaleIdentifier(original);
  uint16_t code = WindowsLocaleCode(identifier);
  // A region without a row falls back to its language: "fr_LU" is not listed, so "fr" gives 1036.
  if (code == 0) code = WindowsLocaleCode(LanguageOf(identifier));
  // "zh" alone has no row, so a form such as "zh-Hant-MY" is still 0 here, and its script prefix
  // gives 1028. The test is case-sensitive and reads the caller's spelling, not the standard one.
  if (code == 0) {
    if (StartsWith(original, "zh-Hans") || StartsWith(original, "zh_Hans")) code = 2052;
    if (StartsWith(original, "zh-Hant") || StartsWith(original, "zh_Hant")) code = 1028;
  }
  // An id in the manual table is final. Others, such as 2057 for "en_GB", go on to the language
  // search below.
  if (Find(LANGID_TO_MANLANGSTRING, std::size(LANGID_TO_MANLANGSTRING), code)) return code;
  const std::string language = LanguageOf(identifier);
  // Takes the first manual row of the same language, so "en_GB" ends as 1033. Row order matters
  // here: plain "zh" arrives with 0 and gets 2052, because that row precedes the other Chinese
  // ones.
  for (const auto& row : LANGID_TO_MANLANGSTRING)
    if (LanguageOfId(row.id) == language) return row.id;
  // No manual row shares the language: "he" keeps 1037, and a wholly unknown language returns 0.
  return code;
}

// Returns a string literal, which the caller must not free; ids without a row give "EN".
ZARVET_EXPORT const char* convertLanguageIdToKwsManualLanguageString(uint16_t langId) {
  const char* code = Find(LANGID_TO_MANLANGSTRING, std::size(LANGID_TO_MANLANGSTRING), langId);
  return code ? code : "EN";
}

// Unlike the manual code, an id without a row gives an empty string and not English.
ZARVET_EXPORT const char* convertLanguageIdToShortSymbolString(uint16_t langId) {
  const char* code = Find(LANGID_TO_SHORTSYMBOLSTRING, std::size(LANGID_TO_SHORTSYMBOLSTRING), langId);
  return code ? code : "";
}

ZARVET_EXPORT const char* convertLocalizationIdToKwsManualLanguageString(const char* localization) {
  return convertLanguageIdToKwsManualLanguageString(convertLocalizationIdToWindowsLocaleCode(localization));
}

// These checks tie each export to the function pointer type declared for it, so changing a
// signature on one side only fails to compile.
static_assert(std::is_same_v<decltype(&convertLocalizationIdToWindowsLocaleCode),
                             CONVERTLOCALIZATIONIDTOWINDOWSLOCALECODE_FN>);
static_assert(std::is_same_v<decltype(&convertLanguageIdToKwsManualLanguageString),
                             CONVERTLANGUAGEIDTOKWSMANUALLANGUAGESTRING_FN>);
static_assert(std::is_same_v<decltype(&convertLanguageIdToShortSymbolString),
                             CONVERTLANGUAGEIDTOSHORTSYMBOLSTRING_FN>);
static_assert(std::is_same_v<decltype(&convertLocalizationIdToKwsManualLanguageString),
                             CONVERTLOCALIZATIONIDTOKWSMANUALLANGUAGESTRING_FN>);
