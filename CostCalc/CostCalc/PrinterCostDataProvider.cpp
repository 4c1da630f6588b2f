/*
 * Keeps one shared price book per printer id, filled either on first lookup from the printer
 * manager's stored costs and capabilities or by a caller that pushes them. A lookup asks the map
 * first and fetches only on a miss. A push replaces the stored book and then tells the job cost
 * maker.
 */
#include "PrinterCostDataProvider.h"

#include "JobCostMaker.h"
#include "PrinterInfoProvider.h"

std::shared_ptr<CPrinterCostData> CPrinterCostDataProvider::FindPrinterCostData(const std::string& printerId,
                                                                                LANG_NUM language) {
  auto it = m_books.find(printerId);
  if (it != m_books.end()) return it->second;
  auto book = FetchPrinterCostData(printerId, language);
  // A lookup that found no printer is not stored, so the next one for that id fetches again.
  if (book) m_books[printerId] = book;
  return book;
}

std::shared_ptr<CPrinterCostData> CPrinterCostDataProvider::FetchPrinterCostData(const std::string& printerId,
                                                                                 LANG_NUM language) {
  // Both structs start zeroed because they reach the release calls below on every path, also when
  // no printer is found.
  tagUNIT_COST_t cost{};
  tagPRINTER_CAPS_t caps{};
  int inkCount = 0, paperCount = 0, otherCount = 0;
  int capsInkCount = 0, capsTypeCount = 0, capsSizeCount = 0;
  GetPrinterCostIF(printerId.c_str(), &cost, &inkCount, &paperCount, &otherCount);
  GetPrinterCapsIF(printerId.c_str(), &caps, &capsInkCount, &capsTypeCount, &capsSizeCount);
  std::shared_ptr<CPrinterCostData> book;
  const tagPRINTER_INFO_t* printer = m_printers ? m_printers->FindPrinterInfo(printerId.c_str()) : nullptr;
  if (printer) {
    book = std::make_shared<CPrinterCostData>();
    book->SetPrinter(*printer, cost, caps, inkCount, paperCount, otherCount, capsInkCount, capsTypeCount,
                     capsSizeCount, language);
  }
  // SetPrinter takes both structs by reference, so they may be released only after it has
  // returned.
  ReleasePrinterCapsIF(&caps);
  ReleasePrinterCostIF(&cost);
  return book;
}

void CPrinterCostDataProvider::SetPrinterCostData(const tagPRINTER_INFO_t& printer, const tagUNIT_COST_t& cost,
                                                  const tagPRINTER_CAPS_t& caps, int inkCount, int paperCount,
                                                  int otherCount, int capsInkCount, int capsPaperCount1,
                                                  int capsPaperCount2, LANG_NUM language) {
  auto book = std::make_shared<CPrinterCostData>();
  book->SetPrinter(printer, cost, caps, inkCount, paperCount, otherCount, capsInkCount, capsPaperCount1,
                   capsPaperCount2, language);
  // Filed under the id the book itself reports. Whoever still holds the replaced book keeps it
  // alive through its own shared_ptr.
  m_books[book->GetPrinterID()] = book;
  // Told last, so that a lookup made during this call already finds the new book.
  if (m_maker) m_maker->PrinterCostDataChanged(book->GetPrinterID(), book);
}
