// One period of the facade's period list.
#pragma once

#include <QString>

// Keeps both dates as text exactly as set, without parsing them or checking their order; a new
// object has empty dates, identifier 0 and a cleared check status.
class CMSpanListData {
 public:
  qint64 listID() const { return m_listID; }
  void setListID(qint64 v) { m_listID = v; }
  const QString& fromDate() const { return m_fromDate; }
  void setFromDate(const QString& v) { m_fromDate = v; }
  const QString& toDate() const { return m_toDate; }
  void setToDate(const QString& v) { m_toDate = v; }
  bool checkStatus() const { return m_checkStatus; }
  void setCheckStatus(bool v) { m_checkStatus = v; }

 private:
  qint64 m_listID = 0;
  QString m_fromDate;
  QString m_toDate;
  bool m_checkStatus = false;
};
