// Paper-size and ink lookups in the constant tables, paper sizes in the user's units, the limits
// of unit-cost inputs, and the names of media types from the printers' capabilities.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "CCapsPaperNameUtility.h"
#include "CDecimalCalculator.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "ManagerSettings.h"
#include "NumberText.h"

namespace {

// Limits and input checks ask for the unit through this helper, so both read the unit-cost usage
// of the configured width or length unit.
CLengthAreaUnit::UNIT_TYPE ConfiguredUnitType(PAPER_UNIT kind) {
  return ConfiguredUnit(kind).GetUnitType(CLengthAreaUnit::USAGE_UNIT_COST);
}

// A size in thousandths of the unit, from the table's micrometres and thousandths of an inch.
double SizeInUnit(CLengthAreaUnit::UNIT_TYPE type, int32_t micrometres, int32_t milInches) {
  // A row of 210000 micrometres gives 21000 for centimetres (21.000) and 210 for metres (0.210).
  // Micrometres already are thousandths of a millimetre, so the default case returns them
  // unchanged. The centimetre and metre cases divide integers and drop the remainder; feet divide
  // by 12.0 and keep it.
  switch (type) {
    case CLengthAreaUnit::UNIT_INCH: return milInches;
    case CLengthAreaUnit::UNIT_CM: return micrometres / 10;
    case CLengthAreaUnit::UNIT_M: return micrometres / 1000;
    case CLengthAreaUnit::UNIT_FT: return milInches / 12.0;
    default: return micrometres;
  }
}

// Bounds in whole units, not in thousandths as SizeInUnit returns them. Width and length share one
// minimum.
struct PaperLimits {
  double maxWidth, minSize, maxLength;
};

// Each row states the same physical range: 1524 mm of width is 60 inches or 5 feet, and 1000000 mm
// of length is 1000 m. A change to one row must be carried to the others. The default row is in
// millimetres.
PaperLimits LimitsIn(CLengthAreaUnit::UNIT_TYPE type) {
  switch (type) {
    case CLengthAreaUnit::UNIT_INCH: return {60, 0.3937007874015748, 39370.078740157485};
    case CLengthAreaUnit::UNIT_CM: return {152.4, 1, 100000};
    case CLengthAreaUnit::UNIT_M: return {1.524, 0.01, 1000};
    case CLengthAreaUnit::UNIT_FT: return {5, 0.03280839895013123, 3280.839895013123};
    default: return {1524, 10, 1000000};
  }
}

// The detour through text leaves a value with at most three decimals, the precision the limits are
// shown with.
double ThreeDecimalsOf(double value) { return ReadDecimal(FixedText(value, 3)); }

// Millimetre thousandths in thousandths of the unit.
double FromMillimetres(CLengthAreaUnit::UNIT_TYPE type, double value) {
  // The factor of a thousand passes through untouched: 1524000 (1524 mm) becomes 60000, which is
  // 60.000 inches. Fractions stay in the result, and CheckInputPaperLimit rounds them.
  switch (type) {
    case CLengthAreaUnit::UNIT_INCH: return value / 25.4;
    case CLengthAreaUnit::UNIT_CM: return value / 10;
    case CLengthAreaUnit::UNIT_M: return value / 1000;
    case CLengthAreaUnit::UNIT_FT: return value / 304.8;
    default: return value;
  }
}

std::string Text(const char* id) { return CConfigManager::GetResourceString(id).str(); }

}  // namespace

// ---- inks ---------------------------------------------------------------------------------------

int CCostCalculateManager::GetIconKindFromInkId(CString inkCode) const {
  // The match is exact, including case. An unknown code gives kInkNameIdCount and not a negative
  // number, so callers must test for that value.
  for (const INK_NAME_ID& row : InkNameIdList)
    if (inkCode.str() == row.inkCode) return row.inkIndex;
  return kInkNameIdCount;
}

const char* CCostCalculateManager::GetInkIconID(unsigned kind) const {
  // Rows are found by their inkIndex, not by their position in the table, so the rows may be
  // reordered. A kind without a row gives a null pointer.
  for (const INK_NAME_ID& row : InkNameIdList)
    if (static_cast<unsigned>(row.inkIndex) == kind) return row.iconName;
  return nullptr;
}

// ---- paper sizes --------------------------------------------------------------------------------

