// The unit-cost edit model's storage. It keeps two things apart: the display-row stores (each
// printer's ink, paper and other-cost rows with the edit flags the window's changes leave on
// them) and the printer-cost map, a working copy of each printer's committed unit costs that is
// read from the core with Load and written back with Commit, deletions marked until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CString.h"
#include "CostSettingDisplayData.h"
#include "zarvetCoreIF.h"

class CCostSettingCostDataCache {
 public:
  struct CInkCostData {
    int64_t tankSize = 0;
    int64_t cost = 0;  // thousandths
    CString inkName;
    bool deleted = false;
  };
  struct CPaperCostData {
    int64_t width = 0;
    int64_t length = 0;
    int64_t needNum = 0;  // count per priced unit
    int64_t cost = 0;
    bool deleted = false;
  };
  struct CEtcCostData {
    tagMEDIA_NAMES_t names{};
    int64_t value = 0;
    CString addUp;  // the core's add-up value, "1" for yes
    bool deleted = false;
  };
  // Keys compare by bytes; papers by (size id, media type id), the size id first; other costs by
  // the current-language name.
  struct CPrinterCostData {
    std::map<std::string, CInkCostData> inks;
    std::map<std::pair<std::string, std::string>, CPaperCostData> papers;
    std::map<std::string, CEtcCostData> etcs;
    int32_t exHideNum = 0;  // kept by the core with a printer's unit costs, carried unchanged
  };
  // The core's tagUNIT_COST_t, as the model hands a printer's committed costs out.
  struct tagUNIT_COST_ALT_t {
    tagPRINTER_PAPER_t* papers;
    tagPRINTER_INK_t* inks;
    tagPRINTER_ETC_t* etcs;
    int32_t exHideNum;
  };

  template <typename Row>
  using RowStore = std::vector<std::pair<CString, std::vector<Row>>>;
  using InkRowStore = RowStore<tagINK_COSTSETTING_FOR_DISP_t>;
  using PaperRowStore = RowStore<tagPAPER_COSTSETTING_FOR_DISP_t>;
  using EtcRowStore = RowStore<tagETC_COSTSETTING_FOR_DISP_t>;

  // ---- the printer-cost map ---------------------------------------------------------------------
  // 0 done, 4 an id (or argument) missing, 6 not found (the core's codes). Deleting what is not
  // there is no error.
  int AddInkCost(const char* printerId, const char* colorId, int64_t tankSize, int64_t cost);
  int DeleteInkCost(const char* printerId, const char* colorId);
  void DeleteInkCostUnits(const std::vector<CString>& printerIds);
  int AddPaperCost(const char* printerId, const char* sizeId, const char* typeId, int64_t width, int64_t length,
                   int64_t needNum, int64_t cost);
  int DeletePaperCost(const char* printerId, const char* sizeId, const char* typeId);
  void DeletePaperCosts(const std::vector<CString>& printerIds);
  int AddOtherCost(const char* printerId, const tagMEDIA_NAMES_t* names, int64_t value, const char* addUp);
  int DeleteOtherCost(const char* printerId, const char* name);
  void DeleteOtherCosts(const std::vector<CString>& printerIds);
  // As the core's Get...CostUnitIF: the out records are filled when given.
  int GetInkCostUnit(const char* printerId, const char* colorId, tagINK_UNIT_COST_DATA_t* data) const;
  int GetPaperCostUnit(const char* printerId, const char* sizeId, const char* typeId,
                       tagPAPER_UNIT_COST_DATA_t* data) const;
  int GetEtcCostUnit(const char* printerId, const char* name, tagETC_UNIT_COST_DATA_t* data,
                     tagMEDIA_NAMES_t* names) const;
  // Rebuilds the map from the core; false (and an empty map) when the core is not loaded.
  bool Load(const std::vector<CString>& printerIds);
  // Writes the map to the core, entry by entry; failures are logged and the walk goes on. The
  // map stays as it was.
  void Commit() const;
  void CleanUp() { printerCosts.clear(); }
  // The printer's entries that are not deleted, in the core's layouts and in key order; the
  // caller hands the record to ReleasePrinterCosts. Nothing happens when an argument is missing.
  void GetPrinterCosts(const char* printerId, tagUNIT_COST_ALT_t* costs, int32_t* inkCount, int32_t* paperCount,
                       int32_t* otherCount) const;
  static void ReleasePrinterCosts(tagUNIT_COST_ALT_t* costs);

  // ---- the display-row stores -------------------------------------------------------------------
  InkRowStore& getInkCostDisplayDataEveryPrinter() { return inkRowsByPrinter; }
  PaperRowStore& getPaperCostDisplayDataEveryPrinter() { return paperRowsByPrinter; }
  EtcRowStore& getEtcCostDisplayDataEveryPrinter() { return etcRowsByPrinter; }
  // Appends copies of the printer's rows (printer ids compared without regard to ASCII case);
  // false, logged, for a null vector or a printer that is not stored.
  bool getInkCostDisplayData(const char* printerId, std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) const;
  bool getPaperCostDisplayData(const char* printerId, std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) const;
  bool getEtcCostDisplayData(const char* printerId, std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) const;
  // Replaces the printer's rows (ids compared without regard to ASCII case), now the last entry;
  // false, logged, for a null vector.
  bool setInkCostDisplayData(const char* printerId, const std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows);
  bool setPaperCostDisplayData(const char* printerId, const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows);
  bool setEtcCostDisplayData(const char* printerId, const std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows);
  void DeleteInkCosts() { inkRowsByPrinter.clear(); }
  void DeletePaperCosts() { paperRowsByPrinter.clear(); }
  void DeleteOtherCosts() { etcRowsByPrinter.clear(); }
  // Copy the merged list's edits into every printer's rows as flags; the merged list is only read.
  void UpdateInkSettingDataEveryPrinter(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& merged);
  void UpdatePaperSettingDataEveryPrinter(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& merged);
  void UpdateEtcSettingDataEveryPrinter(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& merged);
  // The printer's first stored paper row of that type and size name (the id compared exactly);
  // null when there is none.
  tagPAPER_COSTSETTING_FOR_DISP_t* GetPaperDispDataFromEveryPrinter(const char* printerId, const CString& typeName,
                                                                    const CString& sizeName);

 private:
  std::map<std::string, CPrinterCostData> printerCosts;
  InkRowStore inkRowsByPrinter;
  PaperRowStore paperRowsByPrinter;
  EtcRowStore etcRowsByPrinter;
};

static_assert(sizeof(CCostSettingCostDataCache::tagUNIT_COST_ALT_t) == sizeof(tagUNIT_COST_t));
static_assert(offsetof(CCostSettingCostDataCache::tagUNIT_COST_ALT_t, papers) == offsetof(tagUNIT_COST_t, papers));
static_assert(offsetof(CCostSettingCostDataCache::tagUNIT_COST_ALT_t, inks) == offsetof(tagUNIT_COST_t, inks));
static_assert(offsetof(CCostSettingCostDataCache::tagUNIT_COST_ALT_t, etcs) == offsetof(tagUNIT_COST_t, etcs));
static_assert(offsetof(CCostSettingCostDataCache::tagUNIT_COST_ALT_t, exHideNum) ==
              offsetof(tagUNIT_COST_t, hiddenNumber));
