// The window side's one object for the user's settings: every getter asks the core, every
// setter writes to the core and, for the values the application formats with, to the
// configuration manager's mirror. Creating it loads the core.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "CMCategorysData.h"
#include "LengthAreaUnit.h"

class CConfigManager;

class CMConfigManagerWrapper {
 public:
  static CMConfigManagerWrapper* sharedConfigManagerWrap();
  CMConfigManagerWrapper(const CMConfigManagerWrapper&) = delete;
  CMConfigManagerWrapper& operator=(const CMConfigManagerWrapper&) = delete;

  void initializeViewSetting();

  int getJobCostCount() const;
  void setJobCostCount(int count);
  QString getAggregationPeriodString() const;
  void setAggregationPeriodIndex(int index);
  int getAggregationStartIndex() const;
  void setAggregationStartIndex(int index);
  int getJobCostColumnCount() const;
  QString getDateString() const;
  void setDateString(const QString& text);
  QString getCurrencyString() const;
  void setCurrencyString(const QString& text);
  QString getSeparatorString() const;
  void setSeparatorString(const QString& text);
  QString getDecimalpointMarkString() const;
  void setDecimalpointMarkString(const QString& text);
  QString getPaperWidthString() const;
  void setPaperWidthString(const QString& text);
  QString getPaperLengthString() const;
  void setPaperLengthString(const QString& text);
  QString getAreaString() const;
  void setAreaString(const QString& text);
  bool getJobLogErrorNotify() const;
  void setJobLogErrorNotify(unsigned char flag);
  int joblogErrorCheckInterval() const;
  // 0, 10 (not a user settings file) or -1.
  int importPath(const QString& path);
  // 0 or -1; an empty path writes the user's own settings file.
  int exportPath(const QString& path);

  QString getDateLocalizeString() const;
  QString getSeparatorLocalizeString() const;
  QString getDecimalpointMarkLocalizeString() const;
  QString getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const;
  QString getPaperLengthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const;
  QString getAreaLocalizeString() const;

  QString getLanguage() const;
  void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names);
  const QMap<int, QString>& supportedLanguageInfo() const { return m_supportedLanguageInfo; }
  int currentLanguageID() const;

  QList<CMCategorysData> getJobCost() const;
  void setJobCost(const QList<CMCategorysData>& columns);
  bool isModifyCategory(const QList<CMCategorysData>& columns) const;

 private:
  CMConfigManagerWrapper();  // initSharedInstance
  CConfigManager* m_config;
  QMap<int, QString> m_supportedLanguageInfo;
};
