// The user's view and format preferences, the job-cost columns and the two stored filter sets,
// kept in CMUserSetting.cfg in the user's own data folder; the same document, marked with
// "file_format", is what the preferences window exports and imports.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "JobCost.h"
#include "JobLogFilterSettings.h"
#include "zarvetCoreIF.h"

class CBaseSettings;
class CSystemCommonSettings;
class CXMLWrapper;

// The tabulation period codes, indexed as the application's period choices.
inline constexpr const char* TabulationPeriodTable[] = {"1d", "1w", "1m", "3m", "6m", "1y"};

class CUserSettings {
 public:
  CUserSettings(CBaseSettings* base, CSystemCommonSettings* system) : m_base(base), m_system(system) {}
  virtual ~CUserSettings() = default;
  CUserSettings(const CUserSettings&) = delete;
  CUserSettings& operator=(const CUserSettings&) = delete;

  // The user's own file: 0, or -1 when a reference is missing or the file cannot be opened.
  int ImportFile();
  // A file the user chose: 0; 10 (nothing changed) unless it is marked "UserSetting"; -1.
  int ImportFile(const std::string& path);
  // Only "language" of the user's own file: 0 or -1.
  int ImportLanguage();
  // To `path` with the "file_format" mark, or without it to the user's own file when the path is
  // empty. 0, or -1 with the target untouched; also -1 (logged) before the user's own file or a
  // chosen file was read, and with a jobs-per-page value below 1.
  int ExportFile(const std::string& path);

  int SetDate(const std::string& v) { return Set(&m_date, v); }
  int SetCurrency(const std::string& v) { return Set(&m_currency, v); }
  int SetSeparator(const std::string& v) { return Set(&m_separator, v); }
  int SetDecimalpointMark(const std::string& v) { return Set(&m_decimalPoint, v); }
  int SetInkUnit(const std::string& v) { return Set(&m_inkUnit, v); }
  int SetPaperWidth(const std::string& v) { return Set(&m_paperWidth, v); }
  int SetPaperLength(const std::string& v) { return Set(&m_paperLength, v); }
  int SetArea(const std::string& v) { return Set(&m_area, v); }
  int SetLanguage(const std::string& v) { return Set(&m_language, v); }
  const std::string& GetDate() const { return m_date; }
  const std::string& GetCurrency() const { return m_currency; }
  const std::string& GetSeparator() const { return m_separator; }
  const std::string& GetDecimalpointMark() const { return m_decimalPoint; }
  const std::string& GetInkUnit() const { return m_inkUnit; }
  const std::string& GetPaperWidth() const { return m_paperWidth; }
  const std::string& GetPaperLength() const { return m_paperLength; }
  const std::string& GetArea() const { return m_area; }
  const std::string& GetLanguage() const { return m_language; }

  // Only 500, 1000, 2500, 5000 and 10000: 0, else -1 and unchanged.
  int SetJobCostCount(int count);
  int GetJobCostCount() const { return m_jobsPerPage; }
  // An index 0 to 5 of TabulationPeriodTable: 0, else -1.
  int SetAggregationPeriod(int index);
  // The stored period when it is one of the six codes, else empty.
  std::string GetAggregationPeriod() const;
  const std::string& GetAggregationPeriodFlg() const { return m_spanDate; }
  int SetAggregationStart(int start) {
    m_startDate = start;
    return 0;
  }
  int GetAggregationStart() const { return m_startDate; }
  int SetJobLogErrorNotify(bool on) {
    m_errorNotify = on;
    return 0;
  }
  bool GetJobLogErrorNotify() const { return m_errorNotify; }

  // Stores the column under its id: 0, or 1 for a null record.
  int SetJobCost(const tagJOBCOST_VIEWDATA_t* column);
  // 0, or -1 (record untouched) when no column has that id.
  int GetJobCost(int id, tagJOBCOST_VIEWDATA_t* column) const;
  int GetJobCostColumnCount() const { return static_cast<int>(m_columns.size()); }

  // 1 the cost tabulation's set, any other value the job-cost list's.
  CJobLogFilterSettings& GetFilter(int type) { return type == FILTERING_TYPE_COST ? m_costFilter : m_jobLogFilter; }

 private:
  static int Set(std::string* field, const std::string& value) {
    *field = value;
    return 0;
  }
  // Opens `path`: false when a reference is missing or the document cannot be opened.
  bool Open(CXMLWrapper* xml, const std::string& path) const;
  // A file of ours that the parser cannot read is moved to "<path>.damaged-<Unix time>" (logged),
  // so the next write of the settings loses nothing of it.
  void KeepDamagedFileAside(const std::string& path) const;
  int ReadDocument(CXMLWrapper* xml, bool requireMark);
  void ReadColumns(CXMLWrapper* xml);
  void ReadFilters(CXMLWrapper* xml);
  bool WriteDocument(CXMLWrapper* xml, bool withMark) const;

  CBaseSettings* m_base;
  CSystemCommonSettings* m_system;
  bool m_read = false;  // a file gave the settings: only then are they the user's to write back
  std::string m_date;
  std::string m_currency;
  std::string m_separator;
  std::string m_decimalPoint;
  std::string m_inkUnit;
  std::string m_paperWidth;
  std::string m_paperLength;
  std::string m_area;
  int m_jobsPerPage = 0;
  std::string m_spanDate;
  int m_startDate = 0;
  bool m_errorNotify = false;
  std::map<int, CJobCost> m_columns;
  std::string m_language;
  CJobLogFilterSettings m_jobLogFilter;
  CJobLogFilterSettings m_costFilter;
};
