// After the main window's first page, tabulates the jobs of the tree's database with the saved
// cost filters, as the tabulation window does, and writes the result CSV to the first path; then
// a run without localized fields, whose export to the second path must fail. Prints the totals,
// the missing prices and both export results.
#include <cstdio>

#include "CMCostTabulationModel.h"
#include "ConfigManager.h"
#include "FirstPage.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int count = 0;
  if (const int failed = OpenFirstPage(&count)) return failed;
  const CConfigManager* config = CConfigManager::getInstance();
  const BasicFilterList printers = config->GetPrinterFilter(FILTERING_TYPE_COST);
  const SpanFilterList spans = config->GetSpanDateFilter(FILTERING_TYPE_COST);
  const BasicFilterList sections = config->GetSectionFilter(FILTERING_TYPE_COST);
  const BasicFilterList accountId2s = config->GetAccountId2Filter(FILTERING_TYPE_COST);
  const BasicFilterList owners = config->GetOwnerFilter(FILTERING_TYPE_COST);
  std::printf("filters=%zu/%zu\n", printers.size(), spans.size());
  CMCostTabulationModel model;
  model.setPrinters(&printers, &spans, &sections, &accountId2s, &owners, 0);
  CCostCalculateManager::CostTotalData totals{};
  const bool run = model.tabulate(&totals, false, nullptr, true);
  std::printf("run=%d jobs=%llu total=%llu ink=%llu paper=%llu other=%llu maskInk=%d maskPaper=%d\n", run ? 1 : 0,
              static_cast<unsigned long long>(model.targetJobCount()), static_cast<unsigned long long>(model.totalCost()),
              static_cast<unsigned long long>(model.inkCost()), static_cast<unsigned long long>(model.paperCost()),
              static_cast<unsigned long long>(model.otherCost()), model.maskInkCost() ? 1 : 0,
              model.maskPaperCost() ? 1 : 0);
  for (const QVariant& entry : model.unspecifiedUnitCosts()) {
    const QVariantMap row = entry.toMap();
    std::printf("missing %s|%s|%s\n", row.value("printerName").toString().toUtf8().constData(),
                row.value("type").toString().toUtf8().constData(), row.value("detail").toString().toUtf8().constData());
  }
  std::printf("export=%d\n", model.exportPath(QString::fromUtf8(argv[1])) ? 1 : 0);
  CMCostTabulationModel plain;
  plain.setPrinters(&printers, &spans, &sections, &accountId2s, &owners, 0);
  plain.tabulate(&totals, false, nullptr, false);
  std::printf("exportWithoutFields=%d\n", plain.exportPath(QString::fromUtf8(argv[2])) ? 1 : 0);
  return 0;
}
