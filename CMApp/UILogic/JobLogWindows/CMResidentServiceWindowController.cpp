#include "CMResidentServiceWindowController.h"

#include "CMLocalizedString.h"
#include "CMWindowLog.h"
#include "IAlerts.h"
#include "IResidentServiceControl.h"

CMResidentServiceWindowController::CMResidentServiceWindowController(IResidentServiceControl& service, IAlerts& alerts,
                                                                     QObject* parent)
    : QObject(parent), m_service(service), m_alerts(alerts) {
  m_timerForMonitoringRunning.setInterval(2000);
  connect(&m_timerForMonitoringRunning, &QTimer::timeout, this, &CMResidentServiceWindowController::refreshWindow);
}

void CMResidentServiceWindowController::windowDidLoad() {
  windowTitle = m_service.GetResourceString("IDD_SERVICE_CONTROL_CAPTION");
  startButtonTitle = m_service.GetResourceString("IDC_START_SERVICE");
  stopButtonTitle = m_service.GetResourceString("IDC_STOP_SERVICE");
  closeButtonTitle = m_service.GetResourceString("IDD_SERVICE_CONTROL_IDOK");
  statusDescription = m_service.GetResourceString("IDC_SERVICE_LABEL_RUN");
  refreshWindow();
  startMonitoringRunning();
}

void CMResidentServiceWindowController::refreshWindow() {
  const bool running = m_service.serviceIsAlreadyRunning();
  statusDescription = m_service.GetResourceString(running ? "IDC_SERVICE_LABEL_RUN" : "IDC_SERVICE_LABEL_STOP");
  startServiceButtonEnabled = !running;
  stopServiceButtonEnabled = running;
  emit changed();
}

void CMResidentServiceWindowController::startMonitoringRunning() { m_timerForMonitoringRunning.start(); }
void CMResidentServiceWindowController::stopMonitoringRunning() { m_timerForMonitoringRunning.stop(); }

void CMResidentServiceWindowController::startService() {
  m_service.startService();
  refreshWindow();
}

void CMResidentServiceWindowController::stopService() {
  const long answer = m_alerts.CMCriticalAlertYesNo(CMLocalizedString("IDS_MSG_CM025"));
  if (answer == 1000) {
    m_service.stopService();
    refreshWindow();
  } else if (answer != 1001) {
    CMWindowLog::error(QStringLiteral("unexpected case."), 4);
  }
}

int CMResidentServiceWindowController::windowWillClose() {
  stopMonitoringRunning();
  return 0;
}
