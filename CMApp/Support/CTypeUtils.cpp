/*
 * Moves unit-cost data between the windows' objects and the manager's rows and records. Towards
 * the window, stored lengths and prices become view digits and then texts with three decimals; on
 * the way back the shared facade parses lengths and the manager's CalcSaveCost parses the price.
 * The list converters empty their output before filling it, so earlier contents do not survive a
 * call that has valid arguments.
 */
#include "CTypeUtils.h"

#include <QVariantMap>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "ManagerSettings.h"
#include "NumberText.h"
#include "QtText.h"

namespace {


// True only for a non-empty run of digits, so a sign, a point or a message text fails. The
// unsigned char parameter matters: isdigit is undefined for the negative values that bytes above
// 127 can have as plain char.
bool IsDigitText(const CString& text) {
  return !text.IsEmpty() &&
         std::all_of(text.str().begin(), text.str().end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A digits-only view text (the point removed) with the configured mark and three decimals; any
// other text as it is.
QString ThreeDecimals(const CCostCalculateManager& manager, const CString& digits) {
  return ToQString(IsDigitText(digits) ? manager.GetDelimitCString(digits, true, false, 3) : digits);
}

}  // namespace

void CTypeUtils::ArrayToPrinterList(const QVariantList& printers, PrinterList* list) {
  if (!list) return;
  list->clear();
  for (const QVariant& entry : printers) {
    // An entry that holds no map reads as an empty one, so it still adds a pair of empty texts and
    // the output keeps one pair per entry.
    const QVariantMap printer = entry.toMap();
    list->emplace_back(ToCString(printer.value("PrinterId").toString()),
                       ToCString(printer.value("PrinterName").toString()));
  }
}

void CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterIdList(const QList<CMPrinter>* printers,
                                                              std::vector<CString>* list) {
  // Checked before clearing, so a null printer list leaves the caller's old contents in place.
  if (!printers || !list) return;
  list->clear();
  for (const CMPrinter& printer : *printers) list->push_back(ToCString(printer.identifier()));
}

void CTypeUtils::CMUnitCostSettingPrinterInfosToPrinterList(const QList<CMPrinter>* printers, PrinterList* list) {
  if (!printers || !list) return;
  list->clear();
  for (const CMPrinter& printer : *printers)
    list->emplace_back(ToCString(printer.identifier()), ToCString(printer.name()));
}

CMPaperUnitPrice CTypeUtils::PaperUnitPriceFromPaperCostSettingData(const tagPAPER_COSTSETTING_FOR_DISP_t& row) {
  CMPaperUnitPrice price;
  price.setId(row.listID);
  price.setPaperSize(CMPaperSize::paperSizeWithIdentifier(ToQString(row.paperSizeID), ToQString(row.paperSizeName)));
  // A type without a name, or whose name merely repeats its ID, is built from the ID alone.
  if (row.paperTypeName.IsEmpty() || row.paperTypeName.str() == row.paperTypeID.str())
    price.setPaperType(CMPaperType::initWithOtherPaperSizeName(ToQString(row.paperTypeID)));
  else
    price.setPaperType(CMPaperType(ToQString(row.paperTypeID), ToQString(row.paperTypeName)));
  price.setCountPerUnit(ToQString(row.countPerUnit));
  const CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Without a manager the row still goes back with its IDs, paper size, type and count, but width,
  // length and price stay as constructed.
  if (!manager) return price;
  const auto length = [&](const CString& stored, PAPER_UNIT kind) {
    // The unit is looked up by kind because width and length are configured separately. A view
    // text that is not all digits passes through ThreeDecimals unchanged.
    return ThreeDecimals(
        *manager, manager->CalcViewUnitLength(stored, ConfiguredUnit(kind), CLengthAreaUnit::USAGE_UNIT_COST, true));
  };
  price.setWidth(length(row.width, PAPER_UNIT_WIDTH));
  price.setLength(length(row.length, PAPER_UNIT_LENGTH));
  // The fix flag alone decides whether there is a price; when it is off, row.price is not read.
  price.setPriceValue(row.fix ? ThreeDecimals(*manager, manager->CalcViewCost(row.price, true))
                              : ToQString(CConfigManager::GetResourceString("ID_NONE_SETTING_STR")));
  return price;
}

void CTypeUtils::CMPrinterArrayToPrinterIds(const QList<CMPrinter>& printers, std::vector<CString>* ids) {
  CMUnitCostSettingPrinterInfosToPrinterIdList(&printers, ids);
}

namespace {

// A stored number as digits (a whole number) or with its fraction.
CString StoredText(double value) {
  // The round trip through int64_t detects a whole number: 210000.0 gives "210000", while 0.5
  // fails the comparison and keeps its fraction. The value has to lie within the int64_t range for
  // the cast to be defined.
  if (value == static_cast<double>(static_cast<int64_t>(value))) return std::to_string(static_cast<int64_t>(value)).c_str();
  return FixedText(value, 3).c_str();
}

}  // namespace

void CTypeUtils::ConvertPaperUnitPriceToPaperCostSettingData(const CMPaperUnitPrice& price,
                                                             CCostCalculateManager::CPaperCostSettingData* record) {
  if (!record) return;
  *record = {};
  // The record has just been reset, so a field skipped by a condition below holds its default and
  // nothing from an earlier use.
  record->listID = static_cast<int32_t>(price.id());
  record->editType = price.isModified() ? 2 : 0;
  if (!price.paperType().isOther()) record->paperName = ToCString(price.paperType().name());
  const CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  // Only a null text is skipped here; an empty but non-null one is still converted. The price
  // below is instead skipped whenever it is empty.
  if (!price.width().isNull()) record->width = StoredText(facade->calcInternalPaperWidth(price.width()));
  if (!price.length().isNull()) record->length = StoredText(facade->calcInternalPaperHeight(price.length()));
  record->countPerUnit = ToCString(price.countPerUnit());
  // Tested before the price text, because a row without a price can carry the ID_NONE_SETTING_STR
  // text there, which is no amount to convert.
  if (price.isUnset()) record->price = "-1";
  else if (!price.priceValue().isEmpty()) record->price = CCostCalculateManager::CalcSaveCost(ToCString(price.priceValue()));
  record->mediaSizeId = ToCString(price.paperSize().identifier());
  record->mediaTypeId = ToCString(price.paperType().identifier());
  record->widthIsMultiValue = price.widthIsMultiValue;
  record->lengthIsMultiValue = price.lengthIsMultiValue;
  record->countPerUnitIsMultiValue = price.countPerUnitIsMultiValue;
  record->priceValueIsMultiValue = price.priceValueIsMultiValue;
  record->originalItems = price.originalItems;
}

void CTypeUtils::ConvertPaperUnitPricesToPaperCostSettingData(
    const QList<CMPaperUnitPrice>& prices, std::vector<CCostCalculateManager::CPaperCostSettingData>* records) {
  if (!records) return;
  records->clear();
  for (const CMPaperUnitPrice& price : prices) {
    // The record is appended first and filled in place. The pointer to it is used only during this
    // one call, so later growth of the vector cannot leave it dangling.
    records->emplace_back();
    ConvertPaperUnitPriceToPaperCostSettingData(price, &records->back());
  }
}

QString CTypeUtils::StringByRoundingDownWithDouble(double value) {
  // Cutting comes before formatting so that no fourth decimal is left to round up: 2.9999 becomes
  // 2999.9, then 2999, then 2.999. A negative value also moves toward zero, -2.9999 giving -2.999.
  return QString::fromStdString(FixedText(std::trunc(value * 1000) / 1000, 3));
}

void CTypeUtils::SetString(CString* text, const char* source) {
  if (text) *text = source ? CString(source) : CString();
}
