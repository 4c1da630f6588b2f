// The resident service window: whether the login-item agent runs (looked at again every 2
// seconds while the window is up), Start, and Stop after a confirmation.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class IAlerts;
class IResidentServiceControl;

class CMResidentServiceWindowController : public QObject {
  Q_OBJECT
 public:
  CMResidentServiceWindowController(IResidentServiceControl& service, IAlerts& alerts, QObject* parent = nullptr);

  void windowDidLoad();
  void startService();
  void stopService();
  void refreshWindow();
  void startMonitoringRunning();
  void stopMonitoringRunning();
  // Stops the refresh; the window's code.
  int windowWillClose();
  bool isMonitoring() const { return m_timerForMonitoringRunning.isActive(); }

  bool startServiceButtonEnabled = false, stopServiceButtonEnabled = false;
  QString windowTitle, statusDescription, startButtonTitle, stopButtonTitle, closeButtonTitle;

 signals:
  void changed();

 private:
  IResidentServiceControl& m_service;
  IAlerts& m_alerts;
  QTimer m_timerForMonitoringRunning;
};
