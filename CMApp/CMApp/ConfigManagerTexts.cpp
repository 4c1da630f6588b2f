// The display texts of stored settings and column names, units and languages.
#include <algorithm>
#include <cstring>

#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace {

// Tells what text fills the placeholder of a heading's format. kNone formats nothing;
// kCurrencyEvery differs from kCurrency in that the currency is supplied twice when the format
// holds two conversions.
enum class Fill { kNone, kCurrency, kCurrencyEvery, kLanguage, kArea, kWidth, kLength, kInkTotal };

struct Heading {
  int id;
  const char* resource;
  Fill fill;
};

// In the order in which names are compared.
constexpr Heading kHeadings[] = {
    {0, "IDS_CM005", Fill::kCurrency},  {1, "IDS_CM006", Fill::kNone},         {2, "IDS_CM007", Fill::kNone},
    {3, "IDS_CM008", Fill::kNone},      {4, "IDS_CM009", Fill::kNone},         {5, "IDS_CM010", Fill::kNone},
    {6, "IDS_CM011", Fill::kLanguage},  {7, "IDS_CM012", Fill::kArea},         {8, "IDS_CM013", Fill::kWidth},
    {9, "IDS_CM014", Fill::kLength},    {10, "IDS_CM015", Fill::kInkTotal},    {11, "IDS_CM016", Fill::kNone},
    {12, "IDS_CM017", Fill::kNone},     {13, "IDS_CM018", Fill::kNone},        {14, "IDS_CM019", Fill::kNone},
    {19, "IDS_CM020", Fill::kCurrencyEvery}, {20, "IDS_CM021", Fill::kCurrencyEvery},
    {21, "IDS_CM022", Fill::kCurrencyEvery}, {22, "IDS_CM146", Fill::kNone},    {23, "IDS_CM147", Fill::kNone},
    {15, "IDS_CM222", Fill::kNone},     {16, "IDS_CM223", Fill::kNone},        {17, "IDS_CM224", Fill::kNone},
    {18, "IDS_CM225", Fill::kNone},     {24, "IDS_ACCOUNT_ID2", Fill::kNone},
};

struct Shown {
  const char* stored;
  const char* resource;
};
constexpr Shown kDateFormats[] = {{"YYYY/MM/DD", "IDS_CM157"}, {"MM/DD/YYYY", "IDS_CM158"}, {"DD/MM/YYYY", "IDS_CM159"}};
constexpr Shown kSeparators[] = {
    {".", "IDS_CM160"}, {",", "IDS_CM161"}, {"'", "IDS_CM162"}, {"non", "IDS_CM163"}, {"sp", "IDS_CM164"}};

// The search is exact and case-sensitive: "MM/DD/YYYY" gives the text of IDS_CM158, while
// "mm/dd/yyyy" matches no row and comes back as it was. A matched row whose resource cannot be
// loaded gives an empty text, not the stored one.
template <size_t N>
CString ShownForm(const Shown (&table)[N], const CString& stored) {
  for (const Shown& row : table)
    if (std::strcmp(row.stored, stored) == 0) return CConfigManager::GetResourceString(row.resource);
  return stored;
}

}  // namespace

// Gives an empty text when the string cannot be loaded; callers get no other sign of the failure.
CString CConfigManager::GetResourceString(const char* id) {
  CString text;
  if (!text.LoadString(id)) return {};
  return text;
}

CString CConfigManager::GetJobCostHeaderName(int id) const {
  auto it = m_viewStrings.find(id);
  return it == m_viewStrings.end() ? CString() : it->second;
}

bool CConfigManager::FindViewStringSetting(const CString& name) const {
  return std::any_of(m_viewStrings.begin(), m_viewStrings.end(),
                     [&](const auto& entry) { return entry.second.str() == name.str(); });
}

