// The unit-cost edit model the manager owns for the application's whole life: it holds the
// unit-cost cache and forwards to it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CostSettingCostDataCache.h"

struct CCommonXmlPxdDataUnitCost;

class CCostSettingModel {
 public:
  using tagUNIT_COST_ALT_t = CCostSettingCostDataCache::tagUNIT_COST_ALT_t;
  using InkRowStore = CCostSettingCostDataCache::InkRowStore;
  using PaperRowStore = CCostSettingCostDataCache::PaperRowStore;
  using EtcRowStore = CCostSettingCostDataCache::EtcRowStore;

  // ---- the printer-cost map (see CCostSettingCostDataCache) -------------------------------------
  int AddInkCost(const char* printerId, const char* colorId, int64_t tankSize, int64_t cost);
  int DeleteInkCost(const char* printerId, const char* colorId);
  int AddPaperCost(const char* printerId, const char* sizeId, const char* typeId, int64_t width, int64_t length,
                   int64_t needNum, int64_t cost);
  int DeletePaperCost(const char* printerId, const char* sizeId, const char* typeId);
  void DeletePaperCosts(const std::vector<CString>& printerIds);
  int AddOtherCost(const char* printerId, const tagMEDIA_NAMES_t* names, int64_t value, const char* addUp);
  int DeleteOtherCost(const char* printerId, const char* name);
  void DeleteOtherCosts(const std::vector<CString>& printerIds);
  bool Load(const std::vector<CString>& printerIds);
  void Commit() const;
  void CleanUp();
  void GetPrinterCosts(const char* printerId, tagUNIT_COST_ALT_t* costs, int32_t* inkCount, int32_t* paperCount,
                       int32_t* otherCount) const;
  static void ReleasePrinterCosts(tagUNIT_COST_ALT_t* costs);

  // ---- an exchange file straight into the printer-cost map -------------------------------------
  // Each kind's entries of the listed printers are marked deleted, then every entry of the file is
  // added for every printer; texts count by their leading digits (none: 0), other-cost names are
  // taken by the exact language code of each slot. Each gives 0.
  int Import(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds);
  int ImportInkCosts(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds);
  int ImportPaperCosts(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds);
  int ImportOtherCosts(const CCommonXmlPxdDataUnitCost& contents, const std::vector<CString>& printerIds);
  // The key's value, "" when the map lacks the key.
  static CString FindValueOfKey(const std::map<std::string, std::string>& map, const CString& key);

  // ---- the display-row stores -------------------------------------------------------------------
  InkRowStore& getInkCostDisplayDataEveryPrinter();
  PaperRowStore& getPaperCostDisplayDataEveryPrinter();
  EtcRowStore& getEtcCostDisplayDataEveryPrinter();
  bool getInkCostDisplayData(const char* printerId, std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows) const;
  bool getPaperCostDisplayData(const char* printerId, std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows) const;
  bool getEtcCostDisplayData(const char* printerId, std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows) const;
  bool setInkCostDisplayData(const char* printerId, const std::vector<tagINK_COSTSETTING_FOR_DISP_t>* rows);
  bool setPaperCostDisplayData(const char* printerId, const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>* rows);
  bool setEtcCostDisplayData(const char* printerId, const std::vector<tagETC_COSTSETTING_FOR_DISP_t>* rows);
  void DeleteInkCosts();
  void DeletePaperCosts();
  void DeleteOtherCosts();
  void UpdateInkSettingDataEveryPrinter(const std::vector<tagINK_COSTSETTING_FOR_DISP_t>& merged);
  void UpdatePaperSettingDataEveryPrinter(const std::vector<tagPAPER_COSTSETTING_FOR_DISP_t>& merged);
  void UpdateEtcSettingDataEveryPrinter(const std::vector<tagETC_COSTSETTING_FOR_DISP_t>& merged);
  tagPAPER_COSTSETTING_FOR_DISP_t* GetPaperDispDataFromEveryPrinter(const char* printerId, const CString& typeName,
                                                                    const CString& sizeName);

  // The cache itself, for its answers the model does not forward (the Get...CostUnit queries and
  // the ink-cost marking of an import).
  CCostSettingCostDataCache& Cache() { return m_cache; }
  const CCostSettingCostDataCache& Cache() const { return m_cache; }

 private:
  CCostSettingCostDataCache m_cache;
};
