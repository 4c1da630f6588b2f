// Converters between the unit-cost windows' objects and the manager's lists and rows.
#pragma once

#include <QList>
#include <QVariantList>
#include <utility>
#include <vector>

#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "CString.h"
#include "CostSettingDisplayData.h"

class CTypeUtils {
 public:
  using PrinterList = std::vector<std::pair<CString, CString>>;  // (printer id, printer name)

  // Empties `list` and appends ("PrinterId", "PrinterName") of each dictionary, in order.
  static void ArrayToPrinterList(const QVariantList& printers, PrinterList* list);
  // Empties `list` and appends each printer's identifier; nothing at all for a null argument.
  static void CMUnitCostSettingPrinterInfosToPrinterIdList(const QList<CMPrinter>* printers,
                                                           std::vector<CString>* list);
  // Empties `list` and appends (identifier, name) of each printer.
  static void CMUnitCostSettingPrinterInfosToPrinterList(const QList<CMPrinter>* printers, PrinterList* list);
  // The media tab's row for a paper display row: width and length in the configured units, the
  // price shown with three decimals (the unset text when the row has no price).
  static CMPaperUnitPrice PaperUnitPriceFromPaperCostSettingData(const tagPAPER_COSTSETTING_FOR_DISP_t& row);
};