CString CCostCalculateManager::GetPaperSizeIDFromName(const CString& name) {
  // Names are compared with the resource strings, so the result depends on the language those are
  // loaded in. Rows without a resource id can't be matched by name. With no match the returned id
  // is empty, which GetPaperSizeFromID refuses.
  for (const PAPER_NAME_ID& row : PaperNameIdList)
    if (row.resourceId && CConfigManager::GetResourceString(row.resourceId).str() == name.str()) return row.mediaName;
  return {};
}

// The result points into the constant table, so the caller must not free it. The loop has to bind
// rows by reference, since the address of a copy would dangle.
const PAPER_NAME_ID* CCostCalculateManager::GetPaperElementFromID(CString id) const {
  for (const PAPER_NAME_ID& row : PaperNameIdList)
    if (id.str() == row.mediaName) return &row;
  return nullptr;
}

// The first row with this id decides. An unknown id gives false whatever the type.
bool CCostCalculateManager::GetPaperElement(CString id, PAPER_COST_PAPER_TYPE type) {
  for (const PAPER_NAME_ID& row : PaperNameIdList)
    if (id.str() == row.mediaName) return row.paperKind == type;
  return false;
}

// Sizes come out in thousandths of the unit. On failure neither output is written, so callers must
// test the result before using them.
bool CCostCalculateManager::GetPaperSizeFromID(CString id, double* width, double* height,
                                               CLengthAreaUnit::USAGE_CONTEXT usage, const CLengthAreaUnit* unit) const {
  if (!width || !height || id.IsEmpty()) return false;
  const PAPER_NAME_ID* row = GetPaperElementFromID(id);
  if (!row) return false;
  // Width and length have separate configured units, so one paper can be given in two different
  // units.
  CLengthAreaUnit widthUnit = ConfiguredUnit(PAPER_UNIT_WIDTH), lengthUnit = ConfiguredUnit(PAPER_UNIT_LENGTH);
  // A unit passed in replaces both configured ones, and `usage` picks which of its unit types
  // applies.
  if (unit) {
    for (CLengthAreaUnit* u : {&widthUnit, &lengthUnit}) {
      u->SetSystemType(unit->GetSystemType());
      u->SetUnitType(unit->GetUnitType(usage));
    }
  }
  *width = SizeInUnit(widthUnit.GetUnitType(usage), row->widthMetric, row->widthImperial);
  *height = SizeInUnit(lengthUnit.GetUnitType(usage), row->heightMetric, row->heightImperial);
  return true;
}

bool CCostCalculateManager::GetPaperSizeFromName(const CString& name, CString* width, CString* length) const {
  if (!width || !length) return false;
  double w = 0, h = 0;
  // The null unit keeps the configured units. The results are thousandths and are divided by 1000
  // before formatting: 21000 in centimetres becomes 21, written with the decimals of the matching
  // limit row.
  if (!GetPaperSizeFromID(GetPaperSizeIDFromName(name), &w, &h, CLengthAreaUnit::USAGE_UNIT_COST, nullptr)) return false;
  *width = FixedText(w / 1000, CostDataLimitList[LIMIT_PAPER_WIDTH].decimalDigits).c_str();
  *length = FixedText(h / 1000, CostDataLimitList[LIMIT_PAPER_LENGTH].decimalDigits).c_str();
  return true;
}

bool CCostCalculateManager::GetPaperMaxMinSizeFromNowSetting(double* maxWidth, double* minWidth, double* maxLength,
                                                             double* minLength) {
  const PaperLimits width = LimitsIn(ConfiguredUnitType(PAPER_UNIT_WIDTH));
  const PaperLimits length = LimitsIn(ConfiguredUnitType(PAPER_UNIT_LENGTH));
  // Each output may be null when the caller doesn't need it.
  if (maxWidth) *maxWidth = ThreeDecimalsOf(width.maxWidth);
  if (minWidth) *minWidth = ThreeDecimalsOf(width.minSize);
  // The length limits are rounded inwards, so a displayed limit is itself still allowed. In inches
  // the maximum 39370.0787 becomes 39370.078 and the minimum 0.3937 becomes 0.394.
  if (maxLength) *maxLength = CDecimalCalculator::RoundDown(length.maxLength, 3);
  if (minLength) *minLength = CDecimalCalculator::RoundUp(length.minSize, 3);
  return true;
}

// ---- input limits -------------------------------------------------------------------------------

int CCostCalculateManager::GetMagnifyFactor(LIMIT_INDEX index) {
  // Ten to the power of the limit's decimals: three decimals give 1000, none give 1. The index
  // must be a valid row of CostDataLimitList, as it is not checked here.
  int factor = 1;
  for (int i = 0; i < CostDataLimitList[index].decimalDigits; ++i) factor *= 10;
  return factor;
}

