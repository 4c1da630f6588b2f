// One price book per printer id: books the application pushes, and books built on first need
// from the printer manager's stored unit costs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "LangNum.h"
#include "PrinterCostData.h"

class CJobCostMaker;
class CPrinterInfoProvider;

class CPrinterCostDataProvider {
 public:
  CPrinterCostDataProvider(CPrinterInfoProvider* printers, CJobCostMaker* maker)
      : m_printers(printers), m_maker(maker) {}

  // A cached book whatever language it was built for; else a fetched one, cached when there is one.
  std::shared_ptr<CPrinterCostData> FindPrinterCostData(const std::string& printerId, LANG_NUM language);
  std::shared_ptr<CPrinterCostData> FetchPrinterCostData(const std::string& printerId, LANG_NUM language);
  void SetPrinterCostData(const tagPRINTER_INFO_t& printer, const tagUNIT_COST_t& cost,
                          const tagPRINTER_CAPS_t& caps, int inkCount, int paperCount, int otherCount,
                          int capsInkCount, int capsPaperCount1, int capsPaperCount2, LANG_NUM language);
  void Clear() { m_books.clear(); }

 private:
  CPrinterInfoProvider* m_printers;
  CJobCostMaker* m_maker;
  std::map<std::string, std::shared_ptr<CPrinterCostData>> m_books;
};
