// The nine alerts as the windows see them; each takes the message (already localized) and gives
// 1000 for OK or Yes and 1001 for Cancel or No. The application passes AlertsAdapter, which runs
// them modally; tests answer with a recording fake.
#pragma once

#include <QString>

class IAlerts {
 public:
  virtual ~IAlerts() = default;
  virtual long CMAlert(const QString& message) = 0;
  virtual long CMAlertOkCancel(const QString& message) = 0;
  virtual long CMAlertYesNo(const QString& message) = 0;
  virtual long CMInformationalAlert(const QString& message) = 0;
  virtual long CMInformationalAlertOkCancel(const QString& message) = 0;
  virtual long CMInformationalAlertYesNo(const QString& message) = 0;
  virtual long CMCriticalAlert(const QString& message) = 0;
  virtual long CMCriticalAlertOkCancel(const QString& message) = 0;
  virtual long CMCriticalAlertYesNo(const QString& message) = 0;
};
