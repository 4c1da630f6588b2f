// Two simulated printers through the real core of the tree it stands in. "write <address>
// <address>": registers them, has their capabilities read, prices one ink, one paper and one
// other cost of each and runs the application's quit-time file updates. "read": a new start that
// prints the unit costs the core then holds for each printer.
#include <cstdio>
#include <cstring>
#include <string>

#include "CMConfigManagerWrapper.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"
#include "../SimulatedPrinterAddInfo.h"

namespace {

constexpr const char* kIds[2] = {"00:26:73:00:00:01", "00:26:73:00:00:02"};

void Register(const CCostCalcLibWrapper& core, const char* id, const char* name, const char* address) {
  tagPRINTER_ADD_INFO_t info = zarvet::test::SimulatedPrinterAddInfo(id, name, address);
  std::printf("add %s=%ld\n", id, CORE_FN(core, AddPrinterIF)(&info));
}

// Prices the printer's first capability ink and its first media type on its first size.
void Price(const CCostCalcLibWrapper& core, const char* id, int64_t step) {
  tagPRINTER_CAPS_t caps{};
  int inks = 0, types = 0, sizes = 0;
  if (CORE_FN(core, GetPrinterCapsIF)(id, &caps, &inks, &types, &sizes) != 0 || inks < 1 || types < 1 || sizes < 1) {
    std::printf("caps %s missing (%d %d %d)\n", id, inks, types, sizes);
    CORE_FN(core, ReleasePrinterCapsIF)(&caps);
    return;
  }
  CORE_FN(core, AddInkCostUnitIF)(id, 0, caps.inks[0].color, 700, 50000 + step, 1);
  CORE_FN(core, AddPaperCostUnitIF)(id, caps.mediaSizes[0].mediaSizeId, caps.mediaTypes[0].mediaTypeId, 210000,
                                    297000, 0, 1, 40 + step, 1);
  CORE_FN(core, ReleasePrinterCapsIF)(&caps);
  tagMEDIA_NAMES_t names{};
  std::strcpy(names.names[1], "Setup");
  std::strcpy(names.names[2], "Installation");
  CORE_FN(core, AddEtcCostUnitIF)(id, &names, 1500 + step, "1");
}

void PrintCosts(const CCostCalcLibWrapper& core, const char* id) {
  tagUNIT_COST_t cost{};
  int inks = 0, papers = 0, others = 0;
  std::printf("costs %s=%d\n", id, CORE_FN(core, GetPrinterCostIF)(id, &cost, &inks, &papers, &others));
  for (int i = 0; cost.inks && i < inks; ++i)
    if (cost.inks[i].fix)
      std::printf("ink %s tank=%lld cost=%lld\n", cost.inks[i].color, static_cast<long long>(cost.inks[i].tankSize),
                  static_cast<long long>(cost.inks[i].cost));
  for (int i = 0; cost.papers && i < papers; ++i)
    if (cost.papers[i].fix)
      std::printf("paper %s %s cost=%lld\n", cost.papers[i].mediaTypeId, cost.papers[i].mediaSizeId,
                  static_cast<long long>(cost.papers[i].cost));
  for (int i = 0; cost.etcs && i < others; ++i)
    std::printf("other %s cost=%lld addUp=%s\n", cost.etcs[i].names.names[1],
                static_cast<long long>(cost.etcs[i].cost), cost.etcs[i].addUp);
  CORE_FN(core, ReleasePrinterCostIF)(&cost);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!(mode == "write" && argc == 4) && !(mode == "read" && argc == 2)) return 2;
  CConfigManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (facade->isCriticalError() || !manager) return 1;
  facade->checkNecessaryFile();
  // As at launch: the supported languages, then the managed printers with their stored files.
  QMap<int, QString> codes, names;
  facade->supportedLanguagesWithCodeList(codes, names);
  if (CMConfigManagerWrapper* config = facade->configuration()) config->setSupportedLanguagesWithCodeList(codes, names);
  facade->updateWithLoadPrinterList(true, false, false, false, false);
  const CCostCalcLibWrapper& core = manager->GetLibWrapper();
  if (mode == "write") {
    for (int i = 0; i < 2; ++i) Register(core, kIds[i], i == 0 ? "Plotter one" : "Plotter two", argv[2 + i]);
    // The stored printer list, as the printer management window leaves it.
    std::printf("list=%d\n", CORE_FN(core, PrinterExportIF)("", CConfigManager::getInstance()->GetLanguageWrap()));
    for (int i = 0; i < 2; ++i)
      std::printf("status %s=%d\n", kIds[i], CORE_FN(core, GetPPSStatusInfoWithPrinterIdIF)(kIds[i]));
    for (int i = 0; i < 2; ++i) Price(core, kIds[i], i);
    facade->updateDefaultCostFile();
    facade->updateDefaultCapsFile();
    std::printf("written\n");
    return 0;
  }
  for (const char* id : kIds) PrintCosts(core, id);
  return 0;
}
