// The user's settings as the windows see them: the members of CMConfigManagerWrapper under the
// same names and types. Window logic takes an IConfig; the application passes ConfigAdapter, tests
// a fake. A window that needs another wrapper member adds it here and to the adapter.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "CMCategorysData.h"
#include "LengthAreaUnit.h"

// Sets out the settings as pure virtual calls and holds no state, so how and when a value is
// stored is left to the implementation. Many settings are a getter and setter pair exchanging
// text, while others, such as the localized texts and the check interval, can only be read through
// here. The getters are const and the setters are not, so code holding a const IConfig can read
// settings but not change them.
class IConfig {
 public:
  // Virtual, so deleting an implementation through an IConfig pointer runs its own destructor.
  virtual ~IConfig() = default;

  virtual void initializeViewSetting() = 0;
  virtual int getJobCostCount() const = 0;
  virtual void setJobCostCount(int count) = 0;
  virtual QString getAggregationPeriodString() const = 0;
  // The period is set by index but read back as text, so the getter's result can't be passed back
  // in here.
  virtual void setAggregationPeriodIndex(int index) = 0;
  virtual int getAggregationStartIndex() const = 0;
  virtual void setAggregationStartIndex(int index) = 0;
  virtual int getJobCostColumnCount() const = 0;
  virtual QString getDateString() const = 0;
  virtual void setDateString(const QString& text) = 0;
  virtual QString getCurrencyString() const = 0;
  virtual void setCurrencyString(const QString& text) = 0;
  virtual QString getSeparatorString() const = 0;
  virtual void setSeparatorString(const QString& text) = 0;
  virtual QString getDecimalpointMarkString() const = 0;
  virtual void setDecimalpointMarkString(const QString& text) = 0;
  virtual QString getPaperWidthString() const = 0;
  virtual void setPaperWidthString(const QString& text) = 0;
  virtual QString getPaperLengthString() const = 0;
  virtual void setPaperLengthString(const QString& text) = 0;
  virtual QString getAreaString() const = 0;
  virtual void setAreaString(const QString& text) = 0;
  virtual bool getJobLogErrorNotify() const = 0;
  // Takes a number where the getter gives a bool; a bool passed in arrives as 0 or 1.
  virtual void setJobLogErrorNotify(unsigned char flag) = 0;
  virtual int joblogErrorCheckInterval() const = 0;
  virtual int importPath(const QString& path) = 0;
  virtual int exportPath(const QString& path) = 0;
  virtual QString getDateLocalizeString() const = 0;
  virtual QString getSeparatorLocalizeString() const = 0;
  virtual QString getDecimalpointMarkLocalizeString() const = 0;
  virtual QString getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const = 0;
  virtual QString getPaperLengthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const = 0;
  virtual QString getAreaLocalizeString() const = 0;
  virtual QString getLanguage() const = 0;
  // Both maps have the same type, so swapping codes and names would still compile.
  virtual void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) = 0;
  virtual QMap<int, QString> supportedLanguageInfo() const = 0;
  virtual int currentLanguageID() const = 0;
  virtual QList<CMCategorysData> getJobCost() const = 0;
  virtual void setJobCost(const QList<CMCategorysData>& columns) = 0;
  // Takes the columns as an argument, so a list can be asked about before it goes to setJobCost.
  virtual bool isModifyCategory(const QList<CMCategorysData>& columns) const = 0;
};