CString CCostCalculateManager::GetMagnifyFormat(LIMIT_INDEX index) {
  // Three decimals give the format "%.3f".
  return ("%." + std::to_string(CostDataLimitList[index].decimalDigits) + "f").c_str();
}

CString CCostCalculateManager::GetStringFactoredValue(CString value, LIMIT_INDEX index) {
  const int decimals = CostDataLimitList[index].decimalDigits;
  // Without decimals there is nothing to scale, so the text is returned as it came, even if it
  // contains a point.
  return decimals == 0 ? value : GetStringFactoredValue(value, decimals);
}

CString CCostCalculateManager::GetStringFactoredValue(CString value, int decimals) {
  // The value is scaled as text, which avoids floating-point rounding. "12.5" with three decimals
  // is padded to "12.5000", loses its point to become "125000", and gets it back three places
  // further on: "12500.0". Text without a point only gains zeros, so "12" becomes "12000".
  std::string text = value.str() + std::string(static_cast<size_t>(decimals > 0 ? decimals : 0), '0');
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    std::erase(text, '.');
    text.insert(std::min(text.size(), point + static_cast<size_t>(decimals)), ".");
  }
  return text.c_str();
}

bool CCostCalculateManager::CheckInputPaperLimit(CString value, LIMIT_INDEX index) {
  // Only paper widths and lengths are checked here; other limits pass.
  if (index != LIMIT_PAPER_WIDTH && index != LIMIT_PAPER_LENGTH) return true;
  const size_t point = value.str().find('.');
  // At most nine digits may stand before the point, which bounds the number parsed below.
  if (point == std::string::npos ? value.GetLength() > 9 : point > 9) return false;
  // Parsing stops at the point, so surplus decimals are ignored: "12.3456" with three decimals
  // becomes "12345.6000" and then 12345. A negative number turns into a huge unsigned one and
  // fails the upper bound.
  const uint64_t n = static_cast<uint64_t>(std::atol(GetStringFactoredValue(value, index)));
  const CLengthAreaUnit::UNIT_TYPE type =
      ConfiguredUnitType(index == LIMIT_PAPER_WIDTH ? PAPER_UNIT_WIDTH : PAPER_UNIT_LENGTH);
  // The table's limits are millimetres. Rounding the minimum up and the maximum down admits only
  // whole thousandths inside the range: a limit of 10 mm is 393.7 thousandths of an inch, so 394
  // passes and 393 does not.
  const double minimum = CDecimalCalculator::RoundUp(FromMillimetres(type, CostDataLimitList[index].lowerLimit * 1000), 0);
  const double maximum =
      CDecimalCalculator::RoundDown(FromMillimetres(type, CostDataLimitList[index].upperLimit * 1000), 0);
  return static_cast<double>(n) >= minimum && static_cast<double>(n) <= maximum;
}

void CCostCalculateManager::GetLimitedDatas(int index, CString* item, CString* minimum, CString* maximum) {
  CCostCalculateManager* self = getInstance();
  // GetDelimitCString receives bare digits and the number of decimals separately, so the point is
  // removed first: 9999999.999 is passed on as "9999999999" with 3.
  auto delimited = [self](double value, int decimals) {
    CString digits = FixedText(value, decimals).c_str();
    digits.Replace(".", "");
    return self ? self->GetDelimitCString(digits, decimals > 0, true, decimals) : digits;
  };
  const CConfigManager* config = CConfigManager::getInstance();
  std::string itemText, minText, maxText;
  // An index without a case leaves the three texts empty, and they are still written to the
  // outputs below.
  switch (index) {
    case LIMIT_INK_CAPACITY:
      itemText = FormatOrLog(Text("IDS_CM082"), {Text("IDS_CM221")}, "IDS_CM082");
      minText = FixedText(1, 0);
      maxText = delimited(10000, 0).str();
      break;
    case LIMIT_INK_COST:
    case LIMIT_PAPER_PRICE:
    case LIMIT_OTHER_PRICE:
      itemText = FormatOrLog(Text("IDS_CM042"), {config ? config->GetCurrencyWrap().str() : std::string()}, "IDS_CM042");
      minText = FixedText(0, 0);
      maxText = delimited(9999999.999, 3).str();
      break;
    case LIMIT_PAPER_WIDTH:
    case LIMIT_PAPER_LENGTH: {
      const bool width = index == LIMIT_PAPER_WIDTH;
      double maxWidth = 0, minWidth = 0, maxLength = 0, minLength = 0;
      // These limits are already in the configured units, matching the unit named in the caption.
      GetPaperMaxMinSizeFromNowSetting(&maxWidth, &minWidth, &maxLength, &minLength);
      const CLengthAreaUnit unit = ConfiguredUnit(width ? PAPER_UNIT_WIDTH : PAPER_UNIT_LENGTH);
      const char* id = width ? "IDS_CM086" : "IDS_CM087";
      itemText = FormatOrLog(Text(id), {unit.GetUnitString(CLengthAreaUnit::USAGE_UNIT_COST)}, id);
      minText = delimited(width ? minWidth : minLength, 3).str();
      maxText = delimited(width ? maxWidth : maxLength, 3).str();
      break;
    }
    case LIMIT_PAPER_COUNT:
      itemText = Text("IDS_CM088");
      minText = FixedText(1, 0);
      maxText = delimited(10000, 0).str();
      break;
    case LIMIT_OTHER_NAME:
      itemText = Text("IDS_CM040");
      minText = FixedText(1, 0);
      maxText = FixedText(128, 0);
      break;
    default:
      break;
  }
  if (item) *item = itemText.c_str();
  if (minimum) *minimum = minText.c_str();
  if (maximum) *maximum = maxText.c_str();
}

