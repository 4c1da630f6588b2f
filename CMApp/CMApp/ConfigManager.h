// The application's access to the core's settings functions (bound by name from the bundle the
// core manager loaded), the job-cost columns as the core keeps them, and the display texts made
// from stored settings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CCommonUtility.h"
#include "CString.h"
#include "CoreExportList.h"
#include "LengthAreaUnit.h"
#include "zarvetCoreIF.h"

// Which unit setting is meant.
enum PAPER_UNIT : int32_t { PAPER_UNIT_WIDTH = 930, PAPER_UNIT_LENGTH = 130, PAPER_UNIT_AREA = 470 };
// A job-cost column id of the view-string table.
using LIST_VIEW_ID = int32_t;

using BasicFilterList = std::vector<std::pair<std::string, bool>>;
using SpanFilterList = std::vector<std::pair<std::pair<std::string, std::string>, bool>>;

// The bound settings exports, typed after their declarations; null when not exported.
struct CoreSettingsFunctions {
#define ZARVET_CC_MEMBER(name) decltype(&::name) name = nullptr;
  ZARVET_CORE_SETTINGS_EXPORTS(ZARVET_CC_MEMBER)
#undef ZARVET_CC_MEMBER
};

class CConfigManager {
 public:
  struct CViewItemValue {
    int32_t id = 0;
    CString name;
    bool show = false;
    int32_t width = 0;
  };
  struct CLangResData {
    CString code;
    uint16_t langId = 0;
    CString name;
  };

  static constexpr int kViewStringCount = 25;

  // The tabulation period.
  enum SEARCH_SPAN_VALUE : int32_t {
    SEARCH_SPAN_ONE_DAY = 0,
    SEARCH_SPAN_ONE_WEEK = 1,
    SEARCH_SPAN_ONE_MONTH = 2,
    SEARCH_SPAN_THREE_MONTHS = 3,
    SEARCH_SPAN_SIX_MONTHS = 4,
    SEARCH_SPAN_ONE_YEAR = 5,
  };

  // Built on first use (which loads the core through the core manager); never destroyed.
  static CConfigManager* getInstance();
  virtual ~CConfigManager() = default;
  CConfigManager(const CConfigManager&) = delete;
  CConfigManager& operator=(const CConfigManager&) = delete;

  const CoreSettingsFunctions& Functions() const { return m_fn; }
  bool IsBound() const { return m_module != nullptr; }

  // ---- stored settings --------------------------------------------------------------------------
  void SetDefaultSetting(bool unused);
  void InitializeViewStringSetting();
  const std::map<int32_t, CString>& ViewStrings() const { return m_viewStrings; }
  const std::map<int32_t, CViewItemValue>& Columns() const { return m_columns; }
  // The column list as the window-side wrapper and the manager change it.
  void SetColumn(int32_t position, const CViewItemValue& value) { m_columns[position] = value; }
  const std::vector<CString>& PeriodCodes() const { return m_periodCodes; }

  virtual CLengthAreaUnit GetCurrentPaperUnit(PAPER_UNIT kind) const;
  virtual CString GetItemNameBy(LIST_VIEW_ID id) const;
  virtual const CString& GetInitialLanguage() const { return m_initialLanguage; }
  virtual CString GetCurrentLanguageSetting() const;
  virtual CString GetLanguageSymbol(int) const { return m_initialLanguage; }
  virtual CString GetPaperWidthUnit() const;
  virtual CString GetPaperLengthUnit() const;
  virtual CString GetAreaWrap() const;

  CString GetCurrencyWrap() const;
  CString GetDateWrap() const;
  CString GetSeparatorWrap() const;
  CString GetDecimalpointMarkWrap() const;
  CString GetAggregationPeriodFlgWrap() const;
  CString GetInstallPathWrap() const;
  CString GetDataFolderBasePathWrap(MANAGEMENT_DATA_TYPE type) const;
  CString GetActionLogFilePathWrap() const;
  CString GetActionLogLevelWrap() const;
  CString GetPrinterCapsFolderPathWrap() const;
  CString GetDBSettingFilePathWrap() const;
  CString GetStoreLogFilePathWrap() const;
  CString GetUnitCostFilePathWrap() const;
  CString GetUserSettingFilePathWrap() const;
  CString GetFolderPathWrap() const;

  // Mirrors of what the window-side wrapper last stored.
  struct Mirror {
    int32_t jobsPerPage = 0;
    int32_t periodIndex = 0;
    int32_t periodStart = 0;
    CString date, currency, separator, decimalMark;
    bool errorNotify = false;
  };
  Mirror& GetMirror() { return m_mirror; }

  // ---- display texts, units and languages -------------------------------------------------------
  // The localized text of a string-table id; empty when the table has none.
  static CString GetResourceString(const char* id);
  CString GetJobCostHeaderName(int id) const;
  bool FindViewStringSetting(const CString& name) const;
  CString GetJobCostHeaderLocalizeString(const CString& name) const;
  CString ChgDateFormatSaveStrToViewStr(const CString& stored) const;
  CString ChgSeparatorSymbolSaveStrToViewStr(const CString& stored) const;
  void SetSupportedLanguages(std::map<unsigned short, std::string> codes, std::map<unsigned short, std::string> names);
  unsigned short GetLanguageRegId(const CString& code) const;
  CString GetLanguageCode(unsigned short id) const;
  CString GetLanguageWrap() const;
  const std::map<unsigned short, CLangResData>& Languages() const { return m_languages; }

  // ---- job-log filters --------------------------------------------------------------------------
  BasicFilterList GetPrinterFilter(FILTERING_TYPE type) const;
  void SetPrinterFilter(FILTERING_TYPE type, const BasicFilterList& list);
  SpanFilterList GetSpanDateFilter(FILTERING_TYPE type) const;
  void SetSpanFilter(FILTERING_TYPE type, const SpanFilterList& list);
  BasicFilterList GetSectionFilter(FILTERING_TYPE type) const;
  void SetSectionFilter(FILTERING_TYPE type, const BasicFilterList& list);
  BasicFilterList GetAccountId2Filter(FILTERING_TYPE type) const;
  void SetAccountId2Filter(FILTERING_TYPE type, const BasicFilterList& list);
  BasicFilterList GetOwnerFilter(FILTERING_TYPE type) const;
  void SetOwnerFilter(FILTERING_TYPE type, const BasicFilterList& list);
  OTHER_FILTER_TYPE GetSelectedOtherFilterType(FILTERING_TYPE type) const;
  void SetSelectedOtherFilterType(FILTERING_TYPE type, OTHER_FILTER_TYPE other);

 private:
  CConfigManager();
  // Text of a copy-out getter through a zero-filled buffer of `size`; empty when unbound.
  static CString CopyOut(void (*getter)(char*, int), int size = 1000);
  BasicFilterList GetSectionList(FILTERING_TYPE type, OTHER_FILTER_TYPE selector) const;
  void SetSectionList(FILTERING_TYPE type, OTHER_FILTER_TYPE selector, const BasicFilterList& list);

  HMODULE m_module = nullptr;
  CoreSettingsFunctions m_fn;
  Mirror m_mirror;
  std::vector<CString> m_periodCodes;
  std::map<int32_t, CString> m_viewStrings;
  std::map<int32_t, CViewItemValue> m_columns;
  CString m_initialLanguage;
  std::map<unsigned short, CLangResData> m_languages;
};
