// IAlerts over the nine modal alert functions.
#pragma once

#include "IAlerts.h"

// Adds no state of its own, so one instance can serve many windows. Each long is the free
// function's answer: 1000 for the first button, 1001 for the second.
class AlertsAdapter final : public IAlerts {
 public:
  long CMAlert(const QString& message) override;
  long CMAlertOkCancel(const QString& message) override;
  long CMAlertYesNo(const QString& message) override;
  long CMInformationalAlert(const QString& message) override;
  long CMInformationalAlertOkCancel(const QString& message) override;
  long CMInformationalAlertYesNo(const QString& message) override;
  long CMCriticalAlert(const QString& message) override;
  long CMCriticalAlertOkCancel(const QString& message) override;
  long CMCriticalAlertYesNo(const QString& message) override;
};
