// The facade's checks of typed unit-cost values, their warning and error texts, and the
// conversions between typed, stored and shown forms.
#include <algorithm>
#include <cmath>
#include <string>

#include "CMCostCalculateManager.h"
#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "ManagerSettings.h"
#include "NumberText.h"
#include "QtText.h"

namespace {


// An empty text does not count as digits, nor does one with a sign, point or space: "125" passes,
// "12.5" does not.
bool IsDigitText(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A stored digit text as a number; anything else (the unset text, a malformed decimal) is 0.
double StoredNumber(const CString& stored) { return IsDigitText(stored.str()) ? ReadDecimal(stored.str()) : 0; }

// The number's plain decimal text: digits for a whole number, else its own text (which the
// view conversions hand back unchanged).
CString NumberText(double value) {
  // Below 9.0e15 a double holds whole numbers exactly and the cast to int64_t cannot overflow, so
  // 1250.0 becomes "1250" with no exponent or point.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
    return std::to_string(static_cast<int64_t>(value)).c_str();
  // Fractions, very large values, infinities and NaN come here. Seventeen significant digits are
  // enough to read the same double back, so 0.1 is written as 0.10000000000000001.
  return QString::number(value, 'g', 17).toUtf8().constData();
}

std::string Localized(const char* id) { return CConfigManager::GetResourceString(id).str(); }

// The three-level checks: refused (2, error text), too many fraction digits (1, warning), or 0.
int CheckWithWarning(const CMCostCalculateManager& facade, LIMIT_INDEX row, const QString& value,
                     QString* errorString) {
  // The limit check runs first, so a value that breaks both rules is reported as an error, with
  // the text already set by checkUnitCostSetting. When the result is 0, errorString is left
  // untouched.
  if (!facade.checkUnitCostSetting(row, value, errorString)) return 2;
  int allowed = 0;
  if (facade.CheckDecimalLimit(value, row, &allowed)) return 0;
  if (errorString)
    *errorString = QString::fromStdString(
        FormatOrLog(Localized("IDS_MSG_CM050"), {static_cast<int64_t>(allowed) + 1}, "IDS_MSG_CM050"));
  return 1;
}

// Has no fraction-digit step, so the result is either 0 or 2. Callers can treat it like
// CheckWithWarning, whose codes mean the same.
int CheckPlain(const CMCostCalculateManager& facade, LIMIT_INDEX row, const QString& value, QString* errorString) {
  return facade.checkUnitCostSetting(row, value, errorString) ? 0 : 2;
}

}  // namespace

// The typed text is first turned into its stored form and that into a number. Since StoredNumber
// maps everything but plain digits to 0, a result of 0 can mean a real zero or a text with no
// numeric stored form.
double CMCostCalculateManager::calcInternalCost(const QString& price) const {
  return StoredNumber(CCostCalculateManager::CalcSaveCost(ToCString(price)));
}

// The unit is read from the configuration on each call, so the same typed width can give another
// stored number after the unit setting changes.
double CMCostCalculateManager::calcInternalPaperWidth(const QString& width) const {
  return StoredNumber(CCostCalculateManager::CalcSaveLength(ToCString(width), ConfiguredUnit(PAPER_UNIT_WIDTH)));
}

double CMCostCalculateManager::calcInternalPaperHeight(const QString& length) const {
  return StoredNumber(CCostCalculateManager::CalcSaveLength(ToCString(length), ConfiguredUnit(PAPER_UNIT_LENGTH)));
}

// The way back from calcInternalCost: the number becomes text first, because the view conversion
// works on stored text. Without a core manager that plain text is returned unconverted.
QString CMCostCalculateManager::createCostFromInternalCost(double cost) const {
  const CString text = NumberText(cost);
  return ToQString(m_manager ? m_manager->CalcViewCost(text, false) : text);
}

QString CMCostCalculateManager::createPaperWidthFromInternalPaperWidth(double width) const {
  const CString text = NumberText(width);
  return ToQString(m_manager ? m_manager->CalcViewUnitLength(text, ConfiguredUnit(PAPER_UNIT_WIDTH),
                                                        CLengthAreaUnit::USAGE_UNIT_COST, false)
                        : text);
}

QString CMCostCalculateManager::createPaperHeightFromInternalPaperHeight(double length) const {
  const CString text = NumberText(length);
  return ToQString(m_manager ? m_manager->CalcViewUnitLength(text, ConfiguredUnit(PAPER_UNIT_LENGTH),
                                                        CLengthAreaUnit::USAGE_UNIT_COST, false)
                        : text);
}

// Only paper width and length are handled; for other types the text comes back as given. The
// decimal check and the cut both work on the WithPoint form, and WithMark is applied last, to the
// finished text.
CString CMCostCalculateManager::normalizeDecimalString(const CString& text, int type) const {
  if (type != LIMIT_PAPER_WIDTH && type != LIMIT_PAPER_LENGTH) return text;
  const auto row = static_cast<LIMIT_INDEX>(type);
  CString t = CCostCalculateManager::WithPoint(text);
  // The cut is made only when the check fails, so a text within its row's digit limit is not
  // changed by it.
  if (!CCostCalculateManager::CheckDecimalLimit(t, row, nullptr))
    t = CCostCalculateManager::GetDecimalLimitedValue(t, CostDataLimitList[row].decimalDigits);
  return CCostCalculateManager::WithMark(t);
}

// Collects the digits of a formatted number and treats the last n of them as decimals: "$1,234.56"
// with n = 2 gives "123456" and then "1234.56". An empty text, or one holding nothing but digits
// and spaces, is returned just as it came.
QString CMCostCalculateManager::extractNumString(const QString& text, unsigned n) const {
  if (text.isEmpty()) return text;
  QString t = text;
  t.remove(QChar(' '));
  QString digits;
  for (QChar c : t)
    if (c >= QChar('0') && c <= QChar('9')) digits += c;
  if (digits.size() == t.size()) return text;
  // With no decimals the digits are the whole answer, and returning here avoids a trailing point.
  // A text without digits gives an empty result here, but "0.00" for n = 2, through the zero
  // padding below.
  if (n == 0) return digits;
  // Fewer digits than decimals: zeros in front, so the result still reads as that number.
  if (digits.size() <= static_cast<qsizetype>(n))
    digits = QString(static_cast<qsizetype>(n) + 1 - digits.size(), '0') + digits;
  // After the padding there is at least one digit before the point: ".05" with n = 2 gives "05",
  // is padded to "005" and becomes "0.05".
  return digits.left(digits.size() - static_cast<qsizetype>(n)) + '.' + digits.right(static_cast<qsizetype>(n));
}

// True means accepted. errorString may be null and is written only on refusal.
bool CMCostCalculateManager::checkUnitCostSetting(int row, const QString& value, QString* errorString) const {
  // Rows outside the table are accepted without reading it.
  if (row < 0 || row >= kCostDataLimitCount) return true;
  if (CCostCalculateManager::CheckCostDataLimit(ToCString(value), static_cast<LIMIT_INDEX>(row))) return true;
  if (errorString) {
    // The row's name and limits are fetched only for the message, and are passed to it in this
    // order: name, low, high.
    CString name, low, high;
    CCostCalculateManager::GetLimitedDatas(row, &name, &low, &high);
    *errorString = QString::fromStdString(
        FormatOrLog(Localized("IDS_MSG_CM049"), {name.str(), low.str(), high.str()}, "IDS_MSG_CM049"));
  }
  return false;
}

// The checks of ink tank, media count and other name answer 0 or 2. Those of costs, prices and
// paper sizes can also answer 1, for too many fraction digits.
int CMCostCalculateManager::checkInkTank(const QString& value, QString* errorString) const {
  return CheckPlain(*this, LIMIT_INK_CAPACITY, value, errorString);
}
int CMCostCalculateManager::checkInkCost(const QString& value, QString* errorString) const {
  return CheckWithWarning(*this, LIMIT_INK_COST, value, errorString);
}
int CMCostCalculateManager::checkMediaWidth(const QString& value, QString* errorString) const {
  return CheckWithWarning(*this, LIMIT_PAPER_WIDTH, value, errorString);
}
int CMCostCalculateManager::checkMediaHeight(const QString& value, QString* errorString) const {
  return CheckWithWarning(*this, LIMIT_PAPER_LENGTH, value, errorString);
}
int CMCostCalculateManager::checkMediaNeed(const QString& value, QString* errorString) const {
  return CheckPlain(*this, LIMIT_PAPER_COUNT, value, errorString);
}
int CMCostCalculateManager::checkMediaCost(const QString& value, QString* errorString) const {
  return CheckWithWarning(*this, LIMIT_PAPER_PRICE, value, errorString);
}
int CMCostCalculateManager::checkOtherName(const QString& value, QString* errorString) const {
  return CheckPlain(*this, LIMIT_OTHER_NAME, value, errorString);
}
int CMCostCalculateManager::checkOtherCost(const QString& value, QString* errorString) const {
  return CheckWithWarning(*this, LIMIT_OTHER_PRICE, value, errorString);
}

// The index is cast as it comes, so callers pass a real row of the limit table. CheckWithWarning
// does so by calling checkUnitCostSetting first, and reads the allowed digit count from
// limitPoint.
bool CMCostCalculateManager::CheckDecimalLimit(const QString& value, int limitIndex, int* limitPoint) const {
  return CCostCalculateManager::CheckDecimalLimit(ToCString(value), static_cast<LIMIT_INDEX>(limitIndex), limitPoint);
}

QString CMCostCalculateManager::GetDecimalLimitedValue(const QString& value, int limitPoint) const {
  return ToQString(CCostCalculateManager::GetDecimalLimitedValue(ToCString(value), limitPoint));
}

// Each output pointer may be null. The locals give the core manager's function three valid targets
// whatever the caller asked for.
void CMCostCalculateManager::getLimitedDatas(int row, QString* name, QString* lowLimit, QString* hiLimit) const {
  CString item, low, high;
  CCostCalculateManager::GetLimitedDatas(row, &item, &low, &high);
  if (name) *name = ToQString(item);
  if (lowLimit) *lowLimit = ToQString(low);
  if (hiLimit) *hiLimit = ToQString(high);
}
