// The preference choices the preferences window edits, as indices into its choice lists. A copy
// holds its own column objects, so editing a copy's column never reaches the settings it was
// copied from (the window keeps a copy to restore on Cancel).
#pragma once

#include <QList>
#include <QString>

#include "CMCategorysData.h"

// Keeps most choices as positions in the lists CMPreferencesWindowModel builds; the currency text,
// the columns and the job log flag are held as values. The model's getConfig fills a record by
// looking stored values up in those lists, and setConfig turns the positions back into stored
// values. No setter checks a range, so a position has meaning only together with its list.
class CMConfig {
 public:
  qint64 shownPerPageCountIndex() const { return m_shownPerPageCountIndex; }
  void setShownPerPageCountIndex(qint64 v) { m_shownPerPageCountIndex = v; }
  qint64 tabulationPeriodIndex() const { return m_tabulationPeriodIndex; }
  void setTabulationPeriodIndex(qint64 v) { m_tabulationPeriodIndex = v; }
  // Read together with the period: position 2 is the weekday stored as "2" under period 1, but day
  // 3 of the month under period 2.
  qint64 tabulationStartDateIndex() const { return m_tabulationStartDateIndex; }
  void setTabulationStartDateIndex(qint64 v) { m_tabulationStartDateIndex = v; }
  const QList<CMCategorysData>& categorys() const { return m_categorys; }
  // Edits through this reference bypass the model's setCategorys and its change key.
  QList<CMCategorysData>& categorys() { return m_categorys; }
  void setCategorys(const QList<CMCategorysData>& v) { m_categorys = v; }
  qint64 dateFormatIndex() const { return m_dateFormatIndex; }
  void setDateFormatIndex(qint64 v) { m_dateFormatIndex = v; }
  // The model tells a null text from an empty one when comparing, but writes both as empty.
  const QString& currencyUnitString() const { return m_currencyUnitString; }
  void setCurrencyUnitString(const QString& v) { m_currencyUnitString = v; }
  qint64 thousandsSeparatorIndex() const { return m_thousandsSeparatorIndex; }
  void setThousandsSeparatorIndex(qint64 v) { m_thousandsSeparatorIndex = v; }
  qint64 decimalSeparatorIndex() const { return m_decimalSeparatorIndex; }
  void setDecimalSeparatorIndex(qint64 v) { m_decimalSeparatorIndex = v; }
  qint64 lengthFormatIndex() const { return m_lengthFormatIndex; }
  void setLengthFormatIndex(qint64 v) { m_lengthFormatIndex = v; }
  qint64 paperWidthIndex() const { return m_paperWidthIndex; }
  void setPaperWidthIndex(qint64 v) { m_paperWidthIndex = v; }
  qint64 paperHeighIndex() const { return m_paperHeighIndex; }
  void setPaperHeighIndex(qint64 v) { m_paperHeighIndex = v; }
  qint64 areaDisplayFormatIndex() const { return m_areaDisplayFormatIndex; }
  void setAreaDisplayFormatIndex(qint64 v) { m_areaDisplayFormatIndex = v; }
  bool jobLogAcquisitionStatus() const { return m_jobLogAcquisitionStatus; }
  void setJobLogAcquisitionStatus(bool v) { m_jobLogAcquisitionStatus = v; }

 private:
  // Zero is the first row of a list, which is also where the model's lookups land when a stored
  // value has no row.
  qint64 m_shownPerPageCountIndex = 0;
  qint64 m_tabulationPeriodIndex = 0;
  qint64 m_tabulationStartDateIndex = 0;
  QList<CMCategorysData> m_categorys;
  qint64 m_dateFormatIndex = 0;
  QString m_currencyUnitString;
  qint64 m_thousandsSeparatorIndex = 0;
  qint64 m_decimalSeparatorIndex = 0;
  qint64 m_lengthFormatIndex = 0;
  qint64 m_paperWidthIndex = 0;
  qint64 m_paperHeighIndex = 0;
  qint64 m_areaDisplayFormatIndex = 0;
  bool m_jobLogAcquisitionStatus = false;
};
