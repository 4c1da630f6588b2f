// Display forms of the core's amounts, and the names of paper sizes and inks.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "NumberText.h"

namespace {

// True for a non-empty run of ASCII digits alone. A sign, a decimal point or a blank makes the
// CalcView functions hand their text back unchanged.
bool IsDigits(const CString& text) {
  if (text.IsEmpty()) return false;
  for (char c : text.str())
    if (c < '0' || c > '9') return false;
  return true;
}

// Removing the dot keeps the three places, so 1.25 gives "1.250" or "1250". The second form is
// what Delimit can split again with decimals set to 3.
CString ThreeDecimals(double value, bool removeDot) {
  CString text = FixedText(value, 3).c_str();
  if (removeDot) text.Replace(".", "");
  return text;
}

// Every occurrence of `what` in `text` replaced by `with`; an empty `what` changes nothing.
void ReplaceAll(std::string* text, const std::string& what, const std::string& with) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (what.empty()) return;
  // The search resumes behind the inserted text, so a `with` that contains `what` is not replaced
  // again.
  for (size_t at = text->find(what); at != std::string::npos; at = text->find(what, at + with.size()))
    text->replace(at, what.size(), with);
}

}  // namespace

// Works on the characters instead of a double, so long amounts keep every digit. The last three
// digits are the fraction: "12345" gives "12.345" and "7" gives "0.007", or "12345" and "0007"
// without the dot.
CString CCostCalculateManager::CalcViewCost(const CString& text, bool removeDot) const {
  if (!IsDigits(text)) return text;
  const std::string& digits = text.str();
  std::string integer = digits.size() > 3 ? digits.substr(0, digits.size() - 3) : std::string();
  std::string fraction = digits.size() > 3 ? digits.substr(digits.size() - 3) : digits;
  if (integer.empty()) integer = "0";
  // The fraction holds at most three digits here, so the count cannot wrap below zero; "45"
  // becomes "045".
  fraction.insert(0, 3 - fraction.size(), '0');
  return (integer + (removeDot ? "" : ".") + fraction).c_str();
}

// The text counts thousandths of a millimetre: "25400" is 25.4 mm and shows as "2.540" in
// centimetres or "1.000" in inches. A unit outside the five cases leaves the text as it came.
CString CCostCalculateManager::CalcViewUnitLength(const CString& text, const CLengthAreaUnit& unit,
                                                  CLengthAreaUnit::USAGE_CONTEXT usage, bool removeDot) const {
  if (!IsDigits(text)) return text;
  double millimetres = ReadDecimal(text.str()) / 1000;
  switch (unit.GetUnitType(usage)) {
    case CLengthAreaUnit::UNIT_M: return ThreeDecimals(millimetres / 1000, removeDot);
    case CLengthAreaUnit::UNIT_CM: return ThreeDecimals(millimetres / 10, removeDot);
    case CLengthAreaUnit::UNIT_MM: return ThreeDecimals(millimetres, removeDot);
    case CLengthAreaUnit::UNIT_FT: return ThreeDecimals(millimetres / 304.8, removeDot);
    case CLengthAreaUnit::UNIT_INCH: return ThreeDecimals(millimetres / 25.4, removeDot);
    default: return text;
  }
}

// The text counts whole square centimetres: "10000" shows as "1.000" in square metres and "10.764"
// in square feet.
CString CCostCalculateManager::CalcViewUnitArea(const CString& text, const CLengthAreaUnit& unit, bool removeDot) const {
  if (!IsDigits(text)) return text;
  uint64_t squareCentimetres = 0;
  const std::string& digits = text.str();
  // from_chars leaves its target untouched on overflow, so without this an overlong number would
  // show as 0. IsDigits has already ruled out text that is not a number.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), squareCentimetres).ec != std::errc())
    squareCentimetres = std::numeric_limits<uint64_t>::max();  // as strtoull saturates
  const double value = static_cast<double>(squareCentimetres);
  switch (unit.GetUnitType(CLengthAreaUnit::USAGE_RESULT)) {
    case CLengthAreaUnit::UNIT_M2: return ThreeDecimals(value / 10000, removeDot);
    case CLengthAreaUnit::UNIT_FT2: return ThreeDecimals(value / 0.09290304 / 10000, removeDot);
    default: return text;
  }
}

// The text counts thousandths, so "1500" shows as "1.500", and "500" without the dot as "0500".
CString CCostCalculateManager::CalcViewInk(const CString& text, bool removeDot) const {
  if (!IsDigits(text)) return text;
  return ThreeDecimals(ReadDecimal(text.str()) / 1000, removeDot);
}

// Falls back to "." when there is no configuration or it holds no mark, so callers never search
// for an empty mark.
CString CCostCalculateManager::DecimalMark() {
  const CConfigManager* config = CConfigManager::getInstance();
  const CString mark = config ? config->GetDecimalpointMarkWrap() : CString();
  return mark.IsEmpty() ? CString(".") : mark;
}

// Expects text without thousands separators. With "," as the mark, "1.234,5" would become
// "1.234.5", which has two points.
CString CCostCalculateManager::WithPoint(CString text) {
  const CString mark = DecimalMark();
  if (mark.str() != ".") text.Replace(mark, ".");
  return text;
}