// ---- media-type names ---------------------------------------------------------------------------

std::string CCostCalculateManager::MakeUnknwonCapsPaperName(std::string mediaType) const {
  // The format is loaded once, on the first call, and reused for the rest of the process.
  static const std::string format = Text("IDS_CM089");
  return FormatOrLog(format, {mediaType}, "IDS_CM089");
}

std::string CCostCalculateManager::GetCapsPaperTypeName(const std::string& printerId, const std::string& mediaType) const {
  std::string name;
  // Names held in m_pageCaps take precedence; the core is asked only when there are none. If
  // neither source knows the type, the name is built from its id.
  if (m_havePageCaps) {
    name = CapsMediaTypeName(m_pageCaps, printerId, mediaType);
  } else if (m_costCalcLibWrapper.IsInitialized()) {
    // The list starts zeroed, so if the call leaves it untouched the copy is simply empty.
    CAPS_MEDIATYPE_PAPER_NAME_LIST list{};
    CORE_FN(m_costCalcLibWrapper, GetCapsMediaTypePaperNameListIF)(&list);
    name = CapsMediaTypeName(CopyCapsNames(list), printerId, mediaType);
    // Releasing is possible here because CopyCapsNames has copied the texts into strings.
    CORE_FN(m_costCalcLibWrapper, ReleaseCapsMediaTypePaperNameListIF)(&list);
  }
  return name.empty() ? MakeUnknwonCapsPaperName(mediaType) : name;
}

CCostCalculateManager::CapsNames CCostCalculateManager::CopyCapsNames(const CAPS_MEDIATYPE_PAPER_NAME_LIST& list) {
  CapsNames names;
  // A null entries pointer ends the loop at once, whatever the count says.
  for (int i = 0; list.entries && i < list.count; ++i) {
    const CAPS_MEDIATYPE_PAPER_NAME_ENTRY& entry = list.entries[i];
    if (!entry.mediaTypeName) continue;  // the entry's printer id
    std::vector<std::pair<std::string, std::string>> pairs;
    // The array is flat and pairCount counts pairs: pair 1 has its type at index 2 and its name at
    // index 3. A pair without a type is dropped. A missing name is kept as empty text, which
    // GetCapsPaperTypeName then replaces.
    for (int p = 0; entry.pairs && p < entry.pairCount; ++p)
      if (const char* type = entry.pairs[2 * p])
        pairs.emplace_back(type, entry.pairs[2 * p + 1] ? entry.pairs[2 * p + 1] : "");
    names.emplace_back(entry.mediaTypeName, std::move(pairs));
  }
  return names;
}

std::string CCostCalculateManager::CapsMediaTypeName(const CapsNames& names, const std::string& printerId,
                                                     const std::string& mediaType) {
  if (printerId.empty() || mediaType.empty()) return {};
  for (const auto& [id, pairs] : names) {
    // Printer ids are compared without regard to case, whereas media types must match exactly.
    if (strcasecmp(id.c_str(), printerId.c_str()) != 0) continue;
    for (const auto& [type, name] : pairs)  // only the printer's first entry counts
      if (mediaType == type) return name;
    break;
  }
  return {};
}
