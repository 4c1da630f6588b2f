// One printer's price book: paper, roll-paper and ink prices and the other costs, built from the
// printer's unit-cost record. Lookups that find nothing add an unset entry, so each missing price
// is one entry however many jobs ask for it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LangNum.h"
#include "UnitPrice.h"
#include "zarvetCoreIF.h"

class CPrinterCostData {
 public:
  // The capability record and its counts are accepted and not used for pricing.
  void SetPrinter(const tagPRINTER_INFO_t& printer, const tagUNIT_COST_t& cost, const tagPRINTER_CAPS_t& caps,
                  int inkCount, int paperCount, int otherCount, int capsInkCount, int capsPaperCount1,
                  int capsPaperCount2, LANG_NUM language);

  const std::string& GetPrinterID() const { return m_printerId; }
  const std::string& GetPrinterName() const { return m_printerName; }

  std::shared_ptr<CPaperUnitPrice> GetPaperUnitPriceWithMediaSizeID(const char* sizeName, const char* mediaType);
  // A failed lookup leaves an unset roll entry of that type and width, found by the next one.
  std::shared_ptr<CPaperUnitPrice> GetRollPaperUnitPriceFromWidth(const char* mediaType, int width,
                                                                  const char* sizeName);
  std::shared_ptr<CInkUnitPrice> GetInkUnitPrice(const char* color);

  const std::vector<std::shared_ptr<CPaperUnitPrice>>& PaperPrices() const { return m_papers; }
  const std::vector<std::shared_ptr<CInkUnitPrice>>& InkPrices() const { return m_inks; }
  // The other-cost items with their names in the book's language, in record order: one per name, and every
  // nameless one.
  const std::vector<std::pair<std::string, tagPRINTER_ETC_t>>& OtherCosts() const { return m_others; }

 private:
  std::string m_printerId;
  std::string m_printerName;
  std::vector<std::shared_ptr<CPaperUnitPrice>> m_papers;
  std::vector<std::shared_ptr<CInkUnitPrice>> m_inks;
  std::vector<std::pair<std::string, tagPRINTER_ETC_t>> m_others;
};

// The name of an other-cost item in a language; the Japanese name for a language outside the ten.
std::string OtherCostName(const tagPRINTER_ETC_t& item, LANG_NUM language);
