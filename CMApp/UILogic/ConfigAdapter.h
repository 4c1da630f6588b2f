// Forwards every IConfig call to the shared CMConfigManagerWrapper (created on first use).
#pragma once

#include "IConfig.h"

class CMConfigManagerWrapper;

// No method is implemented here, and no destructor is declared, so the adapter never deletes the
// wrapper it was given: a wrapper passed to the constructor must outlive it. Callers work through
// IConfig and need no definition of the wrapper, which is only forward-declared above.
class ConfigAdapter final : public IConfig {
 public:
  // Null: the shared wrapper.
  explicit ConfigAdapter(CMConfigManagerWrapper* wrapper = nullptr);

  void initializeViewSetting() override;
  int getJobCostCount() const override;
  void setJobCostCount(int count) override;
  // The period is read as text but written as an index, so the getter's value can't be handed back
  // to the setter as it stands. The aggregation start below uses an index both ways.
  QString getAggregationPeriodString() const override;
  void setAggregationPeriodIndex(int index) override;
  int getAggregationStartIndex() const override;
  void setAggregationStartIndex(int index) override;
  int getJobCostColumnCount() const override;
  QString getDateString() const override;
  void setDateString(const QString& text) override;
  QString getCurrencyString() const override;
  void setCurrencyString(const QString& text) override;
  QString getSeparatorString() const override;
  void setSeparatorString(const QString& text) override;
  QString getDecimalpointMarkString() const override;
  void setDecimalpointMarkString(const QString& text) override;
  QString getPaperWidthString() const override;
  void setPaperWidthString(const QString& text) override;
  QString getPaperLengthString() const override;
  void setPaperLengthString(const QString& text) override;
  QString getAreaString() const override;
  void setAreaString(const QString& text) override;
  bool getJobLogErrorNotify() const override;
  void setJobLogErrorNotify(unsigned char flag) override;
  int joblogErrorCheckInterval() const override;
  int importPath(const QString& path) override;
  int exportPath(const QString& path) override;
  QString getDateLocalizeString() const override;
  QString getSeparatorLocalizeString() const override;
  QString getDecimalpointMarkLocalizeString() const override;
  // Paper width and length take the caller's usage context, so their text is asked for per use;
  // the area text below takes none.
  QString getPaperWidthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const override;
  QString getPaperLengthLocalizeString(CLengthAreaUnit::USAGE_CONTEXT usage) const override;
  QString getAreaLocalizeString() const override;
  QString getLanguage() const override;
  void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) override;
  QMap<int, QString> supportedLanguageInfo() const override;
  int currentLanguageID() const override;
  QList<CMCategorysData> getJobCost() const override;
  void setJobCost(const QList<CMCategorysData>& columns) override;
  bool isModifyCategory(const QList<CMCategorysData>& columns) const override;

 private:
  // Const, yet it hands out a non-const reference, so the const getters can also call non-const
  // members of the wrapper.
  CMConfigManagerWrapper& Wrapper() const;
  // Not owned.
  CMConfigManagerWrapper* m_wrapper;
};
