#include "CMFieldFormatter.h"

#include "CMTextFiledNumberFormatter.h"

namespace {

// Seven integer digits, the mark and three decimals, with room for a fourth decimal the check
// cuts and for a value too large that it names.
constexpr qsizetype kDecimalLength = 15;
constexpr qsizetype kWholeLength = 10;
// The names' limits are in UTF-8 bytes, checked at OK; no character is shorter than a byte.
constexpr qsizetype kCostNameLength = 128;
// A printer's name crosses to the core in a record of 256 bytes with its terminating zero.
constexpr qsizetype kPrinterNameLength = 255;

}  // namespace

CMTextFiledFormatter* CMNewFieldFormatter(CMFieldKind kind, QObject* parent) {
  if (kind == CMFieldKind::CostName || kind == CMFieldKind::PrinterName) {
    auto* text = new CMTextFiledFormatter(parent);
    text->setMaxLength(kind == CMFieldKind::CostName ? kCostNameLength : kPrinterNameLength);
    return text;
  }
  auto* number = new CMTextFiledNumberFormatter(parent);
  number->setDecimalPoint(kind != CMFieldKind::Count);
  number->setMaxLength(kind == CMFieldKind::Count ? kWholeLength : kDecimalLength);
  return number;
}
