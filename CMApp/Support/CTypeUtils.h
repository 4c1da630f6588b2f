// Converters between the unit-cost windows' objects and the manager's lists and rows.
#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "CMPaperUnitPrice.h"
#include "CMPrinter.h"
#include "CString.h"
#include "CostCalculateManager.h"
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
  // Empties `ids` and appends each printer's identifier.
  static void CMPrinterArrayToPrinterIds(const QList<CMPrinter>& printers, std::vector<CString>* ids);
  // The row as the manager's paper record: lengths and price in their stored forms, "-1" for an
  // unset price, state 2 when the row was modified, the printers' own records carried over.
  static void ConvertPaperUnitPriceToPaperCostSettingData(const CMPaperUnitPrice& price,
                                                          CCostCalculateManager::CPaperCostSettingData* record);
  static void ConvertPaperUnitPricesToPaperCostSettingData(const QList<CMPaperUnitPrice>& prices,
                                                           std::vector<CCostCalculateManager::CPaperCostSettingData>* records);
  // Three decimals, cut toward zero (2.9999 gives "2.999").
  static QString StringByRoundingDownWithDouble(double value);
  // A null source empties the text.
  static void SetString(CString* text, const char* source);
  // Empty the output and append each text (UTF-8), or each period's ("FromDate", "ToDate").
  template <typename Container>
  static void ConvertStringArrayTo(const QStringList& texts, Container* out) {
    if (!out) return;
    out->clear();
    for (const QString& text : texts) out->push_back(text.toUtf8().constData());
  }
  template <typename Container>
  static void ConvertSpanArrayTo(const QVariantList& spans, Container* out) {
    if (!out) return;
    out->clear();
    for (const QVariant& span : spans) {
      const QVariantMap period = span.toMap();
      out->emplace_back(period.value("FromDate").toString().toUtf8().constData(),
                        period.value("ToDate").toString().toUtf8().constData());
    }
  }
};
