// An exchange file's contents (as the core hands them over from an outside file) through the
// application's converters and direct imports: whatever the texts, the flat export records copy
// and free them, and the edit model and the manager take them in without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CCommonXmlPxdDataPrinterCaps.h"
#include "CCommonXmlPxdDataUnitCost.h"
#include "CostCalculateManager.h"

namespace {

// The input's texts, split at NUL bytes.
std::vector<std::string> Texts(const uint8_t* data, size_t size) {
  std::vector<std::string> texts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) texts.emplace_back();
    else texts.back().push_back(static_cast<char>(data[i]));
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  const std::vector<std::string> t = Texts(data, size);
  const auto at = [&](size_t i) { return t[i % t.size()]; };
  CCommonXmlPxdDataUnitCost contents;
  for (size_t i = 0; i + 2 < t.size() && i < 12; i += 3) contents.inks.push_back({at(i), at(i + 1), at(i + 2)});
  for (size_t i = 0; i + 6 < t.size() && i < 28; i += 7)
    contents.medias.push_back({at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5), at(i + 6)});
  for (size_t i = 0; i + 4 < t.size() && i < 20; i += 5)
    contents.extras.push_back({at(i), {{at(i + 1), at(i + 2)}, {at(i + 2), at(i + 1)}}, at(i + 3), at(i + 4)});
  tagCostCalcUnitCost_t record{};
  if (ConvertFromUnitCostClassToStructure(contents, &record)) FreeUnitCost(&record);
  CCommonXmlPxdDataPrinterCaps caps;
  caps.inks.push_back({at(0), at(1), at(2)});
  caps.mediaTypes.push_back({at(3), {{at(4), at(5)}}});
  caps.mediaSizes.push_back({at(6), at(7)});
  caps.DispUnknownJoblog = at(8);
  tagCostCalcPrinterCaps_t flat{};
  if (ConvertFromCapsClassToStructure(caps, &flat)) FreePrinterCaps(&flat);
  // The manager's setting tables only grow; past a size the runs would only get slower.
  if (!manager || manager->PaperCostSettingDataList().GetCount() > 2000) return 0;
  manager->model.Import(contents, {at(0).c_str(), at(1).c_str()});
  manager->model.CleanUp();
  manager->UnitCostImportInk(contents, {});
  manager->UnitCostImportPaper(contents, {{at(0).c_str(), at(1).c_str()}}, {{at(2).c_str(), at(3).c_str()}});
  manager->UnitCostImportOhter(contents);
  return 0;
}