// The reverse of WithPoint. Every point is replaced, so the text must not be grouped with points
// either.
CString CCostCalculateManager::WithMark(CString text) {
  const CString mark = DecimalMark();
  if (mark.str() != ".") text.Replace(".", mark);
  return text;
}

CCostCalculateManager::NumberMarks CCostCalculateManager::CurrentNumberMarks() {
  const CConfigManager* config = CConfigManager::getInstance();
  NumberMarks marks{DecimalMark().str(), config ? config->GetSeparatorWrap().str() : std::string()};
  // The setting stores words for two choices: "non" becomes an empty separator, which turns
  // grouping off in Delimit, and "sp" becomes one space. Other values are used as they are.
  if (marks.separator == "non") marks.separator.clear();
  else if (marks.separator == "sp") marks.separator = " ";
  return marks;
}

CString CCostCalculateManager::GetDelimitCString(CString text, bool hasDecimals, bool useThousands, int decimals) const {
  if (text.IsEmpty()) return text;
  return Delimit(text, hasDecimals, useThousands, decimals, CurrentNumberMarks());
}

// Expects bare digits, since any sign or point would be counted as a digit. With three decimals,
// "," as separator and "." as mark, "1234567" becomes "1,234.567".
CString CCostCalculateManager::Delimit(const CString& text, bool hasDecimals, bool useThousands, int decimals,
                                       const NumberMarks& marks) {
  if (text.IsEmpty()) return text;
  // A negative count would turn into a huge size_t below.
  if (decimals < 0) decimals = 0;

  std::string integer = text.str(), fraction;
  if (hasDecimals) {
    const size_t places = static_cast<size_t>(decimals);
    // Pads to one digit more than the places, so the integer part is never empty: "5" with three
    // places becomes "0005" and then "0.005".
    if (integer.size() <= places) integer.insert(0, places + 1 - integer.size(), '0');
    fraction = integer.substr(integer.size() - places);
    integer.resize(integer.size() - places);
  }
  if (useThousands && !marks.separator.empty()) {
    // Goes from right to left, so an insertion does not shift the places still to come. Stopping
    // at 3 keeps a separator from landing in front of the number: "123456" gives "123,456".
    for (size_t at = integer.size(); at > 3;) {
      at -= 3;
      integer.insert(at, marks.separator);
    }
  }
  return (hasDecimals ? integer + marks.mark + fraction : integer).c_str();
}

// What the display writes, and so what must be read back, are the separator symbols themselves,
// whatever a string table labels them.
bool CCostCalculateManager::CheckZero(CString text) const {
  // Blank input counts as zero.
  if (text.IsEmpty()) return true;
  std::string plain = text.str();
  // With commas turned into points, one test covers "0.00" and "0,00". No number is parsed, so a
  // tiny amount such as "0.0000001" is not rounded to zero.
  ReplaceAll(&plain, ",", ".");
  return plain.find_first_not_of(".0") == std::string::npos;
}

int CCostCalculateManager::GetAppearNum(CString text, CString pattern) const {
  // An empty pattern would match forever without moving on.
  if (pattern.IsEmpty()) return 0;
  int count = 0;
  // Steps over the whole match, so overlapping ones count once: "aa" occurs once in "aaa".
  for (size_t at = text.str().find(pattern.str()); at != std::string::npos;
       at = text.str().find(pattern.str(), at + pattern.GetLength()))
    ++count;
  return count;
}

// Compares the digits left after marks and separators are removed, so both texts need the same
// number of decimals: "1,234.500" reads as 1234500. The answer is 1, 0 or -1 for a above, equal to
// or below b.
int CCostCalculateManager::CompareFloatValue(CString a, CString b) const {
  auto read = [](const CString& shown) {
    std::string plain = shown.str();
    for (const char* symbol : {".", ",", "'", " "}) ReplaceAll(&plain, symbol, "");
    return ReadDecimal(plain);
  };
  const double x = read(a), y = read(b);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;
}

// The first row with exactly this name decides. An unknown id and a row without a resource both
// give an empty text.
CString CCostCalculateManager::GetPaperSizeNameFromID(CString id) {
  for (const PAPER_NAME_ID& row : PaperNameIdList) {
    if (id.str() != row.mediaName) continue;
    return row.resourceId ? CConfigManager::GetResourceString(row.resourceId) : CString();
  }
  return {};
}

// Falls back to the id, so a size without a name can still be told apart.
CString CCostCalculateManager::GetPaperSizeShownName(const CString& id) {
  const CString name = GetPaperSizeNameFromID(id);
  return name.IsEmpty() ? id : name;
}

CString CCostCalculateManager::GetInkName(CString inkId, bool* notFound) {
  for (const INK_NAME_ID& row : InkNameIdList) {
    // A row without a resource is passed over, so a later row with the same code can still supply
    // the name.
    if (inkId.str() != row.inkCode || !row.resourceId) continue;
    const CString name = CConfigManager::GetResourceString(row.resourceId);
    // The code counts as found even when its resource text is empty and the code itself is
    // returned.
    if (notFound) *notFound = false;
    return name.IsEmpty() ? inkId : name;
  }
  if (notFound) *notFound = true;
  return inkId;
}
