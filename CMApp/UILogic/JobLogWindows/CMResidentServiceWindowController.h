// The resident service window: whether the login-item agent runs (looked at again every 2
// seconds while the window is up), Start, and Stop after a confirmation. Its own Start and Stop
// are shown as soon as they have taken effect, not at the next look.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class QSocketNotifier;

class IAlerts;
class IResidentServiceControl;

class CMResidentServiceWindowController : public QObject {
  Q_OBJECT
 public:
  CMResidentServiceWindowController(IResidentServiceControl& service, IAlerts& alerts, QObject* parent = nullptr);
  ~CMResidentServiceWindowController() override;

  void windowDidLoad();
  void startService();
  void stopService();
  void refreshWindow();
  void startMonitoringRunning();
  void stopMonitoringRunning();
  // Stops the refresh; the window's code.
  int windowWillClose();
  bool isMonitoring() const { return m_timerForMonitoringRunning.isActive(); }
  int monitoringInterval() const { return m_timerForMonitoringRunning.interval(); }
  // Start and Stop commands whose effect is not shown yet.
  int pendingCommands() const { return static_cast<int>(m_completions.size()) + (m_settle.isActive() ? 1 : 0); }

  bool startServiceButtonEnabled = false, stopServiceButtonEnabled = false;
  QString windowTitle, statusDescription, startButtonTitle, stopButtonTitle, closeButtonTitle;

 signals:
  void changed();

 private:
  // Shows the state once each of `completions` turns readable; until then and for a moment after,
  // the state the command leads to (`running`) is looked for.
  void WatchCompletions(const std::vector<int>& completions, bool running);
  void CommandTookEffect();
  void DropCompletions();

  IResidentServiceControl& m_service;
  IAlerts& m_alerts;
  QTimer m_timerForMonitoringRunning;
  bool m_running = false;
  QList<QSocketNotifier*> m_completions;
  // The system may show an agent that has just run its program a moment later: the state a
  // command led to is looked for a few times shortly after it took effect.
  QTimer m_settle;
  bool m_expectRunning = false;
  int m_settleLooks = 0;
};
