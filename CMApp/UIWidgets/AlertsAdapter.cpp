/*
 * Passes each alert request from the interface to the free function of the same name and returns
 * its answer unchanged, so code written against IAlerts shows real message boxes.
 */
#include "AlertsAdapter.h"

#include "CMAlert.h"

// The leading :: is needed: without it the name finds this member, which would call itself without
// end.
long AlertsAdapter::CMAlert(const QString& message) { return ::CMAlert(message); }
long AlertsAdapter::CMAlertOkCancel(const QString& message) { return ::CMAlertOkCancel(message); }
long AlertsAdapter::CMAlertYesNo(const QString& message) { return ::CMAlertYesNo(message); }
long AlertsAdapter::CMInformationalAlert(const QString& message) { return ::CMInformationalAlert(message); }
long AlertsAdapter::CMInformationalAlertOkCancel(const QString& message) {
  return ::CMInformationalAlertOkCancel(message);
}
long AlertsAdapter::CMInformationalAlertYesNo(const QString& message) { return ::CMInformationalAlertYesNo(message); }
long AlertsAdapter::CMCriticalAlert(const QString& message) { return ::CMCriticalAlert(message); }
long AlertsAdapter::CMCriticalAlertOkCancel(const QString& message) { return ::CMCriticalAlertOkCancel(message); }
long AlertsAdapter::CMCriticalAlertYesNo(const QString& message) { return ::CMCriticalAlertYesNo(message); }
