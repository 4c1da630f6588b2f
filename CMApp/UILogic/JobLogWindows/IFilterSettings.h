// Where the filter dialogs store their lists: the configuration manager's filter setters under
// the same names and types. The application passes FilterSettingsAdapter, tests a recording fake.
#pragma once

#include "ConfigManager.h"

// The write side of the filter settings as an interface: there are no getters, and as the setters
// return nothing, a caller can't learn from them whether storing worked. Each call names the
// FILTERING_TYPE it applies to, so no current type is kept between calls and the setters need no
// set order here.
class IFilterSettings {
 public:
  virtual ~IFilterSettings() = default;
  virtual void SetPrinterFilter(FILTERING_TYPE type, const BasicFilterList& list) = 0;
  // The one list setter that takes a SpanFilterList; the others take a BasicFilterList.
  virtual void SetSpanFilter(FILTERING_TYPE type, const SpanFilterList& list) = 0;
  // Stores a choice, not a list, so it has to be set separately from the list setters.
  virtual void SetSelectedOtherFilterType(FILTERING_TYPE type, OTHER_FILTER_TYPE other) = 0;
  virtual void SetSectionFilter(FILTERING_TYPE type, const BasicFilterList& list) = 0;
  virtual void SetAccountId2Filter(FILTERING_TYPE type, const BasicFilterList& list) = 0;
  virtual void SetOwnerFilter(FILTERING_TYPE type, const BasicFilterList& list) = 0;
};

// Over CConfigManager::getInstance().
class FilterSettingsAdapter final : public IFilterSettings {
 public:
  // The singleton is fetched on each call and not kept. The adapter therefore has no state, and
  // making one does not create the configuration manager.
  void SetPrinterFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    CConfigManager::getInstance()->SetPrinterFilter(type, list);
  }
  void SetSpanFilter(FILTERING_TYPE type, const SpanFilterList& list) override {
    CConfigManager::getInstance()->SetSpanFilter(type, list);
  }
  void SetSelectedOtherFilterType(FILTERING_TYPE type, OTHER_FILTER_TYPE other) override {
    CConfigManager::getInstance()->SetSelectedOtherFilterType(type, other);
  }
  void SetSectionFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    CConfigManager::getInstance()->SetSectionFilter(type, list);
  }
  void SetAccountId2Filter(FILTERING_TYPE type, const BasicFilterList& list) override {
    CConfigManager::getInstance()->SetAccountId2Filter(type, list);
  }
  void SetOwnerFilter(FILTERING_TYPE type, const BasicFilterList& list) override {
    CConfigManager::getInstance()->SetOwnerFilter(type, list);
  }
};