// Works backwards from a stored column name: each row's id is looked up in m_viewStrings, and the
// first whose text equals the name supplies the localized heading. Should two ids hold the same
// text, the earlier row of kHeadings wins, so ids 15 to 18 are tried after 23. A name that no row
// matches is returned unchanged.
CString CConfigManager::GetJobCostHeaderLocalizeString(const CString& name) const {
  for (const Heading& h : kHeadings) {
    auto it = m_viewStrings.find(h.id);
    if (it == m_viewStrings.end() || it->second.str() != name.str()) continue;
    const std::string format = GetResourceString(h.resource).str();
    std::string argument;
    switch (h.fill) {
      case Fill::kNone:
        // Returned without formatting, so a percent sign in such a heading stays as written.
        return format.c_str();
      case Fill::kCurrency:
      case Fill::kCurrencyEvery:
        argument = GetCurrencyWrap().str();
        break;
      case Fill::kLanguage:
        argument = GetLanguageWrap().str();
        break;
      case Fill::kArea:
        argument = CLengthAreaUnit(GetAreaWrap(), CLengthAreaUnit::PHYSICAL_AREA).GetUnitString(CLengthAreaUnit::USAGE_RESULT);
        break;
      case Fill::kWidth:
        argument = CLengthAreaUnit(GetPaperWidthUnit(), CLengthAreaUnit::PHYSICAL_WIDTH)
                       .GetUnitString(CLengthAreaUnit::USAGE_RESULT);
        break;
      case Fill::kLength:
        argument = CLengthAreaUnit(GetPaperLengthUnit(), CLengthAreaUnit::PHYSICAL_LENGTH)
                       .GetUnitString(CLengthAreaUnit::USAGE_RESULT);
        break;
      case Fill::kInkTotal:
        argument = GetResourceString("IDS_CM221").str();
        break;
    }
    std::vector<FormatArg> args{argument};
    // The number of arguments has to follow the loaded format: with one conversion the currency
    // goes in once, with two it goes in twice.
    if (h.fill == Fill::kCurrencyEvery && CountConversions(format) == 2) args.push_back(argument);
    return FormatOrLog(format, args, h.resource).c_str();
  }
  return name;
}

CString CConfigManager::ChgDateFormatSaveStrToViewStr(const CString& stored) const { return ShownForm(kDateFormats, stored); }

CString CConfigManager::ChgSeparatorSymbolSaveStrToViewStr(const CString& stored) const {
  return ShownForm(kSeparators, stored);
}

CLengthAreaUnit CConfigManager::GetCurrentPaperUnit(PAPER_UNIT kind) const {
  if (kind == PAPER_UNIT_LENGTH) return CLengthAreaUnit(GetPaperLengthUnit(), CLengthAreaUnit::PHYSICAL_LENGTH);
  if (kind == PAPER_UNIT_AREA) return CLengthAreaUnit(GetAreaWrap(), CLengthAreaUnit::PHYSICAL_AREA);
  // Any kind other than length and area ends up with the width unit.
  return CLengthAreaUnit(GetPaperWidthUnit(), CLengthAreaUnit::PHYSICAL_WIDTH);
}

void CConfigManager::SetSupportedLanguages(std::map<unsigned short, std::string> codes,
                                           std::map<unsigned short, std::string> names) {
  // Driven by the codes: an id found only in names is ignored, and one without a name gets an
  // empty name. Languages entered by an earlier call stay unless their id comes again.
  for (const auto& [id, code] : codes) {
    CLangResData& entry = m_languages[id];
    entry.code = code.c_str();
    entry.langId = id;
    auto name = names.find(id);
    entry.name = name == names.end() ? "" : name->second.c_str();
  }
}

unsigned short CConfigManager::GetLanguageRegId(const CString& code) const {
  for (const auto& [id, entry] : m_languages)
    if (entry.code.str() == code.str()) return entry.langId;
  // An unknown code falls back to the entry for 1033, or to 0 when that is not registered either.
  auto english = m_languages.find(1033);
  return english == m_languages.end() ? 0 : english->second.langId;
}

CString CConfigManager::GetLanguageCode(unsigned short id) const {
  auto it = m_languages.find(id);
  return it == m_languages.end() ? CString() : it->second.code;
}

// Turns the string table's localization name into a language code in two steps, name to id and id
// to code, using the manager's maps. Without a manager, a matching name or a code for the id, the
// localization name itself is returned.
CString CConfigManager::GetLanguageWrap() const {
  const std::string localization = StringTableLocalization();
  std::map<unsigned short, std::string> codes, localizations;
  // The codes map must be passed: the manager refuses a call that has neither codes nor names.
  if (CCostCalculateManager* manager = CCostCalculateManager::getInstance())
    manager->AdmUtil_GetSupportedLanguages(&codes, nullptr, &localizations);
  for (const auto& [id, name] : localizations) {
    if (name != localization) continue;
    auto code = codes.find(id);
    if (code != codes.end()) return code->second.c_str();
    // The first id with this localization decides; later ids of the same name are not tried.
    break;
  }
  return localization.c_str();
}
