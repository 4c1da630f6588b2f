// The core's application singleton: holds the settings manager and offers the window, bar and
// search preferences that live in the registry emulation. Later parts of the core (unit-cost and
// capability files) hang their members here too.
#pragma once

#include <string>

#include "CCommonXmlPxdDataPrinterCaps.h"
#include "CCommonXmlPxdDataUnitCost.h"

class CViewSettingManager;

class CCostCalc {
 public:
  static CCostCalc* GetInstance();

  CViewSettingManager* GetViewSettingManager() const { return m_viewSetting; }

  // Four window values only when all four are stored, else 0 for all; the special view flag alone.
  void GetWindowInfo(int* x, int* y, int* width, int* height, int* specialView) const;
  void SetWindowInfo(int x, int y, int width, int height, int specialView) const;
  // The three flags only when all three are stored, else 1 for all.
  void GetBarInfo(int* pages, int* buttons, int* status) const;
  void SetBarInfo(int pages, int buttons, int status) const;
  void GetFirstTime(int* firstTime) const;
  void SetFirstTime(int firstTime) const;
  // -1 for a null buffer, size 0, or a name that does not fit (logged); else 0.
  int GetCommunityName(char* buffer, unsigned long size) const;
  int SetCommunityName(const char* name) const;
  bool CreateDBSettingFile(const char* settingFilePath, const char* databaseFolder, const char* volumeText) const;
  static bool GetRegistryValue(const std::string& key, const std::string& name, std::string* value);

  // Unit-cost and capability files, each through an accessor of its own (see
  // LocalCopyOfCommonXmlPxd for the unit-cost path rule). Export: 0 or -1; import: 0, 10 (not
  // an exchange file) or -1.
  int UnitCostImport(const std::string& name, const std::string& location, CCommonXmlPxdDataUnitCost* cost) const;
  int UnitCostExport(const std::string& name, const std::string& location, const CCommonXmlPxdDataUnitCost& cost) const;
  int CapsExport(const std::string& name, const CCommonXmlPxdDataPrinterCaps& caps) const;

 private:
  CCostCalc();

  CViewSettingManager* m_viewSetting;
};
