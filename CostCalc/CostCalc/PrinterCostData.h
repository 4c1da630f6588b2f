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

class CPrinterCostData;

// A working copy's look-up that found no price and added an unset entry (see DeferAdds).
struct PriceLookUp {
  enum class Kind { kPaper, kRollPaper, kInk };
  CPrinterCostData* book = nullptr;
  Kind kind = Kind::kPaper;
  std::string first;   // size name, media type, colour
  std::string second;  // media type, size name
  int width = 0;
};
using PriceLookUps = std::vector<PriceLookUp>;

class CPrinterCostData {
 public:
  // A copy for one thread pricing beside others: equal entries of its own, so that the threads
  // only read this book and write no reference count they share. It reads this book once, here,
  // and must not outlive it.
  std::shared_ptr<CPrinterCostData> WorkingCopy() const;
  // While a list is set on a thread, each unset entry a working copy adds there is noted in it,
  // naming the copy's book, so that ReplayAdds later adds the entries to the books in the
  // look-ups' order, as they would have been added. Returns the thread's previous list.
  static PriceLookUps* DeferAdds(PriceLookUps* list);
  // The noted look-ups again, in order, on this thread; every book named must still be alive.
  static void ReplayAdds(const PriceLookUps& lookUps);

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
  // The same look-ups for pricing, which reads the entry at once: no count of it is taken. The entry
  // lives as long as the book.
  const CPaperUnitPrice* PaperPrice(const char* sizeName, const char* mediaType);
  const CPaperUnitPrice* RollPaperPrice(const char* mediaType, int width, const char* sizeName);
  const CInkUnitPrice* InkPrice(const char* color);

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
  CPrinterCostData* m_noteAs = nullptr;  // a working copy's book

  // The entry of a look-up, added unset when there is none; a null one when memory runs out.
  const std::shared_ptr<CPaperUnitPrice>& PaperEntry(const char* sizeName, const char* mediaType);
  const std::shared_ptr<CPaperUnitPrice>& RollPaperEntry(const char* mediaType, int width, const char* sizeName);
  const std::shared_ptr<CInkUnitPrice>& InkEntry(const char* color);
  template <typename Price>
  const std::shared_ptr<Price>& AddUnset(std::vector<std::shared_ptr<Price>>* list, std::shared_ptr<Price> unset,
                                         PriceLookUp lookUp);
};

// The name of an other-cost item in a language; the Japanese name for a language outside the ten.
std::string OtherCostName(const tagPRINTER_ETC_t& item, LANG_NUM language);
