// Edits ink unit costs through the application's facade against the core of the tree it stands
// in, commits them and collects them again; prints each collect's merged rows and what each
// printer then holds.
#include <cstdio>
#include <cstring>
#include <vector>

#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace {

void PrintRows(const char* title, const CCostCalculateManager& manager) {
  std::printf("%s\n", title);
  for (const tagINK_COSTSETTING_FOR_DISP_t& row : manager.InkDispList())
    std::printf("row %d %s capacity=%s unitCost=%s fix=%d\n", row.listID, row.colorID.c_str(), row.capacity.c_str(),
                row.unitCost.c_str(), row.fix ? 1 : 0);
}

void PrintPrinter(const CCostCalculateManager& manager, const char* id) {
  std::vector<CCostCalculateManager::CInkCostSettingData> records;
  const_cast<CCostCalculateManager&>(manager).GetInkCostSettingData(id, &records);
  for (const auto& r : records)
    std::printf("printer %s %s capacity=%s unitCost=%s fix=%d\n", id, r.colorID.c_str(), r.capacity.c_str(),
                r.unitCost.c_str(), r.fix ? 1 : 0);
}

}  // namespace

int main() {
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  if (!manager || !manager->GetLibWrapper().IsInitialized()) {
    std::printf("initialized=0\n");
    return 1;
  }
  const CCostCalcLibWrapper& core = manager->GetLibWrapper();
  for (const char* id : {"00:26:73:00:00:01", "00:26:73:00:00:02"}) {
    tagPRINTER_ADD_INFO_t info{};
    std::strcpy(info.printerId, id);
    std::strcpy(info.name, "Plotter");
    std::strcpy(info.language, "EN");
    info.regist = 1;
    CORE_FN(core, AddPrinterIF)(&info);
  }
  // The first printer already has a price for its matte black; the second has none.
  CORE_FN(core, AddInkCostUnitIF)("00:26:73:00:00:01", 0, "MBK", 700, 50000, 1);

  const std::vector<CString> printers = {"00:26:73:00:00:01", "00:26:73:00:00:02"};
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  manager->CollectInkCostSettingDataList(printers);
  PrintRows("collected", *manager);
  if (manager->InkDispList().empty()) return 2;
  const int listId = manager->InkDispList().front().listID;
  facade->updateInkDispDataByEdit(listId, 2, "800");
  facade->updateInkDispDataByEdit(listId, 3, "62.5");
  std::vector<std::pair<int32_t, int32_t>> errors;
  bool missing = false;
  std::printf("checked=%d\n", manager->AnalyzeInkErrData(&errors, &missing) ? 1 : 0);
  manager->UpdateInkSettingDataEveryPrinter();
  manager->CommitInkCostSetting(printers);
  manager->CollectInkCostSettingDataList(printers);
  PrintRows("collected again", *manager);
  for (const CString& id : printers) PrintPrinter(*manager, id);
  return 0;
}
